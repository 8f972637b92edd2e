/*
 * Runs the result commands against the session's store and keeps the view's page in step with it.
 * A typical command checks its preconditions, takes an undo snapshot where bets may be lost,
 * changes the store and then calls AssignResult, which clamps the page to the new page count and
 * marks the view as filled. The order matters: a snapshot taken after the change would hold the
 * wrong state.
 */
#include "workflow/ResultCommands.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/Chip.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/UiServices.h"
#include "workflow/FilterWorkflow.h"
#include "workflow/MainSession.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace numsieve {

// The order of the two bounds matters for an empty result: with 0 pages, page 3 becomes 0 and then
// 1. Page 9 of 5 gives 5. Narrowing to int comes last, when the value already fits.
int ClampPage(long long page, int pageCount) {
    page = std::min<long long>(page, pageCount);
    return static_cast<int>(std::max<long long>(page, 1));
}

void TResultCommands::AssignResult(int page) {
    ViewEmpty = false;
    CurPage = ClampPage(page, s_.Stream().FGetPageCount());
}

void TResultCommands::Page(long long typed, int tag) {
    // Clamped here already because AssignResult takes an int, and a large typed number would not
    // survive the conversion.
    AssignResult(ClampPage(typed + tag, s_.Stream().FGetPageCount()));
}

bool TResultCommands::DeleteBets(long long first, long long last) {
    TChipStream& st = s_.Stream();
    if (st.LineCount() < 1 || first > last) return false;
    s_.RecordUndo();
    // Only the upper end is cut to the last record: with 10 records, 8..20 deletes 8 and 9.
    // Callers supply a valid first.
    st.Delete(first, std::min<long long>(last, st.LineCount() - 1));
    // Stays on the current page unless the deletion removed it: on page 5 with 3 pages left, the
    // view moves to 3.
    AssignResult(CurPage);
    return true;
}

bool TResultCommands::ClearResult() {
    if (s_.Ui().ShowQuestion(kMsgResultClearAsk, TMsgButtons::YesNo) != TMsgResult::Yes)
        return false;
    s_.RecordUndo();
    s_.Stream().Clear();
    AssignResult(1);
    return true;
}

bool TResultCommands::LoadRejects() {
    std::error_code ec;
    if (!std::filesystem::exists(App().FltTZFile, ec)) return false;
    s_.RecordUndo();
    try {
        s_.Stream().LoadFromFile(App().FltTZFile);
    } catch (const EEngineError&) {
        s_.Ui().ShowWarn(kMsgResultLoadFailed);
        return false;
    }
    AssignResult(1);
    return true;
}

bool TResultCommands::LoadResult(const std::string& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return false;
    s_.RecordUndo();
    try {
        s_.Stream().LoadFromFile(file);
    } catch (const EEngineError&) {
        s_.Ui().ShowWarn(kMsgResultLoadFailed);
        // The page is assigned after a failed load too, so it fits whatever the store holds then.
        AssignResult(1);
        return false;
    }
    AssignResult(1);
    return true;
}

bool TResultCommands::SaveResult(const std::string& file) {
    if (!s_.Stream().IsResultExists(true)) return false;
    try {
        s_.Stream().SaveToFile(file);
    } catch (const EEngineError&) {
        s_.Ui().ShowWarn(kMsgResultSaveFailed);
        return false;
    }
    s_.Ui().ShowMsg(kMsgResultSaved);
    return true;
}

bool TResultCommands::Sort(int tag) {
    // Fewer than two records have no order to change, so the store and the page are left alone.
    if (s_.Stream().LineCount() < 2) return false;
    const bool done = s_.Stream().Sort(tag);
    AssignResult(1);
    return done;
}

bool TResultCommands::RandSort() {
    if (s_.Stream().LineCount() < 2) return false;
    const bool done = s_.Stream().RandSort();
    AssignResult(1);
    return done;
}

void TResultCommands::UnCombine() {
    s_.Stream().UnCombineResult();
    AssignResult(1);
}

std::string TResultCommands::ResultToFs() {
    if (s_.Stream().ChipCount() <= 0) {
        s_.Ui().ShowWarn(kMsgResultToFsEmpty);
        return {};
    }
    return s_.Stream().GetChipCodeByResult();
}

bool TResultCommands::AddBet(const std::string& bet) {
    TChipStream& st = s_.Stream();
    if (!st.IsResultExists(true)) return false;
    st.Add(bet);
    // The page that holds the new last record.
    AssignResult(st.FGetPageCount());
    return true;
}

bool TResultCommands::EditBet(long long record, const std::string& bet) {
    TChipStream& st = s_.Stream();
    // The check protects the index into chips below. The whole result is read and written back to
    // change one record, so the cost grows with its size.
    if (record < 0 || record >= st.LineCount()) return false;
    TBinChipF chip{};
    TAChipFunc::ChipStr2Bin(bet, chip);
    TArrBinChipF chips;
    st.GetAllChipBin(chips);
    chips[record] = chip;
    // The store recounts its bets and multiple bets from the records.
    st.SetAllChipBin(chips, 0);
    return true;
}

std::string TResultCommands::Shrink(int tag, const std::string& countText) {
    std::error_code ec;
    // An emptied view counts as no result here, even while the store still holds bets.
    if (!std::filesystem::exists(App().CurTZFile, ec) || ViewEmpty) {
        s_.Ui().ShowMsg(kMsgFltNoResultFile);
        return {};
    }
    s_.RecordUndo();
    s_.Stream().UnCombineResult();
    // The shrink works on the current result alone; the layout's fields play no part.
    TChip generator;
    // A negative n means the shrink was cancelled; 0 is reported as an ordinary count.
    const std::int64_t n = generator.ResultShrink(tag);
    std::string msg =
        n >= 0 ? "缩水处理前：" + countText + " 注\r\n缩水处理后：" + std::to_string(n) + " 注"
               : std::string(kMsgShrinkCancelled);
    AssignResult(1);
    if (App().ShowChipInfo) s_.Ui().ShowMsg(msg);
    // Returned whether or not it was shown, so an empty string means only that the command did not
    // run.
    return msg;
}

} // namespace numsieve
