/*
 * Checks TLotFunc, and the helpers of TLtcFuncBase and TLotFuncBase that feed it, against results
 * that can be worked out by hand. Bets start as text and reach the functions in one of two shapes:
 * a number for each position, from Bet, or a bit mask, from Mask. PosMask and the Str2 parsers
 * turn condition texts into the sets that some functions expect. Most tests are tables of input
 * and expected result, with extra cases for empty back zones, moduli out of range and unknown
 * names.
 */
#include "core/LotFunc.h"
#include "core/AChipFunc.h"
#include "core/LotFuncBase.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace numsieve {
namespace {

// The numbers keep their position, five front and then two back. Back positions missing from the
// text stay 0, and some items read those zeros.
TBinChipD Bet(const char* text) {
    TBinChipD d;
    TAChipFunc::ChipStr2BinD(text, d);
    return d;
}

// One bit for each number, so the order in the text is lost.
TBinChipF Mask(const char* text) {
    TBinChipF f;
    TAChipFunc::ChipStr2Bin(text, f);
    return f;
}

// Y selects a position and n leaves it out.
TPosMask PosMask(const char* text) {
    TPosMask m;
    TLtcFuncBase::SelectStr2Arr(text, m);
    return m;
}

struct ValueCase {
    const char* name;
    const char* bet;
    int id;
    const char* form; // "R" / "B": first-n form without / with the back zone; else a mask text
    int expected;
};

TEST(LotFunc, ItemValues) {
    // Some values by hand for 01 02 03 04 05 + 06 07: the tail by position weights each tail by
    // its position, 1 + 4 + 9 + 16 + 25 = 55 for the front and 36 + 49 more with the back. The
    // mask YnYnYnY sums 1 + 3 + 5 + 7 = 16. For 01 03 05 07 09 + 02 04 the neighbour distances are
    // 8 in the front, 7 across the zones and 2 in the back, together 17. Even numbers in 01 02 03
    // 04 05 over all positions come to 4, because the two empty back positions count as 0.
    const ValueCase cases[] = {
        {"runs, front", "01 02 03 04 05 + 06 07", 51, "B", 4},
        {"run groups, front", "01 02 03 04 05 + 06 07", 52, "B", 1},
        {"longest run, front", "01 02 03 04 05 + 06 07", 56, "B", 5},
        {"runs over seven positions", "01 02 03 04 05 + 06 07", 51, "YYYYYYY", 6},
        {"run groups over seven", "01 02 03 04 05 + 06 07", 52, "YYYYYYY", 1},
        {"longest run over seven", "01 02 03 04 05 + 06 07", 56, "YYYYYYY", 7},
        {"run groups split at the zones", "01 02 04 07 09 + 10 11", 52, "YYYYYYY", 2},
        {"run groups joined at the zones", "01 03 05 07 08 + 09 11", 52, "YYYYYYY", 1},
        {"parity breakpoint at the back", "01 03 05 07 09 + 02 04", 103, "R", 1},
        {"parity breakpoint reads all bytes", "01 03 05 07 09 + 02 04", 103, "B", 1},
        {"number breakpoints, equal numbers", "01 02 03 04 05 + 05 07", 101, "R", 5},
        {"size breakpoints", "01 02 03 20 25 + 01 02", 104, "R", 2},
        {"AC front 1-5", "01 02 03 04 05", 64, "R", 0},
        {"AC front spread", "01 02 04 08 16", 64, "R", 6},
        {"AC with back, no new differences", "01 02 03 04 05 + 06 07", 64, "B", 0},
        {"AC with back, difference 0 marked", "01 02 03 04 05 + 05 07", 64, "B", 1},
        {"AC mask form follows the 7th entry", "01 02 03 04 05 + 05 07", 64, "YYYYYYY", 1},
        {"AC mask form, front only", "01 02 04 08 16 + 05 07", 64, "YYYYYnn", 6},
        {"AC with back asked for, back empty", "01 02 04 08 16", 64, "B", 6},
        {"smallest with back", "05 11 20 27 33 + 02 09", 66, "B", 2},
        {"largest with back", "05 11 20 27 33 + 02 09", 65, "B", 33},
        {"span with back", "05 11 20 27 33 + 02 09", 67, "B", 31},
        {"span front", "05 11 20 27 33 + 02 09", 67, "R", 28},
        {"largest, back beyond front", "01 02 03 04 05 + 06 09", 65, "B", 9},
        {"largest neighbour gap", "05 11 20 27 33 + 02 09", 61, "B", 9},
        {"smallest neighbour gap", "05 11 20 27 33 + 02 09", 62, "B", 6},
        {"no neighbour gap in mask form", "05 11 20 27 33 + 02 09", 61, "YYYYYYY", 0},
        {"odd count", "01 03 05 07 09 + 02 04", 1, "B", 5},
        {"even count with back", "01 03 05 07 09 + 02 04", 2, "B", 2},
        {"empty bytes count as even", "01 02 03 04 05", 2, "YYYYYYY", 4},
        {"prime count", "01 02 03 04 05 + 06 07", 3, "B", 5},
        {"big count", "05 11 20 27 33 + 02 09", 4, "B", 3},
        {"sum", "01 02 03 04 05 + 06 07", 21, "B", 28},
        {"sum front", "01 02 03 04 05 + 06 07", 21, "R", 15},
        {"odd sum", "01 02 03 04 05 + 06 07", 22, "B", 16},
        {"big sum", "05 11 20 27 33 + 02 09", 26, "R", 80},
        {"small sum", "05 11 20 27 33 + 02 09", 25, "B", 27},
        {"tail sum", "05 11 20 27 33 + 02 09", 27, "B", 27},
        {"neighbour distance sum", "01 03 05 07 09 + 02 04", 28, "B", 17},
        {"neighbour distance sum front", "01 03 05 07 09 + 02 04", 28, "R", 8},
        {"tail by position", "01 02 03 04 05 + 06 07", 29, "B", 140},
        {"tail by position front", "01 02 03 04 05 + 06 07", 29, "R", 55},
        {"sum tail", "01 02 03 04 05 + 06 07", 30, "B", 8},
        {"zone 1 sum", "01 02 03 04 05 + 06 07", 31, "B", 28},
        {"zone 5 sum", "05 11 20 29 35 + 02 09", 35, "B", 64},
        {"mod 3 sum", "01 02 03 04 05 + 06 07", 36, "B", 7},
        {"mod 9 sum", "01 02 03 04 05 + 06 07", 42, "R", 15},
        {"tens sum", "05 11 20 27 33 + 02 09", 20, "B", 8},
        {"odd pairs", "01 03 05 07 09 + 02 04", 53, "B", 4},
        {"even pairs at the back", "01 03 05 07 09 + 02 04", 54, "B", 1},
        {"even pairs front", "01 03 05 07 09 + 02 04", 54, "R", 0},
        {"prime pairs", "01 02 03 04 05 + 07 11", 55, "B", 4},
        {"longest odd run", "01 03 05 07 09 + 02 04", 57, "B", 5},
        {"longest even run", "01 03 05 07 09 + 02 04", 58, "B", 2},
        {"longest prime run across", "01 02 03 05 07 + 11 12", 59, "B", 6},
        {"distinct tails", "01 11 21 31 35", 68, "R", 2},
        {"distinct tails with back", "01 11 21 31 35 + 02 05", 68, "B", 3},
        {"spread, tight", "01 02 03 04 05", 81, "R", 1},
        {"spread", "01 10 20 30 35", 81, "R", 10},
        {"spread with a repeated number", "01 10 20 30 35 + 10 11", 81, "B", 9},
        {"largest tail", "01 12 23 34 35", 91, "YYYYYnn", 5},
        {"smallest tail", "01 12 23 34 35", 92, "YYYYYnn", 1},
        {"tail span", "01 12 23 34 35", 93, "YYYYYnn", 4},
        {"no tail items in first-n form", "01 12 23 34 35", 91, "R", 0},
        {"smallest tail of nothing", "01 12 23 34 35", 92, "nnnnnnn", 9},
        {"odd sum tail", "01 03 05 07 09", 94, "YYYYYnn", 5},
        {"distance sum tail", "01 03 05 07 09 + 02 04", 99, "YYYYYYY", 7},
        {"number breakpoints, walk over empty bytes", "01 02 03 04 05", 101, "YYYYYYY", 5},
        {"position 6", "01 02 03 04 05 + 06 07", 206, "nnnnnnn", 6},
        {"position 1", "01 02 03 04 05 + 06 07", 201, "YYYYYYY", 1},
        {"positions only in mask form", "01 02 03 04 05 + 06 07", 201, "R", 0},
        {"id above 104", "01 02 03 04 05 + 06 07", 105, "B", 0},
        {"id without a case", "01 02 03 04 05 + 06 07", 82, "B", 0},
        {"selected positions only", "01 02 03 04 05 + 06 07", 21, "YnYnYnY", 16},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, as the loop has a single check for all of them.
        SCOPED_TRACE(c.name);
        const TBinChipD d = Bet(c.bet);
        const std::string form = c.form;
        // "R" and "B" choose the first-n function, and other texts are parsed as a position mask
        // for the mask function. The two can differ for the same bet: the run item 51 gives 4 with
        // "B" and 6 with seven Ys.
        int v;
        if (form == "R" || form == "B")
            v = TLotFunc::GetCommFltItemVal(c.id, d, form == "B");
        else
            v = TLotFunc::GetSupFltItemVal(c.id, d, PosMask(c.form));
        EXPECT_EQ(v, c.expected);
    }
}

TEST(LotFunc, NumberCountAndTypes) {
    EXPECT_EQ(TLotFunc::GetFltMaxBitID(Bet("01 02 03 04 05"), true), 5);
    // The back zone counts only when both of its numbers are there; with one, the result falls
    // back to 5.
    EXPECT_EQ(TLotFunc::GetFltMaxBitID(Bet("01 02 03 04 05 + 07"), true), 5);
    EXPECT_EQ(TLotFunc::GetFltMaxBitID(Bet("01 02 03 04 05 + 07 08"), true), 7);
    EXPECT_EQ(TLotFunc::GetFltMaxBitID(Bet("01 02 03 04 05 + 07 08"), false), 5);
    // Type table rows, including the tail types and the never-true ones.
    const struct {
        int value, type;
        bool expected;
    } types[] = {{17, 3, true},  {18, 2, true}, {7, 4, true},  {6, 5, true},  {31, 6, true},
                 {4, 6, false},  {5, 7, false}, {19, 8, true}, {17, 9, true}, {18, 10, true},
                 {16, 11, true}, {3, 12, true}, {5, 13, true}, {8, 14, true}, {3, 15, true},
                 {2, 16, true},  {9, 17, true}, {7, 18, true}, {8, 19, true}, {5, 20, true},
                 {4, 21, true},  {0, 22, false}};
    for (const auto& t : types)
        EXPECT_EQ(TLotFunc::IsThisType(t.value, t.type), t.expected) << t.value << "/" << t.type;
    // The digits agree with the odd, big and prime counts. The front has 3 odd numbers, none big
    // and 4 primes with 1 included; 11 and 12 add one odd number and one prime.
    EXPECT_EQ(TLotFunc::GetCommEigen(Bet("01 02 03 04 05 + 11 12"), false), "304");
    EXPECT_EQ(TLotFunc::GetCommEigen(Bet("01 02 03 04 05 + 11 12"), true), "405");
}

TEST(LotFunc, NameTable) {
    EXPECT_EQ(TLotFunc::FltNameCount(), 152);
    // Remembers the id at the first appearance of each name, which is the one a lookup by name has
    // to return.
    std::map<std::string, int> firstId;
    std::multiset<std::string> names;
    for (int i = 0; i < TLotFunc::FltNameCount(); ++i) {
        int id;
        std::string name(TLotFunc::FltNameAt(i, id));
        names.insert(name);
        if (!firstId.count(name)) firstId[name] = id;
        // A repeated name carries the id of its first entry.
        EXPECT_EQ(firstId[name], id) << name;
        EXPECT_EQ(TLotFunc::GetFltIdByName(name), firstId[name]) << name;
    }
    // 152 entries with 148 distinct names leave four repeats, which are the four names checked
    // next.
    EXPECT_EQ(firstId.size(), 148u);
    for (const char* twice : {"尾数类型", "余数比例", "位势号码", "尾数个数"})
        EXPECT_EQ(names.count(twice), 2u) << twice;
    // Names must match exactly: a trailing space is enough for -1, as are the empty and the
    // unknown name. Two different names may share an id, as with 672.
    const std::pair<const char*, int> lookups[] = {
        {"奇号个数", 1},
        {"小号和值", 25},
        {"奇偶断点", 103},
        {"号码偏度", 82},
        {"常用过滤", 501},
        {"江恩螺旋过滤", 672},
        {"江恩螺旋热线码选号", 672},
        {"限位匹配", 815},
        {"尾数类型", 814},
        {"Zorvan幸运蓝球", 902},
        {"第7位号码(后2)", 207},
        {"大中小号", 1015},
        {"未知项目", -1},
        {"", -1},
        {"奇号个数 ", -1},
    };
    for (const auto& [name, id] : lookups) EXPECT_EQ(TLotFunc::GetFltIdByName(name), id) << name;
}

TEST(LotFunc, ValueBounds) {
    // The flag can move the lower bound, as for 21 (21 or 0) and 64 (1 or 0); the upper bound is
    // the same in those pairs.
    const struct {
        int id;
        bool flag;
        int min, max;
    } cases[] = {{20, true, 0, 17}, {21, true, 21, 199}, {21, false, 0, 199}, {35, true, 21, 199},
                 {27, true, 3, 60}, {27, false, 0, 60},  {28, true, 0, 64},   {29, false, 0, 219},
                 {30, true, 0, 9},  {36, true, 0, 14},   {39, true, 0, 35},   {42, true, 0, 56},
                 {61, true, 1, 29}, {62, false, 1, 29},  {64, true, 1, 35},   {64, false, 0, 35},
                 {65, true, 1, 35}, {67, true, 0, 34},   {82, true, 0, 34},   {93, true, 0, 9},
                 {104, true, 0, 6}, {646, true, 0, 180}, {1, true, 0, 7},     {501, false, 0, 7}};
    for (const auto& c : cases) {
        // -5 is not an expected bound, so a result left unset shows up.
        int min = -5, max = -5;
        EXPECT_TRUE(TLotFunc::GetFltValBound(c.id, c.flag, min, max)) << c.id;
        EXPECT_EQ(min, c.min) << c.id;
        EXPECT_EQ(max, c.max) << c.id;
    }
    int min = -5, max = -5;
    EXPECT_FALSE(TLotFunc::GetFltValBound(0, true, min, max));
    EXPECT_FALSE(TLotFunc::GetFltValBound(-1, true, min, max));
    // A failed call leaves the caller's values as they were.
    EXPECT_EQ(min, -5);
    EXPECT_EQ(max, -5);
}

TEST(LotFunc, OverlayIds) {
    // The coverage is in ten-thousandths of the total count, and end values are trimmed while
    // enough remains. For 0, 5, 90, 5 and 9000, both fives can go, since 90 of 100 is exactly
    // enough. For 3, 1, 1, 3 and 8000, dropping a 3 leaves 5 of 8, or 6250, so nothing goes. Mode
    // 1 lists the ids and skips those with a zero count, while modes 0 and 2 give a range that may
    // contain them.
    const struct {
        TArrInteger counts;
        int mode;
        std::int64_t coverage;
        const char* expected;
    } cases[] = {
        {{0, 5, 90, 5}, 0, 9000, "2~2"},
        {{0, 5, 90, 5}, 0, 10000, "1~3"},
        {{0, 5, 90, 5}, 1, 10000, "1,2,3"},
        {{0, 5, 0, 5, 0}, 1, 10000, "1,3"},
        {{0, 5, 0, 5, 0}, 1, 5000, "3"}, // low side first, then the high side is kept
        {{10, 0, 0, 0, 10}, 0, 5000, "1~4"},
        {{3, 1, 1, 3}, 2, 8000, "0~3"}, // neither side can go
        {{0, 0, 7, 0}, 0, 0, ""},       // everything trimmed
        {{}, 0, 9000, ""},
        {{0, 0, 0}, 0, 9000, ""},
        {{-4, 6, 4}, 0, 6000, "1~1"}, // negative counts are not observations
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TLotFuncBase::GetOverlayIDs(c.counts, c.mode, c.coverage), c.expected);
        // Both classes offer the function and have to agree.
        EXPECT_EQ(TAChipFunc::GetOverlayIDs(c.counts, c.mode, c.coverage), c.expected);
    }
}

TEST(LotFunc, Turntable) {
    EXPECT_EQ(TLotFunc::GetTurntableCode("A圈+a1线"), "01 07 11 13 15 17 18 21 27 31 32");
    // Spaces around the name are ignored.
    EXPECT_EQ(TLotFunc::GetTurntableCode(" d2线 "), "08 16 17 25");
    EXPECT_EQ(TLotFunc::GetTurntableCode("D圈"), "04 08 10 14 18 24 28 30");
    EXPECT_EQ(TLotFunc::GetTurntableCode(""), "");
    // Parts that are not known add nothing and raise no error.
    EXPECT_EQ(TLotFunc::GetTurntableCode("E圈+x"), "");
    EXPECT_EQ(TLotFunc::GetLineIdByName("c2线"), 14);
    EXPECT_EQ(TLotFunc::GetLineIdByName("c3线"), -1);
    // Only the front is compared: 01 and 07 hit there, and the same numbers in the back add
    // nothing.
    EXPECT_EQ(TLotFunc::GetTurntableShotCount("01 07 08 09 10 + 01 07", "A圈+a1线"), 2);
    EXPECT_EQ(TLotFunc::GetTurntableShotCount("01 07 08 09 10 + 01 07", ""), 0);
}

TEST(LotFunc, PackedBets) {
    const TBinChipF a = Mask("01 02 03 04 05 + 01 02"), b = Mask("01 02 03 04 06 + 01 02");
    EXPECT_EQ(TLotFunc::GetChipBinShot(a, b), 6);
    // Front hits are the tens and back hits the units: 4 shared front numbers and 2 shared back
    // numbers give 42.
    EXPECT_EQ(TLotFunc::GetChipBinShotRB(a, b), 42);
    // With a position mask the result counts bytes that share a number, not the numbers. The four
    // shared front numbers all lie in byte 0 and the back pair in byte 5, so six hits become 2;
    // leaving out byte 0 makes it 1.
    EXPECT_EQ(TLotFunc::GetChipBinShot(a, b, PosMask("YYYYYYY")), 2); // bytes 0 and 5
    EXPECT_EQ(TLotFunc::GetChipBinShot(a, b, PosMask("nYYYYYY")), 1);
    EXPECT_EQ(TLotFunc::GetChipBinDis(a, b), 1);
    // The last argument is a limit. Counting stops once it is passed, so 2 means "more than 1"
    // here, while the call without a limit gives the full 5.
    EXPECT_EQ(TLotFunc::GetChipBinDis(Mask("01 09 17 25 33"), Mask("02 10 18 26 34"), 1), 2);
    EXPECT_EQ(TLotFunc::GetChipBinDis(Mask("01 09 17 25 33"), Mask("02 10 18 26 34")), 5);
    EXPECT_TRUE(TLotFunc::IsBitOverlay(a, b));
    EXPECT_FALSE(TLotFunc::IsBitOverlay(a, Mask("01 02 03 06 07")));
    // The first bet has to be contained in the second, so swapping the arguments changes the
    // answer.
    EXPECT_TRUE(TLotFunc::IsBinChipMatch(Mask("01 02 + 01"), a));
    EXPECT_FALSE(TLotFunc::IsBinChipMatch(a, Mask("01 02 + 01")));
    EXPECT_TRUE(TLotFunc::IsBinChipEqual(a, Mask("05 04 03 02 01 + 02 01")));
}

TEST(LotFunc, CountersAndConditionLists) {
    const TBinChipD d = Bet("01 05 10 20 35 + 03 12");
    std::array<int, 5> gaps;
    TLotFunc::GetCodeDis(d, gaps);
    // A gap is the count of numbers left out between neighbours: 05 to 10 gives 4 and 20 to 35
    // gives 14. The first entry is the distance from 01, so the five entries match the five front
    // numbers.
    EXPECT_EQ(gaps, (std::array<int, 5>{0, 3, 4, 9, 14}));
    TByteSet gapSet;
    TLtcFuncBase::Str2CodeSumSet("0,9,14", gapSet);
    EXPECT_EQ(TLotFunc::GetDisCount(d, gapSet), 3);

    TCodeSet40 small;
    small.set(1).set(3).set(12);
    // Only 01 is in the front; the flag adds the back numbers 03 and 12.
    EXPECT_EQ(TLotFunc::GetSpecCodeCount(d, small, false), 1);
    EXPECT_EQ(TLotFunc::GetSpecCodeCount(d, small, true), 3);

    TArrCodeGradeSet grades;
    TLtcFuncBase::GetCodeGradeSet("3=01 05,1=01 10 03", grades);
    EXPECT_EQ(TLotFunc::GetCodeGradeSum(d, grades, false), 7); // 01 and 05 by the first grade
    // 01 and 05 give 3 each and 10 gives 1; with the flag on, the back number 03 adds 1 more.
    EXPECT_EQ(TLotFunc::GetCodeGradeSum(d, grades, true), 8);

    std::array<int, 35> front{};
    std::array<int, 12> back{};
    // The index is the number minus one, so front[34] belongs to 35 and back[2] to back number 03.
    // The misses of this bet add up to 4 + 10 + 2 in the front and 7 + 1 in the back.
    front[0] = 4, front[4] = 10, front[34] = 2, back[2] = 7, back[11] = 1;
    EXPECT_EQ(TLotFunc::GetCodeMissSum(d, front, back, kMaskAll), 24);
    EXPECT_EQ(TLotFunc::GetCodeMissSum(d, front, back, kMaskFront), 16);
    // Both limits are inclusive: 4, 2, 7 and 1 lie in 1 to 7, while 10 and the two zeros do not.
    EXPECT_EQ(TLotFunc::MissSectionCodeD(d, front, back, 1, 7, kMaskAll), 4);

    TByteSet sums;
    TLtcFuncBase::Str2CodeSumSet("6,15,30,200", sums);
    EXPECT_EQ(TLotFunc::GetSum2Count(d, sums, kMaskFront), 3); // 1+5, 5+10, 10+20
    TLtcFuncBase::Str2CodeSumSet("4,5,9", sums);
    // The differences found are 5 - 1, 10 - 5 and 10 - 1.
    EXPECT_EQ(TLotFunc::GetSub2Count(d, sums, kMaskFront), 3);

    std::array<int, 5> values = {1, 2, 3, 4, 5};
    TArrBitValSet items(3);
    items[0].Pos = 2, items[0].Vals.set(2);
    items[1].Pos = 6, items[1].Vals.set(5); // no sixth gap
    items[2].Pos = 0, items[2].Vals.set(1);
    EXPECT_EQ(TLotFunc::GetBitDisShotCount(values, items), 1);
    // Positions count from 1 here. 01 at position 1 and 12 at position 7 lie in their ranges;
    // positions 8 and 0 do not exist and give no hit, however wide the range.
    TArrBitValSet pos = {{1, 1, 3, {}}, {7, 10, 12, {}}, {8, 0, 99, {}}, {0, 0, 99, {}}};
    EXPECT_EQ(TLotFunc::GetBitCodeShotCount(d, pos), 2);

    TPosCodeSets40 tails{};
    // These sets are indexed from 0, so entry 6 is the second back number, 12, with tail 2.
    tails[0].set(1), tails[4].set(5), tails[6].set(2);
    EXPECT_EQ(TLotFunc::GetGwMatchCount(d, tails), 3);
    TCodeSet40 tailSet;
    tailSet.set(0);
    // 10 and 20 share the tail 0. The last argument decides whether that counts once, as a
    // distinct tail, or once for each number.
    EXPECT_EQ(TLotFunc::GetGwCount(d, false, tailSet, false), 1);
    EXPECT_EQ(TLotFunc::GetGwCount(d, false, tailSet, true), 2);

    // Matches do not overlap: the search goes on after the end of the last one, so "aaaa" holds
    // "aa" twice and not three times.
    EXPECT_EQ(TLotFunc::CalcCharacter("aaaa", "aa"), 2);
    EXPECT_EQ(TLotFunc::CalcCharacter("R1C2R1", "R1"), 2);
    EXPECT_EQ(TLotFunc::CalcCharacter("abc", ""), 0);
    // The second x lies behind 600 other characters and is no longer counted.
    EXPECT_EQ(TLotFunc::CalcCharacter("x" + std::string(600, '.') + "x", "x"), 1);
}

TEST(LotFunc, ModulusAndRemaindersOutOfRange) {
    const TBinChipD d = Bet("01 05 10 20 35 + 03 12");
    // Starts filled to show that modulus 0 empties the list instead of leaving old counters in it.
    std::vector<int> counters = {9, 9};
    TLotFunc::ModListCountD(d, 0, kMaskAll, counters);
    EXPECT_TRUE(counters.empty());
    TLotFunc::ModListCountD(d, 3, kMaskAll, counters);
    // The index is the remainder: 03 and 12 leave 0, 01 and 10 leave 1, and 05, 20 and 35 leave 2.
    EXPECT_EQ(counters, (std::vector<int>{2, 2, 3}));
    TPosCodeSets40 sets{};
    for (auto& s : sets) s.set(0);
    EXPECT_EQ(TLotFunc::GetPosModHits(0, d, sets), 0);
    // Remainder 0 is wanted in every position; 05, 10, 20 and 35 satisfy it.
    EXPECT_EQ(TLotFunc::GetPosModHits(5, d, sets), 4);
    // Pairs of a remainder and the wanted count of front numbers having it. The first three hold
    // for modulus 3. Remainders 3 and -1 cannot occur, and they score nothing although a count of
    // 0 would seem to fit them.
    const TArrModCount pairs = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
    EXPECT_EQ(TLotFunc::GetModScaleShotCount(d, 3, false, pairs), 3);
    EXPECT_EQ(TLotFunc::GetModScaleShotCount(d, 0, false, pairs), 0);
    EXPECT_EQ(TLtcFuncBase::ModCountD(d, 0, false, kMaskAll, TCodeSet40().set()), 0);
}

TEST(LotFunc, TailFeaturesAndPairs) {
    // Sum 15, tail 5: odd, 5-9, prime, not {0,3,4,6,7}, route 2, middle size.
    EXPECT_EQ(TLotFunc::GetGwTypeVal(21, Bet("01 02 03 04 05"), kMaskFront), "111021");
    // The sum is 20 with tail 0, so only the fourth feature is set, because 0 belongs to the set
    // that 5 does not.
    EXPECT_EQ(TLotFunc::GetGwTypeVal(21, Bet("01 02 03 04 10"), kMaskFront), "000100");
    EXPECT_EQ(TLotFunc::GetShotGwType("111021", "101"), 2);
    // The texts are compared place by place up to the end of the shorter one.
    EXPECT_EQ(TLotFunc::GetShotGwType("11", "111"), 2);
    EXPECT_EQ(TLotFunc::GetNumPairFltIdByName("GWHBS"), 1);
    // The lookup depends on case.
    EXPECT_EQ(TLotFunc::GetNumPairFltIdByName("gwhbs"), -1);
    const TBinChipD d = Bet("01 05 10 15 20");
    EXPECT_EQ(TLotFunc::NumPairCountD(d, 0), 2);
    EXPECT_EQ(TLotFunc::NumPairCountD(Bet("01 04 08 09 10"), 1), 2);
    EXPECT_EQ(TLotFunc::NumPairCountD(d, 3), 0);
    EXPECT_EQ(TLotFunc::GetSetoverVal(Bet("01 02 03 04 05"), Bet("01 02 03 04 10"), false), 1);
    // Four positions are equal, so the distance is that of the fifth alone: 30 - 10.
    EXPECT_EQ(TLotFunc::GetSetoverVal(Bet("01 02 03 04 30"), Bet("01 02 03 04 10"), kMaskFront),
              20);
    EXPECT_EQ(TLotFunc::GetDesperseVal(Bet("01 02 03 04 35"), PosMask("nnnnY")), 1000);
}

} // namespace
} // namespace numsieve
