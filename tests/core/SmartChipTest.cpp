/*
 * Checks two ways of picking numbers from earlier draws. For the back numbers 1 to 12, kill rules
 * add points to a score table, in which number n sits at index n - 1, and the numbers whose score
 * stays within a limit are kept. For the front numbers, the previous draw is laid on a spiral grid
 * and whole rows and columns are taken. Both are tested first on given values, then through a
 * small draw history in the database.
 */
#include "core/SmartChip.h"
#include "DrawDbSupport.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// A rule adds one point to each number it hits and leaves the others at 0. Distance 3 from 5 hits
// 2 and 8, remainder 3 of 7 hits 3 and 10, and an unknown kind changes nothing.
TEST(SmartChip, KillKinds) {
    struct Case {
        const char* name;
        int kind, p1, p2;
        TBlueScores scores;
    } cases[] = {
        {"odd", 1, 0, 0, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"even", 2, 0, 0, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"prime, 1 counted", 3, 0, 0, {1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0}},
        {"not prime", 4, 0, 0, {0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}},
        {"above 8", 5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"below 9", 6, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"distance 3 from 5", 7, 5, 3, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"distance 0", 7, 5, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"remainder 3 of 7", 8, 3, 0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"area 3", 9, 3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"unknown kind", 10, 0, 0, {}},
    };
    for (const Case& c : cases) {
        TBlueScores s;
        TSmartChip::InitCodeCount(s);
        TSmartChip::KillSomeCode(s, c.kind, c.p1, c.p2);
        EXPECT_EQ(s, c.scores) << c.name;
    }
    // Each area holds four numbers, so 4 closes the first and 5 opens the second.
    EXPECT_EQ(TSmartChip::GetBlueCodeFourAreaID(4), 1);
    EXPECT_EQ(TSmartChip::GetBlueCodeFourAreaID(5), 2);
    EXPECT_EQ(TSmartChip::GetBlueCodeFourAreaID(12), 3);
}

TEST(SmartChip, KillScoresOfRecentTrends) {
    // 03 07 (newest), 05 09, 11 12: odd, prime and small numbers killed, 7 at distance 4 from
    // 3, 3 and 10 by remainder 3, area 1.
    const std::uint8_t recent[] = {3, 7, 5, 9, 11, 12};
    TBlueScores s;
    TSmartChip::KillByRecent(recent, s);
    EXPECT_EQ(s, (TBlueScores{4, 3, 5, 2, 3, 1, 4, 1, 1, 1, 2, 0}));
    EXPECT_EQ(TSmartChip::ChipBOfScores(s, 0), "12");
    EXPECT_EQ(TSmartChip::ChipBOfScores(s, 1), "06 08 09 10 12");
    // A negative limit works like 0. Compared as it stands, -3 would drop even 12, whose score is
    // 0.
    EXPECT_EQ(TSmartChip::ChipBOfScores(s, -3), "12");
    // No recent numbers: no trend, no kill.
    TSmartChip::KillByRecent({}, s);
    EXPECT_EQ(s, TBlueScores{});
    EXPECT_EQ(TSmartChip::ChipBOfScores(s, 0), "01 02 03 04 05 06 07 08 09 10 11 12");
}

// A row or column is taken whole once it holds at least two of the drawn numbers. For 02 03 04 05
// 06, column 4 holds just the 4 and is left out, while columns 3 and 5 hold two each. Back numbers
// 11 and 12 both lie in column 2 and bring it in when they are counted.
TEST(SmartChip, SpiralGridOfTheDraw) {
    // The 6 x 6 spiral: rows 31-35 | 30 13-17 | 29 12 3 4 5 18 | 28 11 2 1 6 19 |
    // 27 10 9 8 7 20 | 26 25 24 23 22 21.
    struct Case {
        const char* name;
        const char* draw;
        bool includeBack;
        const char* codes;
    } cases[] = {
        {"five in one row", "03 04 05 12 18 + 01 02", false, "03 04 05 12 18 29"},
        {"rows 3, 4 and columns 3, 5", "02 03 04 05 06 + 11 12", false,
         "01 02 03 04 05 06 07 09 11 12 14 16 18 19 22 24 28 29 33 35"},
        {"back numbers add column 2", "02 03 04 05 06 + 11 12", true,
         "01 02 03 04 05 06 07 09 10 11 12 13 14 16 18 19 22 24 25 28 29 32 33 35"},
        {"one per row and column", "01 03 07 13 31 + 04 09", false, ""},
        {"no draw", "", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSmartChip::ScrewChipOfDraw(c.draw, c.includeBack), c.codes) << c.name;
}

class SmartChipDb : public test::TDrawDbTest {
protected:
    void SetUp() override {
        TDrawDbTest::SetUp();
        LoadFixture("draws_small.sql");
    }
};

TEST_F(SmartChipDb, ChoicesFromTheHistory) {
    // Before 2024010: 11 12, 03 05, 03 12. Odd 4 > 3 kills odd, primes 4 > 3 kill primes,
    // big 3 is not more than half: 1-8 killed; |c - 11| = 1 kills 10 and 12, 11 mod 7 = 4
    // kills 4 and 11, area 3 kills 9-12.
    TBlueScores s;
    TSmartChip::CommKillBlueBall("2024010", 3, s);
    EXPECT_EQ(s, (TBlueScores{3, 2, 3, 2, 3, 1, 3, 1, 2, 2, 4, 2}));
    EXPECT_EQ(TSmartChip::CommChipB("2024010", 3, 1), "06 08");
    // Nothing before the first draw: every number stays.
    EXPECT_EQ(TSmartChip::CommChipB("2024001", 3, 0), "01 02 03 04 05 06 07 08 09 10 11 12");
    EXPECT_EQ(TSmartChip::CommChipB("2024010", 0, 0), "01 02 03 04 05 06 07 08 09 10 11 12");

    // These are the same twenty numbers as in the second grid case above, now reached through the
    // issue before the one asked for.
    EXPECT_EQ(TSmartChip::ScrewChipR("2024010", false),
              "01 02 03 04 05 06 07 09 11 12 14 16 18 19 22 24 28 29 33 35");
    EXPECT_EQ(TSmartChip::ScrewChipR("2024001", true), "");
    // The row before is undrawn: no previous draw either.
    ASSERT_TRUE(dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES ('2024011')"));
    EXPECT_EQ(TSmartChip::ScrewChipR("2024011", true), "");
}

} // namespace
} // namespace numsieve
