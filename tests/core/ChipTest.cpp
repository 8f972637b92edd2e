/*
 * Checks bet generation end to end: a layout, a mode name and a setting go into the fixture's Run,
 * and the returned count, the message and the stored bets are compared with known numbers. Run
 * gives the number of bets, 0 when a well-formed setting does not fit the layout, and -1 when a
 * text cannot be parsed, a mode has no generator or the run is cancelled. Bets are examined as
 * 64-bit words in which front number v is bit v-1, so masks can test membership. The remaining
 * tests cover validation, saving and loading, clearing and random numbers on the same chip object.
 */
#include "support/ChipFixture.h"
#include "support/Fakes.h"

#include "core/AChipFunc.h"
#include "core/ExtIniFile.h"
#include "frame/Progress.h"

#include <algorithm>
#include <set>

namespace numsieve {
namespace {

using test::TChipFixture;

// An empty back leaves out the " + " as well, which gives a layout of front numbers only.
std::string Layout(int first, int last, const std::string& back = "01 02") {
    std::string s = TAChipFunc::GetCorporaChip(first, last);
    return back.empty() ? s : s + " + " + back;
}

// C(n, k) combinations of the numbers, as front masks, by brute force.
template <class Pred> std::int64_t CountFronts(const std::vector<int>& pool, Pred keep) {
    // Walks the 2^n subsets of the pool and keeps those with five members, so the pool must stay
    // small: 10 numbers mean 1024 steps. It shares no code with the generators, which makes its
    // count an independent check.
    std::int64_t c = 0;
    const int n = static_cast<int>(pool.size());
    for (std::uint64_t m = 0; m < (1ull << n); ++m) {
        if (__builtin_popcountll(m) != 5) continue;
        std::uint64_t f = 0;
        // Bit i of m selects pool[i], and number v lands on bit v-1. The pool {1, 2, 3, 4, 5} with
        // m = 31 gives f = 31.
        for (int i = 0; i < n; ++i)
            if (m >> i & 1) f |= 1ull << (pool[i] - 1);
        c += keep(f);
    }
    return c;
}

std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// Gives the suite its short name. gtest builds a new fixture object for each test.
class Chip : public TChipFixture {};

TEST_F(Chip, FullPermutationCountsRecordsAndBets) {
    EXPECT_EQ(Run(Layout(1, 7), "全排列", ""), 21);
    EXPECT_EQ(store_->LineCount(), 21);
    EXPECT_EQ(store_->ChipCount(), 21);
    EXPECT_EQ(store_->FsLineCount(), 0);
    EXPECT_EQ(Words().front(), Front({1, 2, 3, 4, 5}) | Back({1, 2}));

    // Three back numbers form 3 pairs, so C(7,5) = 21 fronts make 63 bets. They stay as 21 lines
    // with all three back numbers on each, which is why LineCount and ChipCount differ and
    // FsLineCount rises from 0 to 21.
    EXPECT_EQ(Run(Layout(1, 7, "01 02 03"), "全排列", ""), 63);
    EXPECT_EQ(store_->LineCount(), 21);
    EXPECT_EQ(store_->ChipCount(), 63);
    EXPECT_EQ(store_->FsLineCount(), 21);
    EXPECT_EQ(Words().back(), Front({3, 4, 5, 6, 7}) | Back({1, 2, 3}));

    // Only front numbers: bets without a back part.
    EXPECT_EQ(Run(Layout(1, 6, ""), "全排列", ""), 6);
    EXPECT_EQ(Words()[0] & kBackBits, 0u);
}

TEST_F(Chip, BankerDrag) {
    // Two bankers are fixed and the other three numbers come from the remaining five: C(5,3) = 10.
    EXPECT_EQ(Run(Layout(1, 7), "普通胆拖", "01 02"), 10);
    for (auto w : Words()) EXPECT_EQ(w & Front({1, 2}), Front({1, 2}));
    const auto ordered = Words();
    // Bankers typed in any order give the same bets; the other banker-drag names too.
    for (const char* mode : {"普通胆拖", "分组胆拖", "设胆全排"}) {
        EXPECT_EQ(Run(Layout(1, 7), mode, "02 01"), 10) << mode;
        EXPECT_EQ(Words(), ordered) << mode;
    }
    // 08 is a valid number but not part of 01..07, so the result is 0 with an explanation and not
    // the -1 of a setting that cannot be parsed.
    EXPECT_EQ(Run(Layout(1, 7), "普通胆拖", "08"), 0);
    EXPECT_EQ(chip_.GetChipMsg(),
              "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、选择的胆必须被包含在原投注复式中。"
              "\r\n2、胆的个数太大。");
    EXPECT_EQ(store_->LineCount(), 0);
}

TEST_F(Chip, Injection) {
    // The range says how many numbers of each bet come from the layout. 5-5 takes all five from
    // the six given, C(6,5) = 6, while 0-0 draws only from the 29 numbers outside it.
    EXPECT_EQ(Run(Layout(1, 6), "标准注水", "5-5"), 6);
    EXPECT_EQ(Run(Layout(1, 6), "标准注水", "0-0"), 118755); // C(29,5)
    for (auto w : Words()) EXPECT_EQ(w & Front({1, 2, 3, 4, 5, 6}), 0u);
    // Cold codes 07 08 added to the layout, exactly one of them in each bet.
    EXPECT_EQ(Run(Layout(1, 6), "冷号注水", "08 07:1-1"), 30);
    for (auto w : Words()) EXPECT_EQ(__builtin_popcountll(w & Front({7, 8})), 1);
    EXPECT_EQ(Run(Layout(1, 6), "冷号注水", "07 08"), 0); // no ":"
    EXPECT_EQ(chip_.GetChipMsg(),
              "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、选择的注水号码被包含在原投注复式中。"
              "\r\n2、注水范围设置错误。");
}

TEST_F(Chip, Overlays) {
    // Exactly one of 01 11 21 31 in every bet.
    EXPECT_EQ(Run(Layout(1, 35), "尾号叠加", "1:1-1"), 4 * 31465);
    // The run rewrites ChipSetting: tail digit 1 is expanded to the numbers ending in 1, and the
    // range is kept.
    EXPECT_EQ(chip_.ChipSetting, "01 11 21 31:1-1");
    const std::uint64_t ones = Front({1, 11, 21, 31});
    // ASSERT stops at the first bad bet, where EXPECT could report up to 125860 failures.
    for (auto w : Words()) ASSERT_EQ(__builtin_popcountll(w & ones), 1);

    // Groups in any code order, both group overlay names.
    const std::uint64_t g1 = Front({1, 2, 3}), g2 = Front({4, 5});
    // The brute-force count is 165. One number of g1 gives 3 * (5 + 2 * 10) = 75 fronts and two
    // give 3 * (10 + 2 * 10) = 90, with the rest drawn from 06..10.
    const std::int64_t expect = CountFronts(Range(1, 10), [&](std::uint64_t f) {
        const int a = __builtin_popcountll(f & g1), b = __builtin_popcountll(f & g2);
        return a >= 1 && a <= 2 && b <= 1;
    });
    for (const char* mode : {"分组叠加", "标准叠加"}) {
        EXPECT_EQ(Run(Layout(1, 10), mode, "03 01 02:1-2;05 04:0-1"), expect) << mode;
    }
    // A code outside the layout: nothing generated.
    EXPECT_EQ(Run(Layout(1, 10), "分组叠加", "01 12:1-1"), 0);
    EXPECT_EQ(chip_.GetChipMsg(),
              "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、叠加设置中的号码必须被包含在原投注复式中。"
              "\r\n2、叠加设置中的“猜中范围”可能设置错误。");
}

TEST_F(Chip, FailuresOfExecute) {
    struct Case {
        const char* name;
        std::string layout, mode, setting;
        std::int64_t result;
        const char* message;
    };
    const Case cases[] = {
        {"empty layout", "  ", "全排列", "", -1, kMsgChipFsError},
        {"one back number", Layout(1, 7, "01"), "全排列", "", -1, kMsgChipBackError},
        {"malformed layout", "01 0x 03 04 05", "全排列", "", -1, kMsgChipFsError},
        {"no generator 智能胆拖", Layout(1, 7), "智能胆拖", "01", -1, kMsgChipFailed},
        {"no generator 复式胆拖", Layout(1, 7), "复式胆拖", "01", -1, kMsgChipFailed},
        {"no generator 加胆缩水", Layout(1, 7), "加胆缩水", "中5保4", -1, kMsgChipFailed},
        {"no generator 全排转换", Layout(1, 7), "全排转换", "", -1, kMsgChipFailed},
        {"unknown name", Layout(1, 7), "随便", "", -1, kMsgChipFailed},
        // Settings that do not parse, in every mode that reads one.
        {"banker not a number", Layout(1, 7), "普通胆拖", "0x", -1, kMsgChipSetError},
        {"range not a number", Layout(1, 6), "标准注水", "a-5", -1, kMsgChipSetError},
        {"range without dash", Layout(1, 6), "标准注水", "5", -1, kMsgChipSetError},
        {"empty injection", Layout(1, 6), "标准注水", "", -1, kMsgChipSetError},
        {"cold range", Layout(1, 6), "冷号注水", "07:1-z", -1, kMsgChipSetError},
        {"group bound", Layout(1, 10), "分组叠加", "01 02:x-1", -1, kMsgChipSetError},
        {"tail digit", Layout(1, 10), "尾号叠加", "1a:1-1", -1, kMsgChipSetError},
        {"shrink N", Layout(1, 10), "标准缩水", "中x保4", -1, kMsgChipSetError},
        {"shrink form", Layout(1, 10), "标准缩水", "5保4", -1, kMsgChipSetError},
        {"shrink k", Layout(1, 10), "复式缩水", "中5保4:复x式", -1, kMsgChipSetError},
        {"shrink no k", Layout(1, 10), "复式缩水", "中5保4", -1, kMsgChipSetError},
        {"shrink banker", Layout(1, 10), "标准缩水", "中5保4:4x", -1, kMsgChipSetError},
    };
    for (const Case& c : cases) {
        // Without this seed an empty store after the run would prove nothing.
        store_->Add("01 02 03 04 05 + 01 02"); // a result the run must replace
        EXPECT_EQ(Run(c.layout, c.mode, c.setting), c.result) << c.name;
        EXPECT_EQ(chip_.GetChipMsg(), c.message) << c.name;
        // Wrapping one side in std::string compares the text; two char pointers would be compared
        // by address.
        if (c.message == std::string(kMsgChipSetError)) {
            EXPECT_EQ(store_->LineCount(), 0) << c.name;
        }
    }
}

TEST_F(Chip, Validate) {
    struct Case {
        const char* name;
        std::string layout, mode, setting;
        bool ok;
        // A std::string and not a char pointer, because the row for a cold number inside the
        // layout builds its message by concatenation.
        std::string message;
    };
    const Case cases[] = {
        {"incomplete layout", "01 02 # 04", "全排列", "", false, kMsgChipFsIncomplete},
        {"empty group overlay", Layout(1, 7), "分组叠加", "", false, kMsgChipSetError},
        {"empty group banker", Layout(1, 7), "分组胆拖", "", false, kMsgChipSetError},
        {"empty cold", Layout(1, 7), "冷号注水", "", false, kMsgChipSetError},
        {"empty injection", Layout(1, 7), "标准注水", "", false, kMsgChipSetError},
        {"empty banker permutation", Layout(1, 7), "设胆全排", "", false, kMsgChipSetError},
        {"empty banker shrink", Layout(1, 7), "加胆缩水", "", false, kMsgChipSetError},
        {"empty plain banker", Layout(1, 7), "普通胆拖", "", true, ""},
        {"cold inside layout", "01 02 03 04 05 06 + 01 02", "冷号注水", "08 03:1-1", false,
         std::string(kMsgCoolInFs) +
             "\r\n\r\n投注复式: 01 02 03 04 05 06 + 01 02\r\n冷号复式: 08 03"},
        {"cold outside layout", Layout(1, 6), "冷号注水", "07 08:1-1", true, ""},
    };
    for (const Case& c : cases) {
        // Drops the mode, setting and message of the previous row, so a row that expects an empty
        // message cannot see an old one.
        chip_.Clear();
        chip_.ChipFs = c.layout;
        chip_.ChipMode = c.mode;
        chip_.ChipSetting = c.setting;
        EXPECT_EQ(chip_.Validate(), c.ok) << c.name;
        EXPECT_EQ(chip_.GetChipMsg(), c.message) << c.name;
    }
}

TEST_F(Chip, ProjectSectionRoundTrips) {
    chip_.Issue = "26093";
    chip_.SelectMethod = 1;
    chip_.ChipFs = Layout(1, 9);
    chip_.ChipMode = "复式缩水";
    chip_.ChipSetting = "中5保4:复6式:10 11";
    chip_.KeepFlags = "ynnnnnnnnnnnny";
    chip_.BitChipFs = "01 02,03,04,05,06,07,08";
    const std::string file = dir_.File("p.qrp");
    chip_.SaveToFile(file);

    // A fresh object, so the values compared below can only have come from the file.
    TChip loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.Issue, chip_.Issue);
    EXPECT_EQ(loaded.SelectMethod, 1);
    EXPECT_EQ(loaded.ChipFs, chip_.ChipFs);
    EXPECT_EQ(loaded.ChipMode, chip_.ChipMode);
    EXPECT_EQ(loaded.ChipSetting, chip_.ChipSetting);
    EXPECT_EQ(loaded.KeepFlags, chip_.KeepFlags);
    EXPECT_EQ(loaded.BitChipFs, chip_.BitChipFs);

    // No keep flags: the key is left out; the older issue key is read when the new one is empty.
    TExtIniFile ini("");
    // Only the older key is filled, with blanks around the value; loading must trim it to 07001.
    ini.WriteString(kChipSection, "足彩期号", " 07001 ");
    TChip other;
    other.KeepFlags.clear();
    other.SaveToFile(ini);
    // Getting the fallback text back shows that the key was not written.
    EXPECT_EQ(ini.ReadString(kChipSection, "复式保留", "<none>"), "<none>");
    other.LoadFromFile(ini);
    EXPECT_EQ(other.Issue, "07001");
    EXPECT_EQ(other.SelectMethod, 0);
    EXPECT_EQ(other.ChipMode, "");
}

TEST_F(Chip, ClearResetsTheModeFields) {
    chip_.ChipMode = "全排列";
    chip_.ChipSetting = "x";
    chip_.Message = "m";
    chip_.KeepFlags = "yyyy";
    chip_.Clear();
    // Clearing sets the flags to fourteen n, not to an empty string.
    EXPECT_EQ(chip_.KeepFlags, "nnnnnnnnnnnnnn");
    EXPECT_EQ(chip_.ChipMode, "");
    EXPECT_EQ(chip_.ChipSetting, "");
    EXPECT_EQ(chip_.GetChipMsg(), "");
    EXPECT_EQ(chip_.ResultFile, App().CurTZFile);
}

TEST_F(Chip, RandomNumbers) {
    test::TScriptedRandom random;
    // Repeats are drawn again.
    random.values = {6, 6, 6, 0, 34, 34, 10, 20};
    chip_.SetRandom(&random);
    std::string text;
    chip_.RandomChip("35,5", text);
    EXPECT_EQ(text, "07 01 35 11 21");

    TSystemRandom real(7);
    chip_.SetRandom(&real);
    for (int round = 0; round < 50; ++round) {
        chip_.RandomChip("35,5", text);
        // Five two-digit numbers and four blanks make 14 characters.
        ASSERT_EQ(text.size(), 14u);
        std::set<int> seen;
        for (int v : TAChipFunc::CodeValues(text)) {
            EXPECT_TRUE(v >= 1 && v <= 35);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), 5u);
    }
    // text still holds the last good draw when this loop starts, so a bad specification must empty
    // it and not merely leave it alone.
    for (const char* bad : {"35", "", "x,5", "35,y", "0,5"}) {
        chip_.RandomChip(bad, text);
        EXPECT_EQ(text, "") << bad;
    }
}

TEST_F(Chip, PositionSelectionSplitsAndKeepsMatchingBets) {
    chip_.SelectMethod = 1;
    // Seven comma-separated fields: the numbers allowed at each of the five front positions in
    // ascending order, then at the two back positions.
    chip_.BitChipFs = "01 02,02 03,03 04,04 05,05 06 07,01,02 03";
    // 21 fronts x 3 back pairs, tested as single bets.
    const std::int64_t n = Run(Layout(1, 7, "01 02 03"), "全排列", "");
    std::int64_t expect = 0;
    // The same front fields as a table. 0 pads the short rows and matches no number.
    const int pos[5][3] = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 6, 7}};
    // Used here only to visit the fronts; the returned count is dropped and expect is summed
    // inside.
    CountFronts(Range(1, 7), [&](std::uint64_t f) {
        int i = 0;
        bool ok = true;
        // x &= x - 1 clears the lowest set bit, so numbers come out ascending and i is the
        // position of v.
        for (std::uint64_t x = f; x; x &= x - 1, ++i) {
            const int v = __builtin_ctzll(x) + 1;
            ok = ok && (v == pos[i][0] || v == pos[i][1] || v == pos[i][2]);
        }
        expect += ok; // back pair must be 01 + 02 or 01 + 03
        return ok;
    });
    // 11 fronts fit the positions, and two back pairs for each make 22 bets.
    EXPECT_EQ(n, expect * 2);
    EXPECT_EQ(store_->ChipCount(), n);
    EXPECT_EQ(store_->LineCount(), n);
    EXPECT_EQ(store_->FsLineCount(), 0);

    chip_.BitChipFs = "0x";
    EXPECT_EQ(Run(Layout(1, 7), "全排列", ""), -1);
    EXPECT_EQ(chip_.GetChipMsg(), kMsgChipSetError);
}

// The factory is passed as a plain function pointer and cannot capture anything, so the object it
// hands out has to live at namespace scope.
std::shared_ptr<test::TCancelAtProgress> g_cancel;
IProgressPtr CancelFactory() { return g_cancel; }

TEST_F(Chip, CancelledSplitEndsTheRunAsCancelled) {
    g_cancel = std::make_shared<test::TCancelAtProgress>(1);
    SetProgressFactory(&CancelFactory);
    chip_.SelectMethod = 1;
    chip_.BitChipFs = "01 02 03 04 05 06 07,,,,,,";
    const std::int64_t n = Run(Layout(1, 9, "01 02 03"), "全排列", "");
    // The factory is removed before its object is released, so it cannot hand out an empty
    // pointer.
    SetProgressFactory(nullptr);
    g_cancel.reset();
    EXPECT_EQ(n, -1);
    EXPECT_EQ(chip_.GetChipMsg(), kMsgChipCancelled);
    // A cancelled run leaves no partial result behind.
    EXPECT_EQ(store_->LineCount(), 0);
    // The cancelled state is kept outside the fixture, so it is reset here to keep later tests
    // from starting cancelled.
    SetProgressCanceled(false);
}

} // namespace
} // namespace numsieve
