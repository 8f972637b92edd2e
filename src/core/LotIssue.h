#pragma once
// The draw-history model: every question the program asks of the past draws, over the draw
// database of the running program (DmLottery()). Issues are texts and compare as texts; texts
// joined by lines use CR LF between entries and none after the last. Query errors raise
// EFileError; a draw text field that is not a number raises EConvertError where it is parsed.
#include "core/LotAdoDM.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace numsieve {

struct TLotIssueInfo {
    std::string LotIssue;
    // "yyyy-MM-dd HH:mm:ss" as stored; empty when there is no date.
    std::string EndTime;
    std::string Result;
    std::string Result2;
    // Amounts in 64 bits: sales of a large draw do not fit 32.
    std::int64_t Sale = 0;
    std::int64_t Bonus1 = 0;
    std::int64_t Bonus2 = 0;
    std::int64_t Bonus3 = 0;
    std::int32_t Count1 = 0;
    std::int32_t Count2 = 0;
    std::int32_t Count3 = 0;
    std::string Memo;
};
using TArrIssue = std::vector<TLotIssueInfo>;

struct TTeamVs {
    std::int32_t ItemID = 0;
    std::int32_t MatchID = 0;
    std::int32_t MatchType = 0;
    std::string HostTeam;
    std::string VisitTeam;
    std::int32_t HostTeamID = 0;
    std::int32_t VisitTeamID = 0;
};
using TArrTeamVs = std::vector<TTeamVs>;

enum class TCodeZone { Front, Back };

// Entry k-1 is number k; back-zone tables use entries 0-11.
using TCodeCounts = std::array<int, 35>;
using TMissR = std::array<int, 35>;
using TMissB = std::array<int, 12>;

// One row of FL_KJStat.
struct TKJStatRow {
    std::string LotIssue;
    int MissSumR = 0;
    int MissSumRB = 0;
    int InheritNumR = 0;
    int InheritNumRB = 0;
    TMissR MissR{};
    TMissB MissB{};
    bool operator==(const TKJStatRow&) const = default;
};

// A drawn draw as the statistics read it: issue, front text, back text.
struct TDrawTexts {
    std::string LotIssue;
    std::string Result;
    std::string Result2;
};

// num / den (den > 0) rounded to the nearest integer, halves to the even neighbour, exactly.
std::int64_t RoundDivEven(std::int64_t num, std::int64_t den);

class TLotIssueBase {
public:
    TLotIssueBase() = delete;
};

class TLotIssueOne : public TLotIssueBase {
public:
    // EndTime of the issue; empty when there is no row or no date.
    static std::string GetLotIssueEndTime(const std::string& issue);
    // All issues newest first; when not all, only those closing today or later.
    static std::string GetLotIssues(bool all);
    // The first issue closing on or after the date ("yyyy-MM-dd"; empty means today).
    static std::string GetLotIssueByDate(const std::string& date);
    static std::string GetPrevIssue(const std::string& issue);
    // Draws with at least 6 characters of trimmed front text, before `before` when it is not
    // empty, ascending; front texts, or front + " + " + back with withBack.
    static std::string GetAllKJResult(const std::string& before, bool withBack);
    static std::string GetLastKJResult();
    // As GetAllKJResult within from .. to (an empty bound is open).
    static std::string GetBoundKjResult(const std::string& from, const std::string& to,
                                        bool withBack);
    // The front text of the row n places below the issue's own row (or the nearest lower
    // issue); empty when the rows run out or that row is not drawn.
    static std::string GetKjResultByIssue(const std::string& issue, int n, bool withBack = false);
    static void GetLotIssueInfo(const std::string& issue, TLotIssueInfo& info, bool withBack);

    static void GetSomeKjIssueBaseInfo(const std::string& from, const std::string& to,
                                       TArrIssue& list);
    static std::string GetNextIssue(const std::string& issue);
    // The front texts before the issue, drawn or not, newest first, untrimmed.
    static std::string GetAllHisResultByIssue(const std::string& issue);
    // A query over the drawn rows between a and b, ascending when a < b, else descending. The
    // bounds are the parameters :lo and :hi; params, when given, gets them.
    static std::string CreateIssueSql(const std::string& a, const std::string& b,
                                      TDbParams* params = nullptr);
    static std::string GetFirstIssue();
};

class TLotIssue : public TLotIssueOne {
public:
    // As the base, and with withBack front + " + " + back.
    static std::string GetKjResultByIssue(const std::string& issue, int n, bool withBack);
    // Rebuilds the draw statistics and every media score.
    static void ReStatAll();
    // Completes the draw statistics and the missing media scores.
    static void ReStatNull();

    static void GetIssueTeams(const std::string& issue, TArrTeamVs& list);
    // Two bytes per draw before the issue with back numbers, newest first, at most n draws.
    static std::vector<std::uint8_t> GetLatelyBlueBall(const std::string& issue, int n);
    static std::string GetGoldenHotCodeR(const std::string& issue, int n, int codeCount, int select,
                                         const std::string& windows);
    static std::string GetGoldenHotCodeB(const std::string& issue, int n, int codeCount, int select,
                                         const std::string& windows);
    // How often each number was drawn in the at most n drawn draws before the issue.
    static void GetCodeCountByIssue(const std::string& issue, int n, TCodeCounts& counts,
                                    TCodeZone zone);
    // Draws since each number was last drawn, over the drawn draws first .. last (an empty
    // bound is open).
    static void CalcMissCount(TMissR& missR, TMissB& missB, const std::string& last,
                              const std::string& first);
    // Brings FL_KJStat up to date; afterwards every row equals what a full rebuild writes.
    static void KJAutoStat(bool deleteAll);
    // The miss state going into the issue: the statistics row of the previous issue.
    static bool GetMissCount(TMissR& missR, TMissB& missB, bool runStatFirst,
                             const std::string& issue);
    // The front numbers whose count over the n draws before the issue lies in [lower, upper)
    // tenths of the average.
    static std::string GetHotCode(const std::string& issue, int n, int upper, int lower);
    static std::string GetIssueAndKjResult(const std::string& from, const std::string& to);
    static std::int64_t GetSince();
    // 1-based index of the first smallest value.
    static int GetMinValID(std::span<const std::int64_t> values);

    // --- the pure parts, over counts and draw lists
    static std::string HotCodeOfCounts(const TCodeCounts& counts, int upper, int lower);
    static std::string GoldenHotCode(const TCodeCounts& counts, int zoneSize, int codeCount,
                                     int select, const std::string& windows);
    // The statistics rows of the drawn draws, given in ascending issue order.
    static std::vector<TKJStatRow> BuildKJStat(const std::vector<TDrawTexts>& draws);
};

} // namespace numsieve
