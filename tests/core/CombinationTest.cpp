#include "core/AChipFunc.h"
#include "core/Combination.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// Code texts "01" .. "0n", one per line after a leading break.
std::string Codes(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "\r\n" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return s;
}

std::vector<std::string> Lines(const TCombination& c) {
    std::vector<std::string> out;
    c.SaveToStrs(out);
    return out;
}

TEST(Combination, AllCombinationsInLexicographicOrder) {
    TCombination c(7, 0, 5);
    c.SetChipFS(Codes(7));
    c.GenerateCombination(0);
    auto lines = Lines(c);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "01 02 03 04 05");
    EXPECT_EQ(lines.back(), "03 04 05 06 07");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1], lines[i]);

    TCombination none(4, 0, 5);
    none.GenerateCombination(0);
    EXPECT_EQ(none.Count(), 0);

    // The full front zone: C(35,5) rows, the first and last as expected.
    TCombination full(35, 0, 5);
    full.GenerateCombination(7); // any other mode value: all combinations
    ASSERT_EQ(full.Count(), 324632);
    EXPECT_EQ(full.Row(0)[0], 1);
    EXPECT_EQ(full.Row(324631)[0], 31);
    EXPECT_EQ(full.Row(324631)[4], 35);
}

TEST(Combination, DisabledItemsAndSuffix) {
    TCombination c(7, 0, 5);
    c.SetChipFS(Codes(7));
    c.Enabled()[3] = 0;
    c.Suffix() = " + 01 02";
    c.GenerateCombination(0);
    auto lines = Lines(c);
    ASSERT_EQ(lines.size(), 6u); // C(6,5)
    EXPECT_EQ(lines[0], "01 02 04 05 06 + 01 02");
    for (const auto& l : lines) EXPECT_EQ(l.find("03"), std::string::npos);
    c.Enable(0, 99); // out-of-range ends ignored
    c.GenerateCombination(0);
    EXPECT_EQ(c.Count(), 21);
}

TEST(Combination, PerPositionBoundsWithAndWithoutRepeat) {
    TCombination c(4, 0, 2);
    c.SetChipFS(Codes(4));
    c.LowerBounds() = {1, 1};
    c.UpperBounds() = {2, 4};
    c.GenerateCombination(1);
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"01 02", "01 03", "01 04", "02 03", "02 04"}));

    // With repeat, positions need not increase and items repeat: 2 x 4 rows, more than C(4,2).
    c.Repeat() = true;
    c.GenerateCombination(1);
    auto lines = Lines(c);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "01 01");
    EXPECT_EQ(lines[4], "02 01");
    c.ResetAllBound();
    c.GenerateCombination(1);
    EXPECT_EQ(c.Count(), 16);
}

TEST(Combination, BankerRangeAndBankerSets) {
    TCombination c(7, 2, 5);
    c.SetChipFS(Codes(7));
    ASSERT_TRUE(c.SetDanVal("01 02"));
    c.SetDanBound(2, 2);
    c.GenerateCombination(2);
    auto lines = Lines(c);
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& l : lines) EXPECT_EQ(l.rfind("01 02 ", 0), 0u) << l;
    c.SetDanBound(0, 0);
    c.GenerateCombination(2);
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"03 04 05 06 07"}));
    EXPECT_FALSE(c.SetDanVal("01 09"));

    TCombination s(7, 0, 5);
    s.SetChipFS(Codes(7));
    ASSERT_TRUE(s.SetDanSet("01 02:1-1;03:0-0"));
    s.GenerateCombination(3);
    // Exactly one of 01, 02 and never 03: the other four of 04..07 fill the row.
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"01 04 05 06 07", "02 04 05 06 07"}));
    ASSERT_EQ(s.DanSets().size(), 2u);
    EXPECT_EQ(s.DanSets()[0].Count, 2);
    EXPECT_EQ(s.DanSets()[1].Max, 0);

    EXPECT_FALSE(s.SetDanSet("01 09:1-1;03:0-0"));
    EXPECT_EQ(s.DanSets().size(), 1u); // later items are not read
    // An item without ":" is an empty set that every row meets.
    ASSERT_TRUE(s.SetDanSet("01 02 03"));
    s.GenerateCombination(3);
    EXPECT_EQ(s.Count(), 21);
    EXPECT_THROW(s.SetDanSet("01:x-1"), EConvertError);
}

TEST(Combination, SaveToBinChipUsesTheLayoutBack) {
    TCombination c(7, 0, 5);
    c.SetChipFS(Codes(7));
    TBinChipF layout;
    TAChipFunc::ChipStr2Bin("01 02 03 + 01 02", layout);
    c.SetBinChipFs(layout);
    c.GenerateCombination(0);
    TArrBinChipF bets;
    ASSERT_EQ(c.SaveToBinChip(bets), 21);
    EXPECT_EQ(TAChipFunc::ChipBin2Str(bets[0]), "01 02 03 04 05 + 01 02");
    EXPECT_EQ(TAChipFunc::ChipBin2Str(bets[20]), "03 04 05 06 07 + 01 02");
    EXPECT_EQ(TCombination::TotalListCount(35, 5, 0), 324632);
}

} // namespace
} // namespace numsieve
