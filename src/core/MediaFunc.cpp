/*
 * Compares stored media recommendations with the draw of their issue and writes the counts back
 * into FL_MediaCommend. The MatchNum column doubles as the work list: UpdateNullMTStat picks up
 * rows where it is null or negative, and UpdateAllMTStat sets it to null everywhere before calling
 * UpdateNullMTStat. GetShotAvg later averages the scored rows of one issue. The queries run on the
 * qryPublic and qryPrivate objects of the data module, so opening either one elsewhere replaces
 * what was read here.
 */
#include "core/MediaFunc.h"

#include "core/Errors.h"
#include "core/LotIssue.h"
#include "core/LotteryDM.h"
#include "core/LtcFuncBase.h"
#include "core/StrUtil.h"
#include "frame/Progress.h"

#include <chrono>

namespace numsieve {

// A draw such as "01 02 03 04 05+06 07" is cut to "01 02 03 04 05" for frontOnly. A draw without
// "+" is compared whole, and both counts then agree.
int TMediaFunc::CalcShot(std::string_view commend, std::string_view draw, bool frontOnly) {
    std::string d(draw);
    if (frontOnly) {
        const std::size_t plus = d.find('+');
        if (plus != std::string::npos) d = StrUtil::Trim(d.substr(0, plus));
    }
    return TLtcFuncBase::GetChipStrShot(commend, d);
}

void TMediaFunc::UpdateNullMTStat() {
    IProgressPtr progress = NewfrmProgress();
    TdmLottery& dm = DmLottery();
    TDbQuery& q = dm.qryPublic;
    // Ordering by LotIssue keeps the rows of one issue together, so the loop looks up each draw
    // once per run of equal issues.
    q.Open("SELECT LotIssue, MediaName, Commend FROM FL_MediaCommend "
           "WHERE MatchNum IS NULL OR MatchNum < 0 ORDER BY LotIssue, MediaName");
    const std::size_t n = q.RecordCount();
    if (n == 0) {
        q.Close();
        return;
    }
    progress->SetMax(static_cast<long long>(n));
    progress->SetLabel("正在进行历史媒体数据统计，请稍等 ...");
    const bool shown = n >= 21;
    if (shown) progress->SetPosition(0);

    TSqliteDb& db = dm.conShare.Db();
    // One transaction holds all the updates, which spares SQLite a separate commit for each row.
    TSqliteTransaction tr(db);
    TSqliteStmt upd = db.Prepare("UPDATE FL_MediaCommend SET MatchNum = ?1, BaseHit = ?2 "
                                 "WHERE LotIssue = ?3 AND MediaName = ?4");
    std::string lastIssue = "-", draw;
    auto lastShown = std::chrono::steady_clock::now();
    for (std::size_t r = 0; r < n; ++r) {
        const std::string issue = q.Value(r, 0).AsString();
        if (issue != lastIssue) {
            draw = StrUtil::Trim(TLotIssue::GetKjResultByIssue(issue, 0, true));
            lastIssue = issue;
        }
        // A trimmed draw shorter than 7 bytes counts as not drawn yet. The row keeps its unscored
        // MatchNum and comes up again in the next run.
        if (draw.size() >= 7) {
            try {
                const std::string commend = q.Value(r, 2).AsString();
                const int match = CalcShot(commend, draw, false);
                const int base = CalcShot(commend, draw, true);
                upd.Bind(1, match).Bind(2, base).Bind(3, issue).Bind(4, q.Value(r, 1).AsString());
                upd.Run();
            } catch (const EEngineError&) {
                // A malformed recommendation or a failed update leaves this row unscored.
            }
            // This stands outside the try block because SQLite refuses new bindings on a statement
            // that has run and was not reset, even after a failed run.
            upd.Reset();
        }
        if (shown) {
            auto now = std::chrono::steady_clock::now();
            // The position moves at most once every 40 ms, except that the last row is shown
            // without waiting.
            if (r + 1 == n || now - lastShown >= std::chrono::milliseconds(40)) {
                lastShown = now;
                progress->SetPosition(static_cast<long long>(r + 1));
            }
        }
    }
    tr.Commit();
    q.Close();
}

void TMediaFunc::UpdateAllMTStat() {
    DmLottery().conShare.Db().Exec("UPDATE FL_MediaCommend SET MatchNum = NULL");
    UpdateNullMTStat();
}

std::string TMediaFunc::GetAllMTName() {
    TdmLottery& dm = DmLottery();
    std::string out = dm.GetSomeValStr(
        "SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY MediaName", {}, "\r\n");
    // The text is empty both for no rows and for a single blank name; the CR LF is left off only
    // when qryPrivate holds no row either.
    return out.empty() && dm.qryPrivate.IsEmpty() ? out : out + "\r\n";
}

std::int64_t TMediaFunc::GetShotAvg(const std::string& issue, bool matchNum) {
    // Negative values mark rows not yet scored; they are no value to average.
    const std::string col = matchNum ? "MatchNum" : "BaseHit";
    TdmLottery& dm = DmLottery();
    dm.qryPrivate.Open("SELECT SUM(" + col + "), COUNT(" + col + ") FROM FL_MediaCommend " +
                           "WHERE LotIssue = :issue AND " + col + " >= 0",
                       {{":issue", issue}});
    if (dm.qryPrivate.IsEmpty()) return 0;
    const std::int64_t sum = dm.qryPrivate.Value(0, 0).AsInt64(0);
    const std::int64_t count = dm.qryPrivate.Value(0, 1).AsInt64(0);
    // SUM and COUNT without GROUP BY return one row even when nothing matched, so this test, not
    // IsEmpty, prevents a division by zero. For a sum of 1 over 32 rows the result is 10000 / 32 =
    // 312.5, rounded to 312.
    if (count <= 0) return 0;
    // SUM / COUNT as an exact fraction, so that halves really go to the even neighbour.
    return RoundDivEven(sum * 10000, count);
}

} // namespace numsieve
