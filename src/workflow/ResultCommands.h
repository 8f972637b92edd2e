#pragma once
// Step ③ of the main window without widgets: the result view's page and emptiness, and the
// commands of the result menu over the session's result store, with the undo snapshots
// taken exactly before the commands that may lose bets.
#include <string>

namespace numsieve {

class TMainSession;

inline constexpr const char* kMsgResultClearAsk = "确实要清除全部投注结果吗？";
inline constexpr const char* kMsgResultLoadFailed =
    "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";
inline constexpr const char* kMsgResultSaved = "投注结果保存成功！";
inline constexpr const char* kMsgResultSaveFailed = "对不起，投注结果保存失败！";
inline constexpr const char* kMsgResultToFsEmpty = "对不起，当前投注结果为空，无法执行还原操作！";
inline constexpr const char* kMsgShrinkCancelled = "缩水操作被用户取消！";
inline constexpr const char* kResultOpenFilter =
    "投注结果文件(*.txt)|*.txt|投注结果文件(*.slf)|*.slf|超级媒体文件(*.slm)|*.slm";
inline constexpr const char* kResultSaveFilter =
    "投注结果文件(*.txt)|*.txt|投注结果文件(*.slf)|*.slf";

// The page a paging button leads to: clamped to the last page first, then to at least 1.
int ClampPage(long long page, int pageCount);

class TResultCommands {
public:
    explicit TResultCommands(TMainSession& session) : s_(session) {}

    // The view shows nothing (New project) although the store may still hold bets; the
    // next AssignResult shows them again.
    bool ViewEmpty = true;
    int CurPage = 1;

    // AssignResult: the view shows page `page` (clamped) of the current result.
    void AssignResult(int page);
    // The paging buttons: tag -1, 1 or 0 (jump) on the page number typed.
    void Page(long long typed, int tag);

    // Undo snapshot, then the records first..last (counted from 0) deleted.
    bool DeleteBets(long long first, long long last);
    // Asks, then undo snapshot and an empty result.
    bool ClearResult();
    // Undo snapshot, then the result replaced by the rejects of the last filter pass.
    bool LoadRejects();
    // Undo snapshot, then the result read from file (by its extension).
    bool LoadResult(const std::string& file);
    bool SaveResult(const std::string& file);
    // Sort (tag 1, 21, 22) and random order; no snapshot; at least two records.
    bool Sort(int tag);
    bool RandSort();
    void UnCombine();
    // The union of all records as one bet text for the layout; empty with a warning when
    // the result is empty.
    std::string ResultToFs();
    // Adds a bet and shows the page that holds it.
    bool AddBet(const std::string& bet);
    // Replaces record (from 0) by bet, the header's counts following; no snapshot.
    bool EditBet(long long record, const std::string& bet);
    // 中5保4 (tag 1), 中5保3 (2), 中5保2 (3): undo snapshot, split, shrink; the message
    // (shown when ShowChipInfo is on), empty when the command did not run.
    std::string Shrink(int tag, const std::string& countText);

private:
    TMainSession& s_;
};

} // namespace numsieve
