// The filter command as the user sees it, from one 35 + 12 record: split into the 21,425,712
// single bets, read, test every bet, write the kept bets and the rejects. Writes about 300 MB
// into a temporary folder and removes it.
#include "core/ChipStream.h"
#include "core/UiServices.h"
#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "support/Bench.h"
#include "workflow/FilterResult.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace numsieve;
namespace fs = std::filesystem;

namespace {

const char* kFullSpace = bench::kFullSpaceText;

// The sixteen items of the main window with their preset ranges; B| where the back zone is
// offered, so that every item reads a table of its harder kind.
const char* kCommon16 =
    "B|奇号个数:2~4;B|大号个数:1~3;B|号码和值:60~160;B|尾数和值:18~38;B|最小号码:1~15;"
    "B|最大号码:22~35;B|奇连号个数:0~3;B|偶连号个数:0~3;B|极号间距:10~29;R|最大邻号间距:5~22;"
    "B|AC值:7~15;R|连号个数:0~3;B|质号个数:1~3;B|尾数组数:3~6;R|连号组数:0~2;"
    "R|最小邻号间距:1~4;";
const char* kCommon16Names = "奇号个数|大号个数|号码和值|尾数和值|最小号码|最大号码|奇连号个数|"
                             "偶连号个数|极号间距|最大邻号间距|AC值|连号个数|质号个数|尾数组数|"
                             "连号组数|最小邻号间距|";

// Answers Yes to the question about the bare filters.
class TYesUi : public TNullUiServices {
public:
    TMsgResult ShowQuestion(const std::string&, TMsgButtons) override { return TMsgResult::Yes; }
};

// tolerant: every item in the tolerance group, so that all sixteen items are evaluated for
// every bet (the slowest case), and a total window of 0-3 deletes the bets failing more;
// otherwise the preset ranges delete at the first failing item.
long long RunCommand(const fs::path& dir, bool tolerant, int bareFilters,
                     const char* text = kCommon16) {
    TChipStream current((dir / "cur.tmp").string());
    current.Clear();
    current.Add(kFullSpace);

    TFilterFactory set;
    TFilter* f = set.Add(kCommFilterName);
    f->SetFltStr(text);
    if (tolerant) static_cast<TCommFilterBase*>(f)->FCanErrNames = kCommon16Names;
    for (int i = 0; i < bareFilters; ++i) set.Add("未装过滤" + std::to_string(i + 1));
    set.SetTotalCanErr(tolerant, 0, tolerant ? 3 : 0);
    if (!set.Prepare()) return -1;

    TFilterPassOptions options;
    options.RejectsFile = (dir / "flt.tmp").string();
    options.CountBefore = "21425712";
    std::string msg;
    FilterResult(set, current, options, msg);
    return current.ChipCount();
}

} // namespace

int main() {
    bench::TBenchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path dir = scratch.Path();
    TYesUi ui;
    SetUiServices(&ui);

    // The value tables are built once per process, on the first prepare.
    auto t0 = std::chrono::steady_clock::now();
    {
        TFilterFactory set;
        set.Add(kCommFilterName)->SetFltStr(kCommon16);
        set.Prepare();
    }
    bench::Report("common16_table_build",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                  "s");

    long long kept = 0;
    // What the command costs besides the test: one front-only item (it removes the bets whose
    // smallest number is above 20, so that both files are written).
    bench::Report(
        "filter_command_floor_one_item",
        bench::MedianSeconds(5, [&] { kept = RunCommand(dir, false, 0, "R|最小号码:1~20;"); }),
        "s");
    bench::Report("filter_command_common16_preset",
                  bench::MedianSeconds(5, [&] { kept = RunCommand(dir, false, 0); }), "s");
    std::fprintf(stderr, "preset kept %lld\n", kept);
    bench::Report("filter_command_common16_all_items",
                  bench::MedianSeconds(5, [&] { kept = RunCommand(dir, true, 0); }), "s");
    std::fprintf(stderr, "all items kept %lld\n", kept);
    bench::Report("filter_command_common16_plus10_bare",
                  bench::MedianSeconds(5, [&] { kept = RunCommand(dir, true, 10); }), "s");
    std::fprintf(stderr, "plus bare kept %lld\n", kept);

    SetUiServices(nullptr);
    return 0;
}
