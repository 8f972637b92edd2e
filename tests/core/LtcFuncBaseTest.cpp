/*
 * Checks the number grids, the row and column statistics taken on them, the text parsers that fill
 * sets and masks, and the comparisons of a bet with such sets. Bets are written as text and turned
 * into seven bytes, five front and two back, while grids and statistics are flattened back to text
 * so that one string shows a whole result. Grids, sets and records are reused from call to call,
 * so the expectations also show that each call replaces what the previous one left.
 */
#include "core/LtcFuncBase.h"
#include "core/AChipFunc.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// A bet text without a back part leaves the back bytes at 0, which the functions below treat as
// empty.
TBinChipD Bet(const char* text) {
    TBinChipD d;
    TAChipFunc::ChipStr2BinD(text, d);
    return d;
}

std::string Rows(const TArrByteArrChip& grid) {
    std::string s;
    for (const auto& row : grid) {
        if (!s.empty()) s += " / ";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) s += ' ';
            s += std::to_string(row[i]);
        }
    }
    return s;
}

// Digits are joined without separators, which stays readable only while each count is below 10.
std::string Stat(const TCodeRangeStat& st) {
    std::string s;
    for (auto b : st) s += std::to_string(b);
    return s;
}

TEST(LtcFuncBase, Grids) {
    TArrByteArrChip grid;
    // The side is the smallest whose square holds all the numbers: 35 needs 6, and the one spare
    // cell is 0. Number 1 sits at row 4, column 4, and the rest wind outwards from it.
    TLtcFuncBase::CreateCodeScrewRange(1, 35, grid);
    EXPECT_EQ(Rows(grid), "31 32 33 34 35 0 / 30 13 14 15 16 17 / 29 12 3 4 5 18 / "
                          "28 11 2 1 6 19 / 27 10 9 8 7 20 / 26 25 24 23 22 21");
    TLtcFuncBase::CreateCodeRange(1, 12, grid);
    EXPECT_EQ(Rows(grid), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 0 0 0 0");
    TLtcFuncBase::CreateCodeScrewRange(1, 12, grid);
    EXPECT_EQ(Rows(grid), "0 0 0 0 / 12 3 4 5 / 11 2 1 6 / 10 9 8 7");
    // More than 64 numbers: the spiral table is all there is.
    TLtcFuncBase::CreateCodeScrewRange(1, 100, grid);
    ASSERT_EQ(grid.size(), 8u);
    EXPECT_EQ(Rows({grid[0]}), "57 58 59 60 61 62 63 64");
    TLtcFuncBase::CreateCodeRange(5, 4, grid);
    EXPECT_TRUE(grid.empty());
    EXPECT_EQ(TLtcFuncBase::GridSide(1, 36), 6);
    EXPECT_EQ(TLtcFuncBase::GridSide(1, 37), 7);

    TLtcFuncBase::CreateCodeScrewRange(1, 35, grid);
    int col = -1, row = -1;
    // The column comes before the row in the output arguments, and both are zero-based. Number 1
    // lies on the diagonal, so this case alone would not reveal a swap.
    EXPECT_TRUE(TLtcFuncBase::GetCodeRangeRowColID(1, grid, col, row));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 3);
    EXPECT_FALSE(TLtcFuncBase::GetCodeRangeRowColID(36, grid, col, row));
    EXPECT_FALSE(TLtcFuncBase::GetCodeRangeRowColID(0, grid, col, row)); // not the empty cell
}

TEST(LtcFuncBase, RowColumnStatistics) {
    TCodeRangeStat st;
    const TBinChipD d = Bet("01 02 08 15 35 + 01 02");
    // With width 6, number n falls in row (n - 1) / 6 + 1 and column (n - 1) % 6 + 1, so 08 is row
    // 2, column 2 and 35 is row 6, column 5. The flag false leaves out the back numbers.
    TLtcFuncBase::CodeRangeStat(d, 6, false, st);
    // empty rows, rows 1-6, empty columns, columns 1-6
    EXPECT_EQ(Stat(st), "2"
                        "211001"
                        "2"
                        "121010");
    EXPECT_EQ(TLtcFuncBase::GetScrewHotLine(st), "R1C2");
    // Back numbers 01 and 02 now count as well: row 1 rises from 2 to 4, and columns 1 and 2 by
    // one each.
    TLtcFuncBase::CodeRangeStat(d, 6, true, st);
    EXPECT_EQ(Stat(st), "2"
                        "411001"
                        "2"
                        "231010");
    // Width 0 gives no grid, so all 14 entries are zero, the empty-line counts included.
    TLtcFuncBase::CodeRangeStat(d, 0, false, st);
    EXPECT_EQ(Stat(st), "00000000000000");

    // An empty byte marks nothing.
    const TBinChipD holes = {0, 2, 8, 15, 35, 0, 0};
    TLtcFuncBase::CodeRangeStat(holes, 6, true, st);
    EXPECT_EQ(Stat(st), "2"
                        "111001"
                        "3"
                        "021010");
    EXPECT_EQ(TLtcFuncBase::GetBlankRowCount(holes, 6, true), 2);
    EXPECT_EQ(TLtcFuncBase::GetBlankColCount(holes, 6, true), 3);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(holes, "R1", true, 6), 1);

    EXPECT_EQ(TLtcFuncBase::GetBlankRowCount(d, 6, false), 2);
    EXPECT_EQ(TLtcFuncBase::GetBlankColCount(d, 6, false), 2);
    EXPECT_EQ(TLtcFuncBase::GetBlankRowCount(d, 0, false), 0);
    EXPECT_EQ(TLtcFuncBase::GetBlankRowCount(Bet("01 02 03 04 30"), 5, false), 4); // 30 off 5x5
    // A number in both the named row and the named column counts once: 01 and 02 lie in row 1, 02
    // and 08 in column 2, which makes 3. A trailing R without a number is ignored, and lines
    // outside the grid add nothing.
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(d, "R1C2", false, 6), 3);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(d, "R1C2R", false, 6), 3);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(d, "R7C9", false, 6), 0);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(d, "R1", false, 0), 0);

    // The grid forms on the row-by-row grid agree with the width forms.
    TArrByteArrChip grid;
    TLtcFuncBase::CreateCodeRange(1, 35, grid);
    // Unlike the width form, the grid form leaves both empty-line entries at 0 even though two
    // rows and two columns are empty; GetBlankRowCount and GetBlankColCount supply those figures.
    TLtcFuncBase::CodeRangeStat(d, grid, false, st);
    EXPECT_EQ(Stat(st), "0"
                        "211001"
                        "0"
                        "121010");
    EXPECT_EQ(TLtcFuncBase::GetBlankRowCount(d, grid, false), 2);
    EXPECT_EQ(TLtcFuncBase::GetBlankColCount(d, grid, false), 2);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(d, "R1C2", false, grid), 3);
    EXPECT_EQ(TLtcFuncBase::GetRangeCodeCount(holes, "R1C1", true, grid), 1);

    // The spiral: 01 and 02 share row 4, 01 08 15 share column 4.
    TLtcFuncBase::CreateCodeScrewRange(1, 35, grid);
    TLtcFuncBase::CodeRangeStat(d, grid, false, st);
    EXPECT_EQ(Stat(st), "0"
                        "110210"
                        "0"
                        "001310");
    EXPECT_EQ(TLtcFuncBase::GetScrewHotLine(st), "R4C4");
    // The hot codes are all numbers of row 4 and column 4 in ascending order, with 01, where the
    // two lines cross, listed once.
    EXPECT_EQ(TLtcFuncBase::GetScrewHotCode(grid, st), "01 02 04 06 08 11 15 19 23 28 34");
}

TEST(LtcFuncBase, SetParsers) {
    TByteSetRec rec;
    // Values are split into bands of 200: 205 is band 1, position 5, and 999 is band 4, position
    // 199.
    TLtcFuncBase::ByteStr2SetRec("5,205,999", 0, rec, ',');
    EXPECT_TRUE(rec[0][5]);
    EXPECT_TRUE(rec[1][5]);
    EXPECT_TRUE(rec[4][199]);
    EXPECT_EQ(rec[0].count() + rec[1].count() + rec[4].count(), 3u);
    EXPECT_TRUE(TLtcFuncBase::IsShotValSet(205, rec));
    EXPECT_FALSE(TLtcFuncBase::IsShotValSet(206, rec));
    EXPECT_FALSE(TLtcFuncBase::IsShotValSet(1005, rec));
    EXPECT_FALSE(TLtcFuncBase::IsShotValSet(-1, rec));
    // -3 + 100 would be 97, so the empty first band shows that a negative item is dropped before
    // the shift is added.
    TLtcFuncBase::ByteStr2SetRec("1000, -3, 199", 100, rec, ',');
    EXPECT_EQ(rec[0].count(), 0u); // 199 + 100 is beyond the band

    TByteSet set;
    // Blank items are skipped, and numbers that do not fit a byte are dropped silently. The shift
    // counts too: 7 + 250 is 257 and disappears.
    TLtcFuncBase::ByteStr2Set(" 3, ,7,300,-1 ", 0, set, ',');
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(set), "3,7");
    TLtcFuncBase::ByteStr2Set("3 7", 250, set, ' ');
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(set), "253");
    TLtcFuncBase::Str2CodeSumSet("", set);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(set), "");
    // Text that is not a number throws instead of being skipped, and so does a number too large
    // for an int.
    for (const char* bad : {"1,x", "1,2a", "+", "99999999999"})
        EXPECT_THROW(TLtcFuncBase::Str2CodeSumSet(bad, set), EConvertError) << bad;
    EXPECT_THROW(TLtcFuncBase::ByteStr2SetRec("5,b", 0, rec, ','), EConvertError);

    EXPECT_EQ(TLtcFuncBase::GetValBoundList(3, 6, ","), "3,4,5,6");
    EXPECT_EQ(TLtcFuncBase::GetValBoundList(-1, 1, " "), "-1 0 1");
    EXPECT_EQ(TLtcFuncBase::GetValBoundList(5, 4, ","), "");

    TPosByteSets pos;
    // Commas separate positions and blanks separate the numbers within one. An empty item keeps
    // its place, so 04 lands in position 3, and positions past the end of the text become empty
    // sets.
    TLtcFuncBase::BitCodeStr2Set("01 02,03,,04", pos);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(pos[0]), "1,2");
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(pos[1]), "3");
    EXPECT_EQ(pos[2].count(), 0u);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(pos[3]), "4");
    EXPECT_EQ(pos[6].count(), 0u);
    EXPECT_THROW(TLtcFuncBase::BitCodeStr2Set("01,0x", pos), EConvertError);

    TArrCodeGradeSet grades;
    // The empty middle item still takes an entry, with grade 0 and no codes, so entry indexes
    // match item positions.
    TLtcFuncBase::GetCodeGradeSet("3=01 05,,1=10", grades);
    ASSERT_EQ(grades.size(), 3u);
    EXPECT_EQ(grades[0].Grade, 3);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(grades[0].Codes), "1,5");
    EXPECT_EQ(grades[1].Grade, 0);
    EXPECT_EQ(grades[1].Codes.count(), 0u);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(grades[2].Codes), "10");
    // Text with no grade before an equals sign yields an empty list, not an error.
    for (const char* none : {"", "5", "=5", "abc"}) {
        TLtcFuncBase::GetCodeGradeSet(none, grades);
        EXPECT_TRUE(grades.empty()) << none;
    }
    for (const char* bad : {"1=01,x", "a=01", "1=0x", "300=01"})
        EXPECT_THROW(TLtcFuncBase::GetCodeGradeSet(bad, grades), EConvertError) << bad;
}

TEST(LtcFuncBase, MasksAndCounts) {
    TPosMask mask;
    EXPECT_EQ(TLtcFuncBase::SelectStr2Arr("YYYYYYY", mask), 7);
    // A shorter text leaves no stale positions.
    EXPECT_EQ(TLtcFuncBase::SelectStr2Arr("YnY", mask), 2);
    EXPECT_EQ(mask, (TPosMask{true, false, true, false, false, false, false}));
    // Only a capital Y selects, and text beyond the seventh character is ignored, so nine
    // characters give 6.
    EXPECT_EQ(TLtcFuncBase::SelectStr2Arr("yYYYYYYYY", mask), 6);
    EXPECT_FALSE(mask[0]);

    std::array<int, 60> counts;
    // Index n - 1 counts the bets whose front zone holds n. The back 01 of the first bet and the
    // back 12 of the second add nothing.
    TLtcFuncBase::StatCodeCount({" 01 02 03 04 05 + 01 02", "01 35 + 12", "", "03"}, counts);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[34], 1);
    EXPECT_EQ(counts[11], 0);
}

TEST(LtcFuncBase, BetsAgainstSets) {
    const TBinChipD d = Bet("01 05 10 20 35 + 03 12");
    TPosByteSets pos;
    TLtcFuncBase::BitCodeStr2Set("01 02,05,11,20,35,03,11", pos);
    // Five positions match; 10 misses the set holding 11, and 12 misses the last one. IsRangelock
    // needs every filled position to match.
    EXPECT_EQ(TLtcFuncBase::GetPosHits(d, pos), 5);
    EXPECT_FALSE(TLtcFuncBase::IsRangelock(d, pos));
    TLtcFuncBase::BitCodeStr2Set("01,05,10,20,35,03,12", pos);
    EXPECT_TRUE(TLtcFuncBase::IsRangelock(d, pos));
    EXPECT_TRUE(TLtcFuncBase::IsRangelock(Bet("01 05 10 20 35"), pos)); // empty bytes pass

    std::vector<TByteSet> groups(3);
    TLtcFuncBase::ByteStr2Set("1 5", 0, groups[0], ' ');
    TLtcFuncBase::ByteStr2Set("5 20", 0, groups[1], ' ');
    TLtcFuncBase::ByteStr2Set("35", 0, groups[2], ' ');
    TByteSet hit;
    // The result is the number of groups hit, not of matching numbers, and hit receives their
    // one-based indexes.
    EXPECT_EQ(TLtcFuncBase::GetCodeGroupCount(d, groups, hit), 3);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(hit), "1,2,3");

    // Both limits are inclusive: 05, 10, 03 and 12 lie in 3 to 12, and the front mask leaves only
    // 05 and 10.
    EXPECT_EQ(TLtcFuncBase::SectionCodeD(d, 3, kMaskAll, 12), 4);
    EXPECT_EQ(TLtcFuncBase::SectionCodeD(d, 3, kMaskFront, 12), 2);
    TCodeSet40 rem;
    rem.set(0);
    // 05, 10, 20 and 35 leave remainder 0 when divided by 5. With the flag true a remainder counts
    // once however many numbers share it, so 4 becomes 1.
    EXPECT_EQ(TLtcFuncBase::ModCountD(d, 5, false, kMaskAll, rem), 4);
    EXPECT_EQ(TLtcFuncBase::ModCountD(d, 5, true, kMaskAll, rem), 1);
    EXPECT_TRUE(rem[0]); // the caller's set is not touched

    TByteSet sums;
    // The mask picks 01, 05 and 03, whose pair sums are 6, 4 and 8. Their differences are 4, 2 and
    // 2, and the set keeps the repeated 2 once.
    TLtcFuncBase::GetSum2Set(d, TPosMask{true, true, false, false, false, true, false}, sums);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(sums), "4,6,8");
    TLtcFuncBase::GetSub2Set(d, TPosMask{true, true, false, false, false, true, false}, sums);
    EXPECT_EQ(TLtcFuncBase::CodeSumSet2Str(sums), "2,4");

    const TBinChipD e = Bet("02 06 11 21 34 + 05 07");
    // Position by position, the front numbers of e are one above those of d in four places and one
    // below in the fifth, while no position holds equal numbers.
    EXPECT_EQ(TLtcFuncBase::GetSameBitBinShot(d, e, 1), 1);
    EXPECT_EQ(TLtcFuncBase::GetSameBitBinShot(d, e, 2), 4);
    EXPECT_EQ(TLtcFuncBase::GetSameBitBinShot(d, e, 3), 0);

    // Zones are compared separately: 01 and 03 match in front and 02 at the back.
    EXPECT_EQ(TLtcFuncBase::GetChipStrShot("01 02 03 04 05 + 01 02", "01 03 09 10 11 + 02 05"), 3);
    // The two bets share 03, 04, 05 and both back numbers; leaving out the given 03 and 04 gives
    // 3. A result of -1 stays distinct from a count of zero.
    EXPECT_EQ(TLtcFuncBase::GetConcomitanceCodeCount("01 02 03 04 05 + 01 02", "03 04",
                                                     "03 04 05 06 07 + 01 02"),
              3);
    EXPECT_EQ(TLtcFuncBase::GetConcomitanceCodeCount("01 02 03 04 05 + 01 02", "01 02 + ",
                                                     "01 02 03 04 05"),
              -1);
    EXPECT_EQ(TLtcFuncBase::GetConcomitanceCodeCount("01 02 03 04 05", "", "01"), -1);

    // A star in either text stands for one character. The second text may be longer than the
    // first, but not the other way round.
    EXPECT_TRUE(TLtcFuncBase::IsStrMatch("1*3", "123"));
    EXPECT_TRUE(TLtcFuncBase::IsStrMatch("123", "1*34"));
    EXPECT_FALSE(TLtcFuncBase::IsStrMatch("1234", "12"));
    EXPECT_FALSE(TLtcFuncBase::IsStrMatch("124", "123"));
    EXPECT_TRUE(TLtcFuncBase::IsStrMatch("", ""));
}

} // namespace
} // namespace numsieve
