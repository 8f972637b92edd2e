/*
 * Checks the common filter, which tests a bet against a list of named ranges, such as an odd count
 * of 2 to 4. The condition text and the tolerated names go in first, Prepare turns them into
 * items, and Execute, CalcTotalErr or Debug then judge the current bet. That bet is shared state
 * held in App(), so it has to be written there before a filter is asked. Other tests compare the
 * overridden FExecute with the base class version, derive ranges from past draws, and run the
 * filter inside a set with a total tolerance.
 */
#include "filter/CommFilter.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/LotFunc.h"
#include "filter/FilterFactory.h"
#include "workflow/BatFltSet.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// The filter takes the bet from App() and not from its text argument, which several tests pass as
// "". Both forms are filled together, the second derived from the first, or the filter could judge
// a mix of two bets.
void SetBet(const char* text) {
    TAppState& app = App();
    TAChipFunc::ChipStr2Bin(text, app.CurFltChipF);
    TAChipFunc::ChipBin2DS(app.CurFltChipF, app.CurFltChipD);
}

int Verdict(TCommFilter& f, const char* bet) {
    SetBet(bet);
    return f.Execute(bet);
}

TEST(CommFilter, Construction) {
    TCommFilter f;
    EXPECT_EQ(f.FName, "常用过滤");
    EXPECT_EQ(f.FID, -1);
    EXPECT_TRUE(f.FInTotalErr);
    EXPECT_FALSE(f.FOneErr);
    EXPECT_TRUE(f.Open());
}

TEST(CommFilter, ParsesItems) {
    TCommFilter f;
    f.SetFltStr("R|奇号个数:2~4;B|号码和值:60~160;\r\n最大号码:22~35;R|AC值:x~15;R|未知项:1~2;");
    // Prepare works out the tolerance of each item, so the names have to be set before it runs.
    f.FCanErrNames = "号码和值|";
    ASSERT_TRUE(f.Prepare()) << "the common filter always prepares";
    struct Want {
        int id, min, max;
        bool tolerant, back;
    };
    // "B|" sets IncBack and "R|" leaves it off. The bad bound x also turns the good 15 into 0. An
    // unknown name stays in the list as item -1 with its range read, so item positions still match
    // the text.
    const Want want[] = {{1, 2, 4, false, false},
                         {21, 60, 160, true, true},
                         {65, 22, 35, false, false},
                         {64, 0, 0, false, false}, // numbers that do not convert: 0 and 0
                         {-1, 1, 2, false, false}};
    ASSERT_EQ(f.FItems.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(f.FItems[i].Id, want[i].id) << i;
        EXPECT_EQ(f.FItems[i].Min, want[i].min) << i;
        EXPECT_EQ(f.FItems[i].Max, want[i].max) << i;
        EXPECT_EQ(f.FItems[i].InTolerance, want[i].tolerant) << i;
        EXPECT_EQ(f.FItems[i].IncBack, want[i].back) << i;
    }
    EXPECT_EQ(f.FLines[1], "B|号码和值:60~160");
}

TEST(CommFilter, ToleranceNamesMatchWholeNames) {
    struct Case {
        const char* list;
        bool seqTolerant;    // 连号个数
        bool oddSeqTolerant; // 奇连号个数
    };
    // "连号个数|" is also the tail of "奇连号个数|", so a plain substring search would wrongly tolerate the
    // first item in the first row.
    const Case cases[] = {
        {"奇连号个数|", false, true},
        {"连号个数|", true, false},
        {"奇连号个数|连号个数|", true, true},
        {"连号个数", false, false}, // an entry counts only with its "|"
        {"", false, false},
    };
    for (const Case& c : cases) {
        TCommFilter f;
        f.SetFltStr("R|连号个数:0~1;R|奇连号个数:0~1;");
        f.FCanErrNames = c.list;
        f.Prepare();
        EXPECT_EQ(f.FItems[0].InTolerance, c.seqTolerant) << c.list;
        EXPECT_EQ(f.FItems[1].InTolerance, c.oddSeqTolerant) << c.list;
    }
}

TEST(CommFilter, HardAndTolerantFailures) {
    // Row 1 (odd count 2-4) hard, row 3 (sum 60-160) tolerant.
    TCommFilter f;
    f.SetFltStr("R|奇号个数:2~4;R|号码和值:60~160;");
    f.FCanErrNames = "号码和值|";
    ASSERT_TRUE(f.Prepare());
    // 01 and 03 give 2 odd numbers and the sum is 64, so both items pass. The next bet has 3 odd
    // numbers and a sum of 15. The one after fails both items (5 odd, sum 25), and the hard
    // failure replaces the count.
    EXPECT_EQ(Verdict(f, "01 03 10 20 30 + 01 02"), 0);
    EXPECT_EQ(Verdict(f, "01 02 03 04 05 + 01 02"), 1) << "fails only the tolerant item";
    EXPECT_EQ(Verdict(f, "01 03 05 07 09 + 01 02"), kCommFltHardErr) << "5 odd";
    EXPECT_EQ(Verdict(f, "02 04 06 08 10 + 01 02"), kCommFltHardErr) << "0 odd";
    EXPECT_EQ(Verdict(f, "10 20 31 33 34 + 01 02"), 0);

    SetBet("01 03 05 07 09 + 01 02");
    EXPECT_EQ(f.CalcTotalErr(""), 2) << "every failing item, none hard";
}

TEST(CommFilter, DebugRows) {
    TCommFilter f;
    f.SetFltStr("R|奇号个数:2~4;R|号码和值:60~160;");
    // With no tolerated names both items are hard, yet Debug reports the plain number of failing
    // rows and not kCommFltHardErr.
    ASSERT_TRUE(f.Prepare());
    SetBet("01 03 05 07 09 + 01 02");
    TDebugResult rec;
    f.Debug("", false, rec);
    EXPECT_EQ(rec.Name, "常用过滤");
    ASSERT_EQ(rec.Rows.size(), 2u);
    EXPECT_EQ(rec.Rows[0].Item, "R|奇号个数:2~4");
    EXPECT_EQ(rec.Rows[0].Value, "5");
    EXPECT_EQ(rec.Rows[0].Status, 1);
    EXPECT_EQ(rec.Rows[1].Value, "25");
    EXPECT_EQ(rec.ErrCount, 2);
    EXPECT_EQ(rec.TotalErr, 2) << "not capped";

    SetBet("10 20 31 33 34 + 01 02");
    // The record is reused: a passing bet (2 odd, sum 128) must leave no row of the bet before it.
    // Only showAll brings passing rows back.
    f.Debug("", false, rec);
    EXPECT_TRUE(rec.Rows.empty());
    EXPECT_EQ(rec.TotalErr, 0);
    f.Debug("", true, rec);
    EXPECT_EQ(rec.Rows.size(), 2u);
}

// The table path gives the verdict of the direct computation for every item, with and without
// the back zone, on bets spread over the whole space.
TEST(CommFilter, FastPathEqualsDirectValues) {
    const char* names[] = {"奇号个数", "大号个数",     "号码和值",   "尾数和值",
                           "最小号码", "最大号码",     "奇连号个数", "偶连号个数",
                           "极号间距", "最大邻号间距", "AC值",       "连号个数",
                           "质号个数", "尾数组数",     "连号组数",   "最小邻号间距"};
    // The fixed seed makes a failure repeatable. Unsigned arithmetic wraps by definition, and the
    // shift drops the low bits, which repeat with short periods in this kind of generator.
    std::uint32_t seed = 7;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 12; ++round) {
        std::string text, tolerant;
        for (const char* name : names) {
            int lo = 0, hi = 0;
            TLotFunc::GetFltValBound(TLotFunc::GetFltIdByName(name), true, lo, hi);
            // Ids below 21 use 0 to 7 in place of the bounds looked up; a drawn bet has 5 + 2 = 7
            // numbers.
            if (TLotFunc::GetFltIdByName(name) < 21) lo = 0, hi = 7;
            const int a = lo + static_cast<int>(next(hi - lo + 1));
            // Drawing b from a upward keeps the range from being reversed: with hi 7 and a 5,
            // next(3) gives 0 to 2, so b is 5 to 7.
            const int b = a + static_cast<int>(next(hi - a + 1));
            text += std::string(next(2) ? "B|" : "R|") + name + ":" + std::to_string(a) + "~" +
                    std::to_string(b) + ";";
            // A hard failure hides how many tolerant items failed. Odd rounds tolerate every item,
            // so there the exact counts are compared.
            if (round % 2 || next(3) == 0) tolerant += std::string(name) + "|";
        }
        TCommFilter fast;
        fast.SetFltStr(text);
        fast.FCanErrNames = tolerant;
        ASSERT_TRUE(fast.Prepare());
        for (int k = 0; k < 3000; ++k) {
            TBinChipD& d = App().CurFltChipD;
            // A repeated draw sets a bit that is already set, so the loops end only with 5 and 2
            // different numbers. Front numbers take bits 0 to 34, back numbers bits 40 to 51 after
            // the shift.
            std::uint64_t front = 0;
            while (__builtin_popcountll(front) < 5) front |= 1ull << next(35);
            std::uint64_t back = 0;
            while (__builtin_popcountll(back) < 2) back |= 1ull << next(12);
            const std::uint64_t word = front | (back << 40);
            TAChipFunc::WordToNumbers(word, d);
            App().CurFltChipF = ChipFromWord(word);
            int e1 = 0, e2 = 0, d1 = 0, d2 = 0;
            fast.FExecute("", e1, e2);
            // The qualified name turns off virtual dispatch, so the base computation runs on the
            // same prepared items and the same bet.
            fast.TCommFilterBase::FExecute("", d1, d2);
            ASSERT_EQ(e1, d1) << text << " bet " << TAChipFunc::ChipBin2Str(App().CurFltChipF);
        }
    }
}

TEST(CommFilter, FastPathLeavesOddBetsToTheDirectPath) {
    TCommFilter f;
    f.SetFltStr("B|最小号码:1~35;B|号码和值:0~199;");
    ASSERT_TRUE(f.Prepare());
    // A multiple bet as its first numbers, and a bet without back numbers.
    for (const char* bet : {"01 02 03 04 05 06 + 01 02", "03 04 05 06 07"}) {
        SetBet(bet);
        int e1 = -1, e2 = 0, d1 = -1, d2 = 0;
        f.FExecute("", e1, e2);
        f.TCommFilterBase::FExecute("", d1, d2);
        EXPECT_EQ(e1, d1) << bet;
    }
}

TEST(CommFilter, BatchRangeReadsNumbers) {
    TCommFilter f;
    std::vector<std::string> chips;
    TBatFltSet setting;
    setting.Chips = &chips;
    setting.OverlayRate = 10000;
    std::vector<std::string> lines = {"R|号码和值:1~2;", "B|最小号码:1~1;"};
    EXPECT_EQ(f.AutoFltRange(lines, setting), 0) << "no draws";
    EXPECT_EQ(lines[0], "R|号码和值:1~2;") << "lines untouched";

    // Sums 15, 118, 165; smallest numbers with the back zone 1, 3, 1.
    for (const char* bet :
         {"01 02 03 04 05 + 06 07", "11 20 24 30 33 + 03 12", "31 32 33 34 35 + 01 12"}) {
        TBinChipF c;
        TAChipFunc::ChipStr2Bin(bet, c);
        setting.BinChips.push_back(c);
    }
    // One line of ";"-joined items is taken item by item.
    lines = {"R|号码和值:1~2;B|最小号码:1~1;"};
    // The result counts items, not input lines: one line goes in, two come out, each without its
    // ";".
    EXPECT_EQ(f.AutoFltRange(lines, setting), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "R|号码和值:15~165");
    EXPECT_EQ(lines[1], "B|最小号码:1~3");
}

TEST(CommFilter, BatchRangeSkipsValuesOutsideItsHistogram) {
    // With the back zone the AC value of 01 02 03 04 05 + 01 02 is -1.
    TCommFilter f;
    TBatFltSet setting;
    setting.OverlayRate = 10000;
    for (const char* bet : {"01 02 03 04 05 + 01 02", "01 05 12 20 33 + 03 09"}) {
        TBinChipF c;
        TAChipFunc::ChipStr2Bin(bet, c);
        setting.BinChips.push_back(c);
    }
    std::vector<std::string> lines = {"B|AC值:0~0"};
    EXPECT_EQ(f.AutoFltRange(lines, setting), 1);
    // Only the second bet is left to measure, so both ends of the range are its value. The last
    // argument is true because the line starts with "B|".
    TBinChipD d;
    TAChipFunc::ChipBin2DS(setting.BinChips[1], d);
    const int ac = TLotFunc::GetCommFltItemVal(64, d, true);
    EXPECT_EQ(lines[0], "B|AC值:" + std::to_string(ac) + "~" + std::to_string(ac));
}

TEST(CommFilter, InSetWithTotalTolerance) {
    // A bet failing two tolerant items counts 2 toward the set's total.
    TFilterFactory set;
    TFilter* f = set.Add("常用过滤");
    f->SetFltStr("R|奇号个数:0~0;R|号码和值:0~0;");
    static_cast<TCommFilterBase*>(f)->FCanErrNames = "奇号个数|号码和值|";
    set.SetTotalCanErr(true, 0, 2);
    ASSERT_TRUE(set.Prepare());
    // One odd number and a sum of 21 both miss 0~0, so the filter reports 2. The window 0-2 holds
    // that and 0-1 does not; changing the window needs no new Prepare.
    SetBet("01 02 04 06 08 + 01 02");
    EXPECT_FALSE(set.IsDelete(""));
    set.SetTotalCanErr(true, 0, 1);
    EXPECT_TRUE(set.IsDelete(""));
}

} // namespace
} // namespace numsieve
