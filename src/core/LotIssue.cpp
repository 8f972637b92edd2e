/*
 * Answers questions about past draws with SQL over FL_Issue and keeps the derived table FL_KJStat
 * in step with it. Many lookups share two query objects, so rows are copied into strings, structs
 * or arrays before the next Open replaces them. Number statistics split into a reading step and a
 * computing step: counts feed the hot-number selections, and the ordered draw list feeds the
 * per-draw rows. KJAutoStat writes those rows and GetMissCount reads them back, so its answer is
 * only as fresh as the last such run.
 */
#include "core/LotIssue.h"

#include "core/AChipFunc.h"
#include "core/Errors.h"
#include "core/LotteryDM.h"
#include "core/LotteryInit.h"
#include "core/LtcFuncBase.h"
#include "core/MediaFunc.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"
#include "frame/ZvSysUtils.h"

#include <limits>
#include <unordered_map>

namespace numsieve {
namespace {

// Text made of blanks passes this test, while the queries that measure length(trim(Result)) drop
// it.
constexpr const char* kDrawn = "Result IS NOT NULL AND Result <> ''";
constexpr const char* kCrLf = "\r\n";

std::string Today() {
    return FormatDateTime("yyyy-MM-dd", LocalNow());
}

// Cyclic place of number m in a zone of codeCount numbers: its entry index 0 .. codeCount-1.
int WrapIndex(std::int64_t m, int codeCount) {
    // C++ remainders take the sign of the dividend, so numbers below 1 need the correction. With
    // codeCount 35, number 36 gives index 0, and number 0 gives -1, then 34, the entry of number
    // 35.
    std::int64_t r = (m - 1) % codeCount;
    if (r < 0) r += codeCount;
    return static_cast<int>(r);
}

std::string CodesText(const bool* flags, int count) {
    std::string out;
    for (int c = 1; c <= count; ++c)
        if (flags[c - 1]) {
            if (!out.empty()) out += ' ';
            out += ChipCodeStr[c - 1];
        }
    return out;
}

// Which numbers' two-digit texts occur in a draw text: the test the miss counts use.
std::uint64_t OccurMask(const std::string& text, int count) {
    // Bit c-1 stands for number c, so count must stay within 64. The search ignores field borders:
    // a match anywhere in the text sets the bit.
    std::uint64_t m = 0;
    for (int c = 1; c <= count; ++c)
        if (text.find(ChipCodeStr[c - 1]) != std::string::npos) m |= 1ull << (c - 1);
    return m;
}

std::string DrawText(const TDbValue& front, const TDbValue& back, bool withBack) {
    std::string f = StrUtil::Trim(front.AsString());
    if (!withBack) return f;
    return f + " + " + StrUtil::Trim(back.AsString());
}

// An issue bound of a query; an empty issue leaves that side open.
void AddBound(std::string& sql, TDbParams& params, const char* op, const char* name,
              const std::string& issue) {
    // Clause and parameter are added together or not at all, so no placeholder is left unbound.
    // The query must already have a WHERE clause, since the added text starts with AND.
    if (issue.empty()) return;
    sql += std::string(" AND LotIssue ") + op + " " + name;
    params.emplace_back(name, issue);
}

// Front (and back) texts of the query's rows, by lines.
std::string JoinDrawTexts(TDbQuery& q, const std::string& sql, const TDbParams& params,
                          bool withBack) {
    // Column 0 must be the front text and column 1 the back text, even without withBack, as both
    // cells are fetched.
    q.Open(sql, params);
    std::string out;
    for (std::size_t r = 0; r < q.RecordCount(); ++r) {
        if (r > 0) out += kCrLf;
        out += DrawText(q.Value(r, 0), q.Value(r, 1), withBack);
    }
    return out;
}

TdmLottery& Dm() {
    return DmLottery();
}

// Values beyond the 32-bit range are clamped to its nearest end instead of wrapping: 3000000000
// becomes 2147483647.
std::int32_t Int32Of(const TDbValue& v) {
    std::int64_t x = v.AsInt64(0);
    if (x > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (x < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Cells are found by column name, so the query may order them freely but must select each one read
// here. LotIssue is left to the caller, and Result2 and Memo stay untouched when their flags are
// off.
void FillInfo(const TDbQuery& q, std::size_t row, TLotIssueInfo& info, bool withBack,
              bool withMemo) {
    info.EndTime = q.Value(row, "EndTime").AsString();
    info.Result = q.Value(row, "Result").AsString();
    if (withBack) info.Result2 = q.Value(row, "Result2").AsString();
    info.Sale = q.Value(row, "Sale").AsInt64(0);
    info.Bonus1 = q.Value(row, "Bonus1").AsInt64(0);
    info.Bonus2 = q.Value(row, "Bonus2").AsInt64(0);
    info.Bonus3 = q.Value(row, "Bonus3").AsInt64(0);
    info.Count1 = Int32Of(q.Value(row, "Count1"));
    info.Count2 = Int32Of(q.Value(row, "Count2"));
    info.Count3 = Int32Of(q.Value(row, "Count3"));
    if (withMemo) info.Memo = q.Value(row, "Memo").AsString();
}

std::vector<TDrawTexts> ReadDrawnDraws(TSqliteDb& db) {
    std::vector<TDrawTexts> draws;
    TSqliteStmt q =
        db.Prepare(std::string("SELECT LotIssue, Result, Result2 FROM FL_Issue WHERE ") + kDrawn +
                   " ORDER BY LotIssue");
    while (q.Step()) draws.push_back({q.Text(0), q.Text(1), q.Text(2)});
    return draws;
}

// This column order is the contract between the insert, BindKJStat and ReadKJStat; a column added
// here shifts the positions in both and changes the column count.
std::string KJStatColumns() {
    std::string s = "LotIssue, MissSumR, MissSumRB, InheritNumR, InheritNumRB";
    for (int n = 1; n <= 35; ++n) s += ", MissR" + std::to_string(n);
    for (int n = 1; n <= 12; ++n) s += ", MissB" + std::to_string(n);
    return s;
}

constexpr int kKJStatColumnCount = 5 + 35 + 12;

// Parameters count from 1: five leading values, MissR at 6 to 40, MissB at 41 to 52.
void BindKJStat(TSqliteStmt& q, const TKJStatRow& r) {
    q.Bind(1, r.LotIssue);
    q.Bind(2, r.MissSumR);
    q.Bind(3, r.MissSumRB);
    q.Bind(4, r.InheritNumR);
    q.Bind(5, r.InheritNumRB);
    for (int n = 0; n < 35; ++n) q.Bind(6 + n, r.MissR[n]);
    for (int n = 0; n < 12; ++n) q.Bind(41 + n, r.MissB[n]);
}

// The numbered placeholders ?1 to ?52 match the positions BindKJStat fills. In SQLite, OR REPLACE
// removes an old row only when a unique key collides.
std::string InsertKJStatSql(bool replace) {
    std::string s = replace ? "INSERT OR REPLACE INTO FL_KJStat (" : "INSERT INTO FL_KJStat (";
    s += KJStatColumns() + ") VALUES (";
    for (int i = 1; i <= kKJStatColumnCount; ++i) s += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return s + ")";
}

// A stored row; a null anywhere makes it differ from every computed row.
bool ReadKJStat(const TSqliteStmt& q, TKJStatRow& r) {
    // Result columns count from 0, one less than the bind positions. Column 0 is not tested
    // because KJAutoStat has already matched its text to a draw.
    for (int i = 1; i < kKJStatColumnCount; ++i)
        if (q.IsNull(i)) return false;
    r.LotIssue = q.Text(0);
    r.MissSumR = static_cast<int>(q.Int64(1));
    r.MissSumRB = static_cast<int>(q.Int64(2));
    r.InheritNumR = static_cast<int>(q.Int64(3));
    r.InheritNumRB = static_cast<int>(q.Int64(4));
    for (int n = 0; n < 35; ++n) r.MissR[n] = static_cast<int>(q.Int64(5 + n));
    for (int n = 0; n < 12; ++n) r.MissB[n] = static_cast<int>(q.Int64(40 + n));
    return true;
}

} // namespace

std::int64_t RoundDivEven(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den, r = num % den;
    // Division truncates toward zero, so a negative remainder is shifted to make q the floor and r
    // lie in 0 .. den-1. For -5 / 2, q goes from -2 to -3 and r becomes 1; that is a half and q is
    // odd, so the result is -2.
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return q;
}

// --- TLotIssueOne

std::string TLotIssueOne::GetLotIssueEndTime(const std::string& issue) {
    return Dm().GetFirstValStr("SELECT EndTime FROM FL_Issue WHERE LotIssue = :issue",
                               {{":issue", issue}}, "");
}

std::string TLotIssueOne::GetLotIssues(bool all) {
    TdmLottery& dm = Dm();
    if (all)
        return dm.GetSomeValStr("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue DESC", {}, kCrLf,
                                &dm.qryPublic, true);
    // EndTime compares as text: a date with a time is longer than the bare date and sorts after
    // it, so an issue closing today counts even once its hour has passed.
    return dm.GetSomeValStr(
        "SELECT LotIssue FROM FL_Issue WHERE EndTime >= :today ORDER BY LotIssue DESC",
        {{":today", Today()}}, kCrLf, &dm.qryPublic, true);
}

std::string TLotIssueOne::GetLotIssueByDate(const std::string& date) {
    const std::string d = StrUtil::Trim(date).empty() ? Today() : StrUtil::Trim(date);
    // Ordering by EndTime first picks the soonest closing; LotIssue settles ties.
    return StrUtil::Trim(Dm().GetFirstValStr(
        "SELECT LotIssue FROM FL_Issue WHERE EndTime >= :date ORDER BY EndTime, LotIssue LIMIT 1",
        {{":date", d}}, ""));
}

// The bound is strict and the issue itself need not exist: the nearest lower stored issue answers,
// drawn or not.
std::string TLotIssueOne::GetPrevIssue(const std::string& issue) {
    return Dm().GetFirstValStr(
        "SELECT LotIssue FROM FL_Issue WHERE LotIssue < :issue ORDER BY LotIssue DESC LIMIT 1",
        {{":issue", issue}}, "");
}

std::string TLotIssueOne::GetNextIssue(const std::string& issue) {
    return Dm().GetFirstValStr(
        "SELECT LotIssue FROM FL_Issue WHERE LotIssue > :issue ORDER BY LotIssue LIMIT 1",
        {{":issue", issue}}, "");
}

std::string TLotIssueOne::GetFirstIssue() {
    return Dm().GetFirstValStr("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue LIMIT 1", {}, "");
}

std::string TLotIssueOne::GetBoundKjResult(const std::string& from, const std::string& to,
                                           bool withBack) {
    TdmLottery& dm = Dm();
    std::string sql = "SELECT Result, Result2 FROM FL_Issue WHERE length(trim(Result)) >= 6";
    TDbParams params;
    AddBound(sql, params, ">=", ":from", from);
    AddBound(sql, params, "<=", ":to", to);
    sql += " ORDER BY LotIssue";
    return JoinDrawTexts(dm.qryPublic, sql, params, withBack);
}

std::string TLotIssueOne::GetAllKJResult(const std::string& before, bool withBack) {
    TdmLottery& dm = Dm();
    std::string sql = "SELECT Result, Result2 FROM FL_Issue WHERE length(trim(Result)) >= 6";
    TDbParams params;
    AddBound(sql, params, "<", ":before", before);
    sql += " ORDER BY LotIssue";
    return JoinDrawTexts(dm.qryPublic, sql, params, withBack);
}

// The latest draw goes by EndTime here, with the issue text only breaking ties, unlike
// GetPrevIssue, which goes by issue order.
std::string TLotIssueOne::GetLastKJResult() {
    return StrUtil::Trim(
        Dm().GetFirstValStr("SELECT Result FROM FL_Issue WHERE length(trim(Result)) >= 7 "
                            "ORDER BY EndTime DESC, LotIssue DESC LIMIT 1",
                            {}, ""));
}

std::string TLotIssueOne::GetAllHisResultByIssue(const std::string& issue) {
    TdmLottery& dm = Dm();
    dm.qryPublic.Open("SELECT Result FROM FL_Issue WHERE LotIssue < :issue ORDER BY LotIssue DESC",
                      {{":issue", issue}});
    std::string out;
    // Rows without a draw still take a line, so line k, counted from 0, belongs to the issue k+1
    // places back.
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        if (r > 0) out += kCrLf;
        out += dm.qryPublic.Value(r, 0).AsString();
    }
    return out;
}

// The flag is ignored and only the front text comes back. The explicit TLotIssue:: matters: an
// unqualified call would resolve to this method and recurse without end.
std::string TLotIssueOne::GetKjResultByIssue(const std::string& issue, int n, bool) {
    return TLotIssue::GetKjResultByIssue(issue, n, false);
}

void TLotIssueOne::GetLotIssueInfo(const std::string& issue, TLotIssueInfo& info, bool withBack) {
    TdmLottery& dm = Dm();
    // Set before the lookup, so it echoes the request even when no row exists; an empty Result
    // then covers both an unknown issue and one not drawn yet.
    info.LotIssue = issue;
    dm.qryPrivate.Open("SELECT * FROM FL_Issue WHERE LotIssue = :issue", {{":issue", issue}});
    if (dm.qryPrivate.IsEmpty()) {
        info.Result.clear();
        info.Bonus1 = 0;
        info.Bonus2 = 0;
        return;
    }
    FillInfo(dm.qryPrivate, 0, info, withBack, true);
}

// Rows come newest first, with Memo left empty. Both bounds are needed: an empty upper bound is
// not open here as it is in AddBound.
void TLotIssueOne::GetSomeKjIssueBaseInfo(const std::string& from, const std::string& to,
                                          TArrIssue& list) {
    TdmLottery& dm = Dm();
    list.clear();
    dm.qryPublic.Open("SELECT * FROM FL_Issue WHERE LotIssue >= :from AND LotIssue <= :to "
                      "AND length(Result) > 2 ORDER BY LotIssue DESC",
                      {{":from", from}, {":to", to}});
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        TLotIssueInfo info;
        info.LotIssue = dm.qryPublic.Value(r, "LotIssue").AsString();
        FillInfo(dm.qryPublic, r, info, true, false);
        list.push_back(std::move(info));
    }
}

std::string TLotIssueOne::CreateIssueSql(const std::string& a, const std::string& b,
                                         TDbParams* params) {
    // Direction follows the argument order while the bounds are sorted, so "24010" to "24001"
    // covers the same rows as the reverse, only descending. Equal arguments take the descending
    // branch, which makes no difference for a single issue.
    const bool ascending = a < b;
    if (params) {
        params->clear();
        params->emplace_back(":lo", ascending ? a : b);
        params->emplace_back(":hi", ascending ? b : a);
    }
    return std::string("SELECT * FROM FL_Issue WHERE ") + kDrawn +
           " AND LotIssue >= :lo AND LotIssue <= :hi ORDER BY LotIssue" +
           (ascending ? "" : " DESC");
}

// --- TLotIssue

std::string TLotIssue::GetKjResultByIssue(const std::string& issue, int n, bool withBack) {
    // SQLite treats a negative OFFSET as 0, so without this check a negative n would be answered
    // like n = 0.
    if (n < 0) return {};
    TdmLottery& dm = Dm();
    // Undrawn rows count as places too: n = 1 from a stored issue lands on the row just below it,
    // even if that row holds no draw.
    dm.qryPrivate.Open("SELECT Result, Result2 FROM FL_Issue WHERE LotIssue <= :issue "
                       "ORDER BY LotIssue DESC LIMIT 1 OFFSET :n",
                       {{":issue", issue}, {":n", n}});
    if (dm.qryPrivate.IsEmpty()) return {};
    const TDbValue& front = dm.qryPrivate.Value(0, 0);
    // An undrawn row has no draw text, with or without the back numbers.
    if (StrUtil::Trim(front.AsString()).empty()) return {};
    return DrawText(front, dm.qryPrivate.Value(0, 1), withBack);
}

// The draw statistics are already committed when the media step starts, so a failure there does
// not undo them.
void TLotIssue::ReStatAll() {
    KJAutoStat(true);
    TMediaFunc::UpdateAllMTStat();
}

void TLotIssue::ReStatNull() {
    KJAutoStat(false);
    TMediaFunc::UpdateNullMTStat();
}

void TLotIssue::GetIssueTeams(const std::string& issue, TArrTeamVs& list) {
    TdmLottery& dm = Dm();
    list.clear();
    // The left join keeps a pair whose match is not in FT_MatchInfo; its match columns are then
    // null. HostTeam and VisitTeam are read as texts from FL_Player but as numbers from
    // FT_MatchInfo, and cells are taken by position, so the select order must hold.
    dm.qryPublic.Open("SELECT p.ItemID, p.MatchID, m.MatchType, p.HostTeam, p.VisitTeam, "
                      "m.HostTeam AS HostTeamID, m.VisitTeam AS VisitTeamID "
                      "FROM FL_Player p LEFT JOIN FT_MatchInfo m ON p.MatchID = m.MatchID "
                      "WHERE p.LotIssue = :issue ORDER BY p.ItemID",
                      {{":issue", issue}});
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        const TDbQuery& q = dm.qryPublic;
        TTeamVs t;
        t.ItemID = Int32Of(q.Value(r, 0));
        t.MatchID = Int32Of(q.Value(r, 1));
        t.MatchType = Int32Of(q.Value(r, 2));
        t.HostTeam = q.Value(r, 3).AsString();
        t.VisitTeam = q.Value(r, 4).AsString();
        t.HostTeamID = Int32Of(q.Value(r, 5));
        t.VisitTeamID = Int32Of(q.Value(r, 6));
        list.push_back(std::move(t));
    }
}

std::vector<std::uint8_t> TLotIssue::GetLatelyBlueBall(const std::string& issue, int n) {
    std::vector<std::uint8_t> out;
    // SQLite reads a negative LIMIT as no limit, so a negative n would otherwise fetch the whole
    // history.
    if (n <= 0) return out;
    TdmLottery& dm = Dm();
    dm.qryPublic.Open("SELECT Result2 FROM FL_Issue WHERE Result2 IS NOT NULL AND Result2 <> '' "
                      "AND LotIssue < :issue ORDER BY LotIssue DESC LIMIT :n",
                      {{":issue", issue}, {":n", n}});
    auto toByte = [](const std::string& piece) {
        const std::int64_t v = TLtcFuncBase::StrToInt(piece);
        // The range check comes before the narrowing cast, which would turn 256 into 0. One bad
        // row fails the whole call rather than leaving a gap in the byte pairs.
        if (v < 0 || v > 255) throw EConvertError("'" + piece + "' is not a back number");
        return static_cast<std::uint8_t>(v);
    };
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        const std::string back = StrUtil::Trim(dm.qryPublic.Value(r, 0).AsString());
        out.push_back(toByte(TShareFunc::GetLeftStr(back, " ")));
        out.push_back(toByte(TShareFunc::GetRightStr(back, " ")));
    }
    return out;
}

void TLotIssue::GetCodeCountByIssue(const std::string& issue, int n, TCodeCounts& counts,
                                    TCodeZone zone) {
    // Cleared before the check on n, so a window of zero or less yields zeros rather than the
    // caller's old counts.
    counts.fill(0);
    if (n <= 0) return;
    TdmLottery& dm = Dm();
    dm.qryPublic.Open(std::string("SELECT Result, Result2 FROM FL_Issue WHERE ") + kDrawn +
                          " AND LotIssue < :issue ORDER BY LotIssue DESC LIMIT :n",
                      {{":issue", issue}, {":n", n}});
    const bool front = zone == TCodeZone::Front;
    const std::size_t take = front ? 5 : 2;
    const int max = front ? 35 : 12;
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        const std::vector<int> codes =
            TAChipFunc::CodeValues(dm.qryPublic.Value(r, front ? 0 : 1).AsString());
        // Only the first five front or two back values count, and the range test keeps a stray
        // number from indexing outside the table. For the back zone, entries 12 to 34 stay zero.
        for (std::size_t k = 0; k < codes.size() && k < take; ++k)
            if (codes[k] >= 1 && codes[k] <= max) ++counts[codes[k] - 1];
    }
}

int TLotIssue::GetMinValID(std::span<const std::int64_t> values) {
    int best = 0;
    // The strict comparison keeps the earliest of equal values: 4, 2, 2 gives 2. An empty span
    // gives 0, which is no valid 1-based index.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[best]) best = static_cast<int>(i);
    return values.empty() ? 0 : best + 1;
}

std::string TLotIssue::HotCodeOfCounts(const TCodeCounts& counts, int upper, int lower) {
    // 64 bits: a long history times 10000 times the upper bound overflows 32.
    std::int64_t total = 0;
    for (int c : counts) total += c;
    // The average and both bounds are in ten-thousandths of a count. A total of 175 gives avg
    // 50000; upper 12 and lower 8 give 60000 and 40000, so counts 4 and 5 qualify and 6 does not.
    const std::int64_t avg = RoundDivEven(total * 10000, 35);
    const std::int64_t hi = RoundDivEven(static_cast<std::int64_t>(upper) * avg, 10);
    const std::int64_t lo = RoundDivEven(static_cast<std::int64_t>(lower) * avg, 10);
    bool flags[35] = {};
    for (int c = 0; c < 35; ++c) {
        const std::int64_t v = static_cast<std::int64_t>(counts[c]) * 10000;
        // With an empty history both bounds and the value are 0, and the half-open test then
        // selects nothing.
        flags[c] = lo <= v && v < hi;
    }
    return CodesText(flags, 35);
}

std::string TLotIssue::GetHotCode(const std::string& issue, int n, int upper, int lower) {
    TCodeCounts counts;
    GetCodeCountByIssue(issue, n, counts, TCodeZone::Front);
    return HotCodeOfCounts(counts, upper, lower);
}

std::string TLotIssue::GoldenHotCode(const TCodeCounts& counts, int zoneSize, int codeCount,
                                     int select, const std::string& windows) {
    if (codeCount < 1 || zoneSize < 1) return {};
    // The table has 35 entries, so both sizes are clamped before they serve as index ranges.
    codeCount = std::min(codeCount, 35);
    zoneSize = std::min(zoneSize, 35);
    // Trunc(codeCount * 0.618) in integers.
    const int start = codeCount * 618 / 1000 - select / 2 + 1;
    std::int64_t cycle = 0;
    for (int k = 0; k < codeCount; ++k) cycle += counts[k];

    bool selected[35] = {};
    for (const std::string& piece : StrUtil::Split(windows, ',')) {
        if (StrUtil::TrimView(piece).empty()) continue;
        // Half the window lies on each side of c: 5 gives h = 2 and sums the entries c-2 to c+2,
        // while 0 and 1 rank by the bare count.
        const std::int64_t h = TLtcFuncBase::StrToInt(piece) / 2;
        std::vector<std::int64_t> sums(static_cast<std::size_t>(zoneSize));
        for (int c = 1; c <= zoneSize; ++c) {
            std::int64_t s = counts[c - 1];
            if (h > 0) {
                // Whole turns around the cycle add the cycle's total on each side.
                const std::int64_t turns = h / codeCount, rest = h % codeCount;
                // For h = 40 in a cycle of 35, one turn per side adds the cycle twice and leaves
                // rest = 5 steps per side. This keeps the loop below shorter than codeCount
                // however large the window is.
                s += 2 * turns * cycle;
                for (std::int64_t j = 1; j <= rest; ++j)
                    s += counts[WrapIndex(c + j, codeCount)] + counts[WrapIndex(c - j, codeCount)];
            }
            sums[c - 1] = s;
        }
        // Rank by ascending sum, the lower number first among equals.
        for (int rank = 1; rank <= zoneSize; ++rank) {
            const int id = GetMinValID(sums);
            // The maximum marks this entry as taken, so the next GetMinValID call moves on to the
            // next smallest sum.
            sums[id - 1] = std::numeric_limits<std::int64_t>::max();
            // With codeCount 35 and select 6, start is 21 - 3 + 1 = 19, so ranks 19 to 24 are
            // taken. Flags are only turned on, so several windows give the union of their picks.
            if (rank >= start && rank < start + select) selected[id - 1] = true;
        }
    }
    return CodesText(selected, zoneSize);
}

std::string TLotIssue::GetGoldenHotCodeR(const std::string& issue, int n, int codeCount, int select,
                                         const std::string& windows) {
    TCodeCounts counts;
    GetCodeCountByIssue(issue, n, counts, TCodeZone::Front);
    return GoldenHotCode(counts, 35, codeCount, select, windows);
}

std::string TLotIssue::GetGoldenHotCodeB(const std::string& issue, int n, int codeCount, int select,
                                         const std::string& windows) {
    TCodeCounts counts;
    GetCodeCountByIssue(issue, n, counts, TCodeZone::Back);
    return GoldenHotCode(counts, 12, codeCount, select, windows);
}

void TLotIssue::CalcMissCount(TMissR& missR, TMissB& missB, const std::string& last,
                              const std::string& first) {
    missR.fill(0);
    missB.fill(0);
    TdmLottery& dm = Dm();
    std::string sql = std::string("SELECT Result, Result2 FROM FL_Issue WHERE ") + kDrawn;
    TDbParams params;
    AddBound(sql, params, ">=", ":first", first);
    AddBound(sql, params, "<=", ":last", last);
    sql += " ORDER BY LotIssue DESC";
    TSqliteStmt q = dm.conShare.Db().Prepare(sql);
    BindParams(q, params);
    // Each set bit is a number still waited for. Reading newest first, a draw without it adds one
    // and a draw with it clears the bit: last seen in the third newest draw gives 2. Reading stops
    // once both masks are empty; a number not found ends with the count of draws in range.
    std::uint64_t openR = (1ull << 35) - 1, openB = (1ull << 12) - 1;
    while ((openR || openB) && q.Step()) {
        const std::uint64_t f = OccurMask(q.Text(0), 35), b = OccurMask(q.Text(1), 12);
        for (int c = 0; c < 35; ++c)
            if (openR >> c & 1) {
                if (f >> c & 1)
                    openR &= ~(1ull << c);
                else
                    ++missR[c];
            }
        for (int c = 0; c < 12; ++c)
            if (openB >> c & 1) {
                if (b >> c & 1)
                    openB &= ~(1ull << c);
                else
                    ++missB[c];
            }
    }
}

std::vector<TKJStatRow> TLotIssue::BuildKJStat(const std::vector<TDrawTexts>& draws) {
    std::vector<TKJStatRow> rows;
    rows.reserve(draws.size());
    TMissR missR{};
    TMissB missB{};
    std::string prevFront, prevBack;
    for (const TDrawTexts& d : draws) {
        TKJStatRow row;
        row.LotIssue = d.LotIssue;
        const std::uint64_t f = OccurMask(d.Result, 35), b = OccurMask(d.Result2, 12);
        // Sums the misses as they stood before this draw, so missR may be updated only further
        // down. A number returning after 4 absent draws adds 4 here and is then stored as 0.
        for (int c = 0; c < 35; ++c)
            if (f >> c & 1) row.MissSumR += missR[c];
        row.MissSumRB = row.MissSumR;
        for (int c = 0; c < 12; ++c)
            if (b >> c & 1) row.MissSumRB += missB[c];
        // Fields sit three characters apart: in "01 05 12 20 33", k = 1 cuts "05". For the first
        // draw prevFront is empty and the loop does not run.
        for (std::size_t k = 0; k < 5 && 3 * k < prevFront.size(); ++k) {
            const std::string field = StrUtil::Trim(prevFront.substr(3 * k, 2));
            if (!field.empty() && d.Result.find(field) != std::string::npos) ++row.InheritNumR;
        }
        row.InheritNumRB = row.InheritNumR + (prevBack == d.Result2 ? 1 : 0);
        for (int c = 0; c < 35; ++c) missR[c] = (f >> c & 1) ? 0 : missR[c] + 1;
        for (int c = 0; c < 12; ++c) missB[c] = (b >> c & 1) ? 0 : missB[c] + 1;
        // The row keeps the state after its own draw, which is the state going into the next one.
        row.MissR = missR;
        row.MissB = missB;
        prevFront = d.Result;
        prevBack = d.Result2;
        rows.push_back(std::move(row));
    }
    return rows;
}

void TLotIssue::KJAutoStat(bool deleteAll) {
    TSqliteDb& db = Dm().conShare.Db();
    // Every row depends on all draws before it, so the rows are computed from the whole
    // history; a missing, stale or orphaned row anywhere is then mended in one pass.
    const std::vector<TKJStatRow> rows = BuildKJStat(ReadDrawnDraws(db));

    if (deleteAll) {
        // Delete and inserts share one transaction, so another connection sees the old table or
        // the complete new one. The reset after each run is needed before SQLite accepts new
        // bindings.
        TSqliteTransaction tr(db);
        db.Exec("DELETE FROM FL_KJStat");
        TSqliteStmt ins = db.Prepare(InsertKJStatSql(false));
        for (const TKJStatRow& r : rows) {
            BindKJStat(ins, r);
            ins.Run();
            ins.Reset();
        }
        tr.Commit();
        return;
    }

    // Rows containing a null are not put in stored, so they look missing and are written again.
    std::unordered_map<std::string, TKJStatRow> stored;
    std::vector<std::string> orphans;
    {
        // The enclosing block ends the reading statement before any write to the same table
        // starts.
        std::unordered_map<std::string, std::size_t> wanted;
        for (std::size_t i = 0; i < rows.size(); ++i) wanted.emplace(rows[i].LotIssue, i);
        TSqliteStmt q = db.Prepare("SELECT " + KJStatColumns() + " FROM FL_KJStat");
        while (q.Step()) {
            std::string issue = q.Text(0);
            if (!wanted.count(issue)) {
                orphans.push_back(std::move(issue));
                continue;
            }
            TKJStatRow r;
            if (ReadKJStat(q, r)) stored.emplace(issue, std::move(r));
        }
    }
    // These pointers lead into rows, which must stay unchanged until the last insert.
    std::vector<const TKJStatRow*> changed;
    for (const TKJStatRow& r : rows) {
        auto it = stored.find(r.LotIssue);
        if (it == stored.end() || !(it->second == r)) changed.push_back(&r);
    }
    if (changed.empty() && orphans.empty()) return;

    TSqliteTransaction tr(db);
    if (!orphans.empty()) {
        TSqliteStmt del = db.Prepare("DELETE FROM FL_KJStat WHERE LotIssue = ?1");
        for (const std::string& issue : orphans) {
            del.Bind(1, issue);
            del.Run();
            del.Reset();
        }
    }
    TSqliteStmt ins = db.Prepare(InsertKJStatSql(true));
    for (const TKJStatRow* r : changed) {
        BindKJStat(ins, *r);
        ins.Run();
        ins.Reset();
    }
    tr.Commit();
}

bool TLotIssue::GetMissCount(TMissR& missR, TMissB& missB, bool runStatFirst,
                             const std::string& issue) {
    missR.fill(0);
    missB.fill(0);
    // The previous issue may be undrawn; once the statistics are current it has no row there, and
    // the result is false with both arrays zero.
    const std::string prev = GetPrevIssue(issue);
    if (prev.empty()) return false;
    if (runStatFirst) KJAutoStat(false);
    TdmLottery& dm = Dm();
    dm.qryPrivate.Open("SELECT * FROM FL_KJStat WHERE LotIssue = :issue", {{":issue", prev}});
    if (dm.qryPrivate.IsEmpty()) return false;
    for (int n = 1; n <= 35; ++n)
        missR[n - 1] = Int32Of(dm.qryPrivate.Value(0, "MissR" + std::to_string(n)));
    for (int n = 1; n <= 12; ++n)
        missB[n - 1] = Int32Of(dm.qryPrivate.Value(0, "MissB" + std::to_string(n)));
    return true;
}

std::string TLotIssue::GetIssueAndKjResult(const std::string& from, const std::string& to) {
    TdmLottery& dm = Dm();
    dm.qryPublic.Open("SELECT LotIssue, Result, Result2 FROM FL_Issue "
                      "WHERE LotIssue >= :from AND LotIssue <= :to ORDER BY LotIssue",
                      {{":from", from}, {":to", to}});
    std::string out;
    // Each drawn issue gives issue-front+back without blanks around the plus, unlike DrawText:
    // "24001-01 05 12 20 33+03 11". Undrawn rows are skipped before the comma is added, so they
    // leave no empty entry.
    for (std::size_t r = 0; r < dm.qryPublic.RecordCount(); ++r) {
        const std::string front = StrUtil::Trim(dm.qryPublic.Value(r, 1).AsString());
        if (front.empty()) continue;
        if (!out.empty()) out += ',';
        out += StrUtil::Trim(dm.qryPublic.Value(r, 0).AsString()) + "-" + front + "+" +
               StrUtil::Trim(dm.qryPublic.Value(r, 2).AsString());
    }
    return out;
}

std::int64_t TLotIssue::GetSince() {
    // In SQL, MAX over an empty table still returns one row, holding null.
    return Dm().GetFirstValInt64("SELECT MAX(since) FROM FL_Issue", {}, nullptr, 1000);
}

} // namespace numsieve
