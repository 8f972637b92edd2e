/*
 * Checks the draw queries, hot and cold number picks and miss statistics of TLotIssue against a
 * small SQLite database whose answers can be worked out by hand. Each test starts with the same
 * script freshly loaded, may change rows through dm or Db(), and then calls static functions that
 * are handed no connection and so read the module the base fixture has set up. For the statistics
 * table, the stored rows are read back and compared twice: with rows written out by hand, and
 * between an incremental run and a full rebuild. The second comparison relies on the first,
 * because the rebuild serves as its reference.
 */
#include "core/LotIssue.h"
#include "DrawDbSupport.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// The fixture's draws: 2024001 01 02 03 04 05 + 01 02, 2024003 01 02 03 04 06 + 01 02,
// 2024005 10 20 30 33 35 + 03 12, 2024007 01 11 21 31 35 + 03 05, 2024009 02 03 04 05 06 +
// 11 12; 2024010 is not drawn and closes in 2999.
class LotIssueTest : public test::TDrawDbTest {
protected:
    // The base set-up has to run first: it provides the database with its tables, and the script
    // then fills them with rows.
    void SetUp() override {
        TDrawDbTest::SetUp();
        LoadFixture("draws_small.sql");
    }
    // Rows come back in issue order, so an index into the result is a position in time: with the
    // fixture, 0 is 2024001 and 4 is 2024009. Tests compare whole vectors, so a missing, extra or
    // misplaced row also shows up as a difference.
    std::vector<TKJStatRow> StoredRows() {
        std::vector<TKJStatRow> rows;
        TSqliteStmt q = Db().Prepare("SELECT * FROM FL_KJStat ORDER BY LotIssue");
        while (q.Step()) {
            TKJStatRow r;
            r.LotIssue = q.Text("LotIssue");
            r.MissSumR = static_cast<int>(q.Int64("MissSumR"));
            r.MissSumRB = static_cast<int>(q.Int64("MissSumRB"));
            r.InheritNumR = static_cast<int>(q.Int64("InheritNumR"));
            r.InheritNumRB = static_cast<int>(q.Int64("InheritNumRB"));
            // Column names count from 1 and the arrays from 0, so MissR1 goes to MissR[0] and
            // MissR35 to MissR[34]. The back columns below run the same way, up to MissB12.
            for (int n = 1; n <= 35; ++n)
                r.MissR[n - 1] = static_cast<int>(q.Int64("MissR" + std::to_string(n)));
            for (int n = 1; n <= 12; ++n)
                r.MissB[n - 1] = static_cast<int>(q.Int64("MissB" + std::to_string(n)));
            rows.push_back(r);
        }
        return rows;
    }
    // Replaces what the table held before. A caller that wants to compare with earlier contents
    // must take its StoredRows() copy first.
    std::vector<TKJStatRow> FullRebuild() {
        TLotIssue::KJAutoStat(true);
        return StoredRows();
    }
};

// Miss counts by number from a list of (numbers, count) pairs; the rest get `others`.
template <std::size_t N>
std::array<int, N> Misses(int others, std::initializer_list<std::pair<std::vector<int>, int>> l) {
    // The numbers are lottery numbers from 1 to N and are not range-checked. With others = 2 and
    // the pair ({5}, 1), a[4] becomes 1 and the rest stay 2. A number listed in two pairs takes
    // the later count.
    std::array<int, N> a;
    a.fill(others);
    for (const auto& [numbers, v] : l)
        for (int n : numbers) a[n - 1] = v;
    return a;
}

// The fixture has gaps between its issue numbers, which lets the test tell an exact lookup from a
// nearest-issue lookup. The end time of 2024004 is empty because that issue does not exist, while
// its previous issue is still found as 2024003.
TEST_F(LotIssueTest, IssueQueries) {
    EXPECT_EQ(TLotIssue::GetLotIssueEndTime("2024005"), "2024-01-05 20:30:00");
    EXPECT_EQ(TLotIssue::GetLotIssueEndTime("2024004"), "");
    EXPECT_EQ(TLotIssue::GetLotIssues(true),
              "2024010\r\n2024009\r\n2024007\r\n2024005\r\n2024003\r\n2024001");
    // With false, the drawn issues drop out and 2024010, which has no result yet, remains.
    EXPECT_EQ(TLotIssue::GetLotIssues(false), "2024010");
    // The date picks the first issue that closes on that day or later. 2024005 closes on
    // 2024-01-05, so both the day before and the day itself lead to it.
    EXPECT_EQ(TLotIssue::GetLotIssueByDate("2024-01-04"), "2024005");
    EXPECT_EQ(TLotIssue::GetLotIssueByDate("2024-01-05"), "2024005");
    // This holds on whatever day the test runs, because the other issues closed in January 2024
    // and 2024010 closes in 2999.
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(""), "2024010"); // today
    EXPECT_EQ(TLotIssue::GetPrevIssue("2024005"), "2024003");
    EXPECT_EQ(TLotIssue::GetPrevIssue("2024004"), "2024003");
    EXPECT_EQ(TLotIssue::GetPrevIssue("2024001"), "");
    EXPECT_EQ(TLotIssue::GetNextIssue("2024009"), "2024010");
    EXPECT_EQ(TLotIssue::GetNextIssue("2024010"), "");
    EXPECT_EQ(TLotIssue::GetFirstIssue(), "2024001");
}

TEST_F(LotIssueTest, DrawTexts) {
    // The issue named is an upper limit that is itself left out: 2024005 gives the draws of
    // 2024001 and 2024003, oldest first. The flag adds the back numbers after " + ".
    EXPECT_EQ(TLotIssue::GetAllKJResult("2024005", false), "01 02 03 04 05\r\n01 02 03 04 06");
    EXPECT_EQ(TLotIssue::GetAllKJResult("2024003", true), "01 02 03 04 05 + 01 02");
    // An empty issue sets no limit. Five front numbers take 5 * 2 digits and 4 spaces, 14
    // characters, and five lines are joined by four two-character line breaks: 70 + 8 = 78.
    EXPECT_EQ(TLotIssue::GetAllKJResult("", false).size(), 5 * 14 + 4 * 2u);
    // Here both ends count, and neither has to exist: 2024004 starts the range at 2024005. An
    // empty upper end, as in the next check, leaves the range open.
    EXPECT_EQ(TLotIssue::GetBoundKjResult("2024004", "2024007", true),
              "10 20 30 33 35 + 03 12\r\n01 11 21 31 35 + 03 05");
    EXPECT_EQ(TLotIssue::GetBoundKjResult("2024009", "", false), "02 03 04 05 06");
    EXPECT_EQ(TLotIssue::GetLastKJResult(), "02 03 04 05 06");
    // Undrawn rows give empty lines, untrimmed.
    EXPECT_EQ(TLotIssue::GetAllHisResultByIssue("2024011"), "\r\n02 03 04 05 06\r\n"
                                                            "01 11 21 31 35\r\n10 20 30 33 35\r\n"
                                                            "01 02 03 04 06\r\n01 02 03 04 05");
    EXPECT_EQ(TLotIssue::GetAllHisResultByIssue("2024001"), "");

    // The second field counts rows back from the nearest issue at or below the one named. From
    // 2024009, 0 would be 2024009 itself and 4 reaches 2024001, so 5 finds nothing. The undrawn
    // 2024010 takes up a place too, which is why its step 1 is 2024009.
    struct Case {
        const char* issue;
        int n;
        bool withBack;
        const char* text;
    } cases[] = {
        {"2024010", 0, true, ""}, // the undrawn issue itself
        {"2024010", 1, true, "02 03 04 05 06 + 11 12"},
        {"2024010", 1, false, "02 03 04 05 06"},
        {"2024008", 0, true, "01 11 21 31 35 + 03 05"}, // nearest lower issue
        {"2024009", 4, false, "01 02 03 04 05"},
        {"2024009", 5, false, ""}, // rows run out
        {"2024009", -1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLotIssue::GetKjResultByIssue(c.issue, c.n, c.withBack), c.text)
            << c.issue << " " << c.n;
    EXPECT_EQ(TLotIssueOne::GetKjResultByIssue("2024010", 1), "02 03 04 05 06");

    // This form has no spaces around the dash and the plus. The undrawn 2024010 lies inside the
    // range but adds no entry, not even an empty one.
    EXPECT_EQ(TLotIssue::GetIssueAndKjResult("2024007", "2024010"),
              "2024007-01 11 21 31 35+03 05,2024009-02 03 04 05 06+11 12");
    EXPECT_EQ(TLotIssue::GetIssueAndKjResult("2024010", "2024099"), "");
}

TEST_F(LotIssueTest, IssueInfoAndRanges) {
    TLotIssueInfo info;
    TLotIssue::GetLotIssueInfo("2024003", info, true);
    EXPECT_EQ(info.LotIssue, "2024003");
    EXPECT_EQ(info.EndTime, "2024-01-03 20:30:00");
    EXPECT_EQ(info.Result, "01 02 03 04 06");
    EXPECT_EQ(info.Result2, "01 02");
    EXPECT_EQ(info.Sale, 3000000000LL); // beyond 32 bits
    EXPECT_EQ(info.Count2, 5);
    EXPECT_EQ(info.Bonus2, 150000);
    EXPECT_EQ(info.Count3, 40);

    // The structure is filled with marker values beforehand, so the test can tell fields that a
    // call writes from fields it leaves alone.
    TLotIssueInfo kept;
    kept.Result2 = "keep";
    kept.Sale = 9;
    kept.Result = "x";
    kept.Bonus1 = 5;
    TLotIssue::GetLotIssueInfo("2024001", kept, false);
    EXPECT_EQ(kept.Result2, "keep"); // not asked for
    EXPECT_EQ(kept.Memo, "first");
    // An unknown issue still sets LotIssue and clears Result and Bonus1. Sale is not cleared: the
    // 300000000 below comes from the preceding call for 2024001, which had replaced the 9. Callers
    // that reuse a structure must expect such leftovers.
    TLotIssue::GetLotIssueInfo("2024099", kept, true);
    EXPECT_EQ(kept.LotIssue, "2024099");
    EXPECT_EQ(kept.Result, "");
    EXPECT_EQ(kept.Bonus1, 0);
    EXPECT_EQ(kept.Sale, 300000000); // kept from before

    TArrIssue list;
    // The list runs from newest to oldest and leaves out the undrawn 2024010, so four issues
    // remain of the five in the range.
    TLotIssue::GetSomeKjIssueBaseInfo("2024003", "2024010", list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].LotIssue, "2024009");
    EXPECT_EQ(list[0].Result2, "11 12");
    EXPECT_EQ(list[0].Bonus1, 12000000);
    EXPECT_EQ(list[3].LotIssue, "2024003");
    EXPECT_EQ(list[3].Memo, "");

    // The order of the two bounds sets the direction: a lower first bound gives ascending issues,
    // a higher one descending. The outer SELECT has no ORDER BY, so the order seen comes from the
    // generated statement. Its placeholders match the params filled by the same call, and the two
    // must be passed on together.
    for (auto [a, b, order] : {std::tuple{"2024003", "2024007", "2024003,2024005,2024007"},
                               std::tuple{"2024007", "2024003", "2024007,2024005,2024003"},
                               std::tuple{"2024009", "2024010", "2024009"}}) {
        TDbParams params;
        const std::string sql = TLotIssue::CreateIssueSql(a, b, &params);
        EXPECT_EQ(dm.GetSomeValStr("SELECT LotIssue FROM (" + sql + ")", params, ","), order);
    }
}

TEST_F(LotIssueTest, SinceAndTeams) {
    EXPECT_EQ(TLotIssue::GetSince(), 1000);
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_Issue SET since = 1203 WHERE LotIssue = '2024005'"));
    EXPECT_EQ(TLotIssue::GetSince(), 1203);

    // The rows are inserted with ItemID 2 before 1 to show that the result is sorted, and one
    // belongs to 2024009 to show that it is filtered out. Match information exists for 76 but not
    // for 77, so the second team must still appear, with IDs of 0.
    ASSERT_EQ(dm.ExecuteUpdate(std::vector<std::string>{
                  "INSERT INTO FL_Player VALUES ('2024010', 2, 77, 'Host B', 'Visit B')",
                  "INSERT INTO FL_Player VALUES ('2024010', 1, 76, 'Host A', 'Visit A')",
                  "INSERT INTO FL_Player VALUES ('2024009', 1, 75, 'Other', 'Other')",
                  "INSERT INTO FT_MatchInfo VALUES (76, 3, 501, 502)"}),
              4);
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams("2024010", teams);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].ItemID, 1);
    EXPECT_EQ(teams[0].MatchID, 76);
    EXPECT_EQ(teams[0].MatchType, 3);
    EXPECT_EQ(teams[0].HostTeam, "Host A");
    EXPECT_EQ(teams[0].VisitTeam, "Visit A");
    EXPECT_EQ(teams[0].HostTeamID, 501);
    EXPECT_EQ(teams[0].VisitTeamID, 502);
    EXPECT_EQ(teams[1].MatchID, 77);
    EXPECT_EQ(teams[1].HostTeamID, 0); // no match information
}

TEST_F(LotIssueTest, CodeCountsAndRecentBackNumbers) {
    // Counting looks at draws before the issue named. Two draws before 2024010 are 2024009 and
    // 2024007, which share no front number, so ten numbers get a count of 1.
    TCodeCounts counts;
    TLotIssue::GetCodeCountByIssue("2024010", 2, counts, TCodeZone::Front);
    EXPECT_EQ(counts, Misses<35>(0, {{{1, 11, 21, 31, 35, 2, 3, 4, 5, 6}, 1}}));
    // Asking for 100 draws uses the five there are. Back numbers share the 35-place array, so
    // places above 12 stay 0.
    TLotIssue::GetCodeCountByIssue("2024010", 100, counts, TCodeZone::Back);
    EXPECT_EQ(counts, Misses<35>(0, {{{1, 2, 3, 12}, 2}, {{5, 11}, 1}}));
    // With no earlier draw the array must come back zeroed, not with the counts of the call above.
    TLotIssue::GetCodeCountByIssue("2024001", 5, counts, TCodeZone::Front);
    EXPECT_EQ(counts, Misses<35>(0, {}));

    // Newest draw first: 11 12 from 2024009, then 03 05 from 2024007.
    EXPECT_EQ(TLotIssue::GetLatelyBlueBall("2024010", 2),
              (std::vector<std::uint8_t>{11, 12, 3, 5}));
    EXPECT_EQ(TLotIssue::GetLatelyBlueBall("2024003", 9), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(TLotIssue::GetLatelyBlueBall("2024001", 9).empty());
    EXPECT_TRUE(TLotIssue::GetLatelyBlueBall("2024010", 0).empty());

    // "0x" is not a number. The count must raise an error instead of skipping it and returning
    // counts that look complete.
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_Issue SET Result = '01 0x 03 04 05' "
                                 "WHERE LotIssue = '2024009'"));
    EXPECT_THROW(TLotIssue::GetCodeCountByIssue("2024010", 1, counts, TCodeZone::Front),
                 EConvertError);
}

TEST_F(LotIssueTest, HotCodeBands) {
    // Five draws before 2024010, 25 front numbers: avg = Round(25 / 35 * 10000) = 7143; hot
    // from Round(1.5 * 7143) = 10714 (half to even), warm from Round(0.5 * 7143) = 3572.
    struct Case {
        const char* name;
        // Both bounds are tenths of the average count, so 15 stands for 1.5 times.
        int lower, upper;
        const char* codes;
    } cases[] = {
        {"hot", 15, 10000, "01 02 03 04 05 06 35"},
        {"warm", 5, 15, "10 11 20 21 30 31 33"},
        {"cold", 0, 5, "07 08 09 12 13 14 15 16 17 18 19 22 23 24 25 26 27 28 29 32 34"},
    };
    // Counts are scaled by 10000 before comparing. A number drawn twice has 20000 and is hot, once
    // 10000 and is warm, never 0 and is cold. The bands meet without overlap: 7 + 7 + 21 = 35
    // numbers.
    for (const Case& c : cases) {
        EXPECT_EQ(TLotIssue::GetHotCode("2024010", 5, c.upper, c.lower), c.codes) << c.name;
        // No draw before the first issue: every band is empty.
        EXPECT_EQ(TLotIssue::GetHotCode("2024001", 5, c.upper, c.lower), "") << c.name;
    }
    // A long history with a wide band stays exact in 64 bits.
    TCodeCounts many;
    // The total is 35 * 3000 + 1 = 105001, so the average is 30000286 after scaling. 3001 gives
    // 30010000 and passes the lower bound of one average, while 3000 gives 30000000 and just
    // misses it. The upper bound, 10000 averages, is about 3 * 10^11.
    many.fill(3000);
    many[0] = 3001;
    EXPECT_EQ(TLotIssue::HotCodeOfCounts(many, 100000, 10), "01");
}

// The front start rank is Trunc(35 * 0.618) - 5 div 2 + 1 = 21 - 2 + 1 = 20. Ranks 20 and 21 are
// the last two numbers with count 0, 32 and 34, and ranks 22 to 24 are 10, 11 and 20. The result
// is then listed by number, not by rank.
TEST_F(LotIssueTest, GoldenSection) {
    // Front, windows "1": sums are the counts; ranks 20 .. 24 by ascending count, lower
    // numbers first among equals (21 numbers with count 0, then 10 11 20 21 30 31 33).
    EXPECT_EQ(TLotIssue::GetGoldenHotCodeR("2024010", 5, 35, 5, "1"), "10 11 20 32 34");

    // Back counts before 2024010: 01 02 03 12 twice, 05 11 once. Window 3 adds both
    // neighbours, wrapping 12 <-> 01: sums 6 6 4 3 1 1 0 0 0 1 3 5. Ascending ranks:
    // 7 8 9 | 5 6 10 | 4 11 | 3 | 12 | 1 2. start = Trunc(12 * 0.618) - select div 2 + 1.
    struct Case {
        const char* name;
        int select;
        const char* windows;
        const char* codes;
    } cases[] = {
        {"ranks 7-9", 3, "3", "03 04 11"},
        {"ranks 4-11 cross the wrap", 8, "3", "01 03 04 05 06 10 11 12"},
        {"ranks 2-13, 13 is outside the zone", 12, "3", "01 02 03 04 05 06 08 09 10 11 12"},
        {"ranks -7-22, outside ranks select nothing", 30, "3",
         "01 02 03 04 05 06 07 08 09 10 11 12"},
        {"union of two windows", 2, "1, 3,", "04 05 11"},
        {"no windows", 3, "", ""},
    };
    // For select 3 the start is 7 - 1 + 1 = 7, and ranks 7 to 9 are 4, 11 and 3. In the union case
    // ranks 7 and 8 are taken for each window: 5 and 11 for window 1, 4 and 11 for window 3. The
    // shared 11 appears once, and the space and trailing comma in the window list do no harm.
    for (const Case& c : cases)
        EXPECT_EQ(TLotIssue::GetGoldenHotCodeB("2024010", 5, 12, c.select, c.windows), c.codes)
            << c.name;

    // Windows wider than the zone go round it whole turns at a time.
    TCodeCounts counts{};
    // In a zone of three with counts 1, 5, 0, window 7 reaches three places to each side, which
    // adds two whole turns of 6. The sums become 13, 17 and 12, so the ranking is the same as with
    // window 1.
    counts[0] = 1;
    counts[1] = 5;
    EXPECT_EQ(TLotIssue::GoldenHotCode(counts, 3, 3, 1, "7"),
              TLotIssue::GoldenHotCode(counts, 3, 3, 1, "1"));
    EXPECT_EQ(TLotIssue::GoldenHotCode(counts, 3, 0, 1, "1"), "");
    EXPECT_THROW(TLotIssue::GoldenHotCode(counts, 3, 3, 1, "x"), EConvertError);

    const std::int64_t values[] = {4, 2, 9, 2};
    EXPECT_EQ(TLotIssue::GetMinValID(values), 2);
}

// A miss count is the number of draws since a number last came up. MissSumR adds the counts the
// drawn front numbers had in the row before: for 2024007, 01 had 1, 11 21 31 had 3 each and 35 had
// 0, together 10. MissSumRB adds the back numbers 03 and 05 with 0 and 3, giving 13. InheritNumR
// is 1 there because 35 was also drawn in 2024005.
TEST_F(LotIssueTest, MissCountsAndStatisticsRowsByHand) {
    const std::vector<TKJStatRow> expected = {
        {"2024001", 0, 0, 0, 0, Misses<35>(1, {{{1, 2, 3, 4, 5}, 0}}),
         Misses<12>(1, {{{1, 2}, 0}})},
        {"2024003", 1, 1, 4, 5, Misses<35>(2, {{{1, 2, 3, 4, 6}, 0}, {{5}, 1}}),
         Misses<12>(2, {{{1, 2}, 0}})},
        {"2024005", 10, 14, 0, 0,
         Misses<35>(3, {{{10, 20, 30, 33, 35}, 0}, {{1, 2, 3, 4, 6}, 1}, {{5}, 2}}),
         Misses<12>(3, {{{3, 12}, 0}, {{1, 2}, 1}})},
        {"2024007", 10, 13, 1, 1,
         Misses<35>(4,
                    {{{1, 11, 21, 31, 35}, 0}, {{10, 20, 30, 33}, 1}, {{2, 3, 4, 6}, 2}, {{5}, 3}}),
         Misses<12>(4, {{{3, 5}, 0}, {{12}, 1}, {{1, 2}, 2}})},
        {"2024009", 11, 16, 0, 0,
         Misses<35>(5, {{{2, 3, 4, 5, 6}, 0}, {{1, 11, 21, 31, 35}, 1}, {{10, 20, 30, 33}, 2}}),
         Misses<12>(5, {{{11, 12}, 0}, {{3, 5}, 1}, {{1, 2}, 3}})},
    };
    EXPECT_EQ(FullRebuild(), expected);

    TMissR r;
    TMissB b;
    // Empty bounds cover the whole history. An upper issue that does not exist, such as 2024006
    // below, stops at the draw before it.
    TLotIssue::CalcMissCount(r, b, "", "");
    EXPECT_EQ(r, expected[4].MissR);
    EXPECT_EQ(b, expected[4].MissB);
    TLotIssue::CalcMissCount(r, b, "2024006", "");
    EXPECT_EQ(r, expected[2].MissR);
    // With a lower bound, counting starts at 2024005 as if nothing came before. Numbers absent
    // from both draws get 2, not 4.
    TLotIssue::CalcMissCount(r, b, "2024007", "2024005");
    EXPECT_EQ(r, Misses<35>(2, {{{1, 11, 21, 31, 35}, 0}, {{10, 20, 30, 33}, 1}}));

    // The miss state going into an issue is the row of the issue before it.
    EXPECT_TRUE(TLotIssue::GetMissCount(r, b, false, "2024010"));
    EXPECT_EQ(r, expected[4].MissR);
    EXPECT_EQ(b, expected[4].MissB);
    EXPECT_TRUE(TLotIssue::GetMissCount(r, b, false, "2024004"));
    EXPECT_EQ(r, expected[1].MissR);
    // Without an earlier row the function returns false and also zeroes both arrays, so values
    // from the previous call cannot pass for a result.
    EXPECT_FALSE(TLotIssue::GetMissCount(r, b, true, "2024001"));
    EXPECT_EQ(r, Misses<35>(0, {}));
    EXPECT_EQ(b, Misses<12>(0, {}));
    // The row before the issue after the undrawn one does not exist.
    EXPECT_FALSE(TLotIssue::GetMissCount(r, b, true, "2024011"));
}

// Each case starts from a complete statistics table, disturbs it, and expects the incremental run
// to match a rebuild. A missing row is not the sole sign of stale data: adding 2024004 with number
// 05 changes MissR5 of the existing 2024005 row from 2 to 1, and correcting 2024003 affects later
// rows although none is missing.
TEST_F(LotIssueTest, IncrementalStatisticsEqualAFullRebuild) {
    struct Case {
        const char* name;
        std::vector<std::string> change;
    } cases[] = {
        {"nothing there yet", {"DELETE FROM FL_KJStat"}},
        {"a middle row missing", {"DELETE FROM FL_KJStat WHERE LotIssue = '2024005'"}},
        {"the last rows missing", {"DELETE FROM FL_KJStat WHERE LotIssue >= '2024007'"}},
        {"an older draw added later",
         {"INSERT INTO FL_Issue (LotIssue, Result, Result2) VALUES "
          "('2024004', '05 06 07 08 09', '03 04')"}},
        {"the oldest draw added later",
         {"INSERT INTO FL_Issue (LotIssue, Result, Result2) VALUES "
          "('2023999', '31 32 33 34 35', '11 12')"}},
        {"a new draw and a hole",
         {"DELETE FROM FL_KJStat WHERE LotIssue = '2024003'",
          "UPDATE FL_Issue SET Result = '07 08 09 10 11', Result2 = '01 12' "
          "WHERE LotIssue = '2024010'"}},
        {"a draw corrected",
         {"UPDATE FL_Issue SET Result = '01 02 03 04 07' "
          "WHERE LotIssue = '2024003'"}},
        {"a draw deleted with its row",
         {"DELETE FROM FL_Issue WHERE LotIssue = '2024005'",
          "DELETE FROM FL_KJStat WHERE LotIssue = '2024005'"}},
        {"a draw deleted, its row left", {"DELETE FROM FL_Issue WHERE LotIssue = '2024003'"}},
        {"a damaged row", {"UPDATE FL_KJStat SET MissR7 = NULL WHERE LotIssue = '2024007'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables are emptied so that each case starts from the same rows and the script can
        // insert its issues again without meeting existing ones.
        Db().Exec("DELETE FROM FL_Issue; DELETE FROM FL_KJStat; DELETE FROM FL_MediaCommend");
        LoadFixture("draws_small.sql");
        TLotIssue::KJAutoStat(true);
        // Each statement has to succeed. If one failed silently, the case would compare
        // undisturbed data and pass without testing anything.
        ASSERT_EQ(dm.ExecuteUpdate(c.change), static_cast<int>(c.change.size()));
        TLotIssue::KJAutoStat(false);
        // This copy must be taken before the next line, because FullRebuild overwrites the table.
        const std::vector<TKJStatRow> incremental = StoredRows();
        EXPECT_EQ(incremental, FullRebuild());
    }
    // The undrawn issue never gets a row.
    EXPECT_EQ(Count("SELECT count(*) FROM FL_KJStat WHERE LotIssue = '2024010'"), 0);
}

// The first pass fills what is NULL or missing. MatchNum is then set to 0 everywhere, so no NULL
// is left to mark work, and the 7 below shows that ReStatAll recomputes filled rows too. Two of
// the five rows go back to NULL, as they have no countable match.
TEST_F(LotIssueTest, ReStatRunsBothPasses) {
    TLotIssue::ReStatNull();
    EXPECT_EQ(Count("SELECT count(*) FROM FL_KJStat"), 5);
    EXPECT_EQ(Count("SELECT count(*) FROM FL_MediaCommend WHERE MatchNum IS NOT NULL"), 3);
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum = 0"));
    TLotIssue::ReStatAll();
    EXPECT_EQ(Count("SELECT MatchNum FROM FL_MediaCommend WHERE MediaName = 'A' "
                    "AND LotIssue = '2024009'"),
              7);
    EXPECT_EQ(Count("SELECT count(*) FROM FL_MediaCommend WHERE MatchNum IS NULL"), 2);
}

} // namespace
} // namespace numsieve
