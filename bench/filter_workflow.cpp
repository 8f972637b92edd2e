// The main window's filter and result commands over the workflow layer with a full-space
// result (21,425,712 single bets): F6 with the sixteen common items (undo snapshot, pass and
// page 1), a page change, Ctrl+Z, sort by text, and the peak memory of the process. Writes
// about 1 GB into a temporary program folder and removes it.
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/LotteryInit.h"
#include "core/ProgramFolder.h"
#include "core/UiServices.h"
#include "support/Bench.h"
#include "workflow/ChipPort.h"
#include "workflow/FilterWorkflow.h"
#include "workflow/MainSession.h"
#include "workflow/ResultCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <vector>

using namespace numsieve;
namespace fs = std::filesystem;

namespace {

// Plays a user's commands on a main session without a window: filter, undo, page changes and sort,
// three times over the full space. FilterAction and TResultCommands act on the session's stream,
// and the page text is then read from that stream inside the clock, as a display would need it.
// The order matters: the undo brings back the full result that the filter cut down, and the page
// changes and the sort are measured on it. Stub classes stand in for the user's answers and the
// bet generator.
const char* kFullSpace = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 "
                         "24 25 26 27 28 29 30 31 32 33 34 35 + 01 02 03 04 05 06 07 08 09 10 "
                         "11 12";

// Answers Yes to questions, so that a command that asks does not hold up the run.
class TYesUi : public TNullUiServices {
public:
    TMsgResult ShowQuestion(const std::string&, TMsgButtons) override { return TMsgResult::Yes; }
};

// The bet generator is not measured here.
class TNoChip : public IChip {
public:
    // Returns the same member on each call, so values written through the reference are still
    // there at the next call.
    TChipFields& Fields() override { return f_; }
    void Clear() override {}
    bool Validate() override { return true; }
    std::int64_t Execute() override { return 0; }
    std::string GetChipMsg() const override { return {}; }
    void LoadFromFile(const std::string&) override {}
    void SaveToFile(const std::string&) override {}
    std::string RandomChip(const std::string&) override { return {}; }

private:
    TChipFields f_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes a copy, so the caller's samples keep their order. The vector must not be empty; three
// samples give index 1, fifteen give index 7.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void FullSpace(TMainSession& s) {
    s.Stream().Clear();
    s.Stream().Add(kFullSpace);
    s.Stream().UnCombineResult();
}

} // namespace

int main() {
    const char* env = std::getenv("TMPDIR");
    std::string templ = std::string(env && *env ? env : "/tmp") + "/numsieve-bench-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so templ holds the real
    // path only after this call.
    if (!::mkdtemp(templ.data())) return 1;
    const fs::path dir = templ;
    ProgramFolder::Set(dir.string());
    TLotteryInit::InitBeforeRun();
    App().ShowFltInfo = false;
    TYesUi ui;
    SetUiServices(&ui);
    {
        TMainSession session(ui, std::make_unique<TNoChip>());
        TSessionSettings settings;
        settings.RedoTimes = 5;
        session.Create(settings);
        TResultCommands commands(session);
        TFilterPanel panel;
        for (TCommFltRowState& r : panel.Comm.Rows) r.Checked = true;
        panel.Comm.Init();
        std::vector<std::string> page;

        std::vector<double> f6, turn, undo, sort;
        for (int run = 0; run < 3; ++run) {
            FullSpace(session);
            commands.AssignResult(1);
            auto t = std::chrono::steady_clock::now();
            FilterAction(session, panel, false, std::to_string(session.Stream().ChipCount()));
            commands.AssignResult(1);
            session.Stream().GetChipStrByPage(page, 1);
            f6.push_back(Seconds(t));

            // Page changes over the full result (restored by the undo).
            t = std::chrono::steady_clock::now();
            session.Undo();
            session.Stream().GetChipStrByPage(page, 1);
            undo.push_back(Seconds(t));
            for (int p : {2, 10000, 21426, 5000, 17}) {
                t = std::chrono::steady_clock::now();
                // The text below is read for CurPage, the page the command settled on, and not for
                // p.
                commands.Page(p, 0);
                session.Stream().GetChipStrByPage(page, commands.CurPage);
                turn.push_back(Seconds(t) * 1000);
            }
            // Shuffled before the clock starts, so the sort does not meet an already ordered
            // result.
            session.Stream().RandSort();
            t = std::chrono::steady_clock::now();
            commands.Sort(1);
            session.Stream().GetChipStrByPage(page, 1);
            sort.push_back(Seconds(t));
        }
        bench::Report("f6_common16_full_space", Median(f6), "s");
        bench::Report("page_change_full_space", Median(turn), "ms");
        bench::Report("undo_full_space", Median(undo), "s");
        bench::Report("sort_by_text_full_space", Median(sort), "s");
        session.Close(TBetLayout{});
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so the division yields megabytes: 2,097,152 becomes
    // 2048.
    bench::Report("peak_memory", usage.ru_maxrss / 1024.0, "MB");
    SetUiServices(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
