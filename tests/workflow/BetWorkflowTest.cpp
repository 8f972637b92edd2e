// The rules of step ①: a layout record to a bet project and back, the mode names and settings
// of every mode, the layout check.
#include "core/AppState.h"
#include "core/LotteryInit.h"
#include "workflow/BetLayout.h"
#include "workflow/ChipPort.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// One mode as the window would set it and as a project should store it. Page and radio choose the
// mode, fill sets only the fields that mode needs, and the last three strings are the expected
// mode name, setting and caption. As fill is a plain function pointer, the lambdas in the table
// cannot capture anything.
struct TModeCase {
    const char* name;
    int page;
    int radio;
    void (*fill)(TBetLayout&);
    const char* mode;
    const char* setting;
    const char* caption;
};

// Only the shrink modes put their own guarantee in the caption; the others show 中6保6. Bankers and
// the compound size go into the setting, joined by colons, but not into the caption.
const TModeCase kModes[] = {
    {"banker drag", 0, 0, [](TBetLayout& s) { s.PTDT = std::string("01 02"); }, "普通胆拖", "01 02",
     "普通胆拖(中6保6)"},
    {"group overlay, trimmed", 0, 1, [](TBetLayout& s) { s.FZDJ = std::string(" 01 05:1-3 "); },
     "分组叠加", "01 05:1-3", "分组叠加(中6保6)"},
    {"tail overlay", 0, 2, [](TBetLayout& s) { s.WHDJ = std::string("137:1-4;2:0-1"); }, "尾号叠加",
     "137:1-4;2:0-1", "尾号叠加(中6保6)"},
    {"standard shrink", 1, 0, [](TBetLayout& s) { s.BZSS = std::string("中6保5"); }, "标准缩水",
     "中6保5", "标准缩水(中6保5)"},
    {"standard shrink with bankers", 1, 0,
     [](TBetLayout& s) {
         s.BZSS = std::string("中5保4");
         s.JDSS = true;
         s.JDSSText = std::string("03 09");
     },
     "标准缩水", "中5保4:03 09", "标准缩水(中5保4)"},
    {"compound shrink", 1, 1,
     [](TBetLayout& s) {
         s.FSSS = std::string("中5保5");
         s.FSSSCount = std::string("复7式");
     },
     "复式缩水", "中5保5:复7式", "复式缩水(中5保5)"},
    {"compound shrink with bankers", 1, 1,
     [](TBetLayout& s) {
         s.FSSS = std::string("中6保4");
         s.FSSSCount = std::string("复8式");
         s.JDSS = true;
         s.JDSSText = std::string("11");
     },
     "复式缩水", "中6保4:复8式:11", "复式缩水(中6保4)"},
    {"standard injection", 2, 0,
     [](TBetLayout& s) {
         s.ShotMin = std::string("1");
         s.ShotMax = std::string("4");
     },
     "标准注水", "1-4", "标准注水(中6保6)"},
    {"cold injection", 2, 1, [](TBetLayout& s) { s.CoolImmit = std::string("03 17 22:0-2"); },
     "冷号注水", "03 17 22:0-2", "冷号注水(中6保6)"},
    {"full permutation", 3, 0, [](TBetLayout&) {}, "全排列", "", "全排列(中6保6)"},
};

class BetWorkflow : public ::testing::Test {
protected:
    void SetUp() override { TLotteryInit::LotInit(); }
};

TEST_F(BetWorkflow, EveryModeRoundTripsThroughAProject) {
    for (const TModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        TBetLayout s;
        s.FsChip = "01 02 03 04 05 06 07 + 01 02";
        s.Issue = "26001";
        s.ModePage = c.page;
        // Checked keeps a radio index for each page, so only the entry of the page in use is
        // changed.
        s.Checked[static_cast<std::size_t>(c.page)] = c.radio;
        c.fill(s);
        EXPECT_EQ(TBetLayoutRules::ModeCaption(s), c.caption);
        TChipProject chip;
        TBetLayoutRules::GetChipSet(s, chip);
        EXPECT_EQ(chip.Fields().ChipMod, c.mode);
        EXPECT_EQ(chip.Fields().ChipSet, c.setting);
        EXPECT_EQ(chip.Fields().ChipFs, s.FsChip);
        // Building the project also publishes the layout in the shared application state.
        EXPECT_EQ(App().CurChipFs, s.FsChip);

        TBetLayout back;
        // Starts on a different page, so that SetChipSet has to switch to the right one itself;
        // for page 3 the sum wraps round to page 0.
        back.ModePage = (c.page + 1) % 4;
        TBetLayoutRules::SetChipSet(chip.Fields(), back);
        EXPECT_EQ(back.ModePage, c.page);
        EXPECT_EQ(back.Issue, "26001");
        EXPECT_EQ(back.FsChip, s.FsChip);
        // The second trip compares project strings rather than layout fields. The group overlay
        // starts with spaces around its text, which the first conversion has already removed, so
        // the fields themselves would not match.
        TChipProject again;
        TBetLayoutRules::GetChipSet(back, again);
        EXPECT_EQ(again.Fields().ChipMod, c.mode);
        EXPECT_EQ(again.Fields().ChipSet, c.setting);
    }
}

TEST_F(BetWorkflow, ModeNamesAndDefaults) {
    // Nothing but the page is set at first, so these expectations pin the radio button and the
    // guarantee a new layout starts with: banker drag, cold injection, and standard shrink with
    // 中5保4.
    TBetLayout s;
    EXPECT_EQ(TBetLayoutRules::GetChipMod(s), "普通胆拖");
    s.ModePage = kPageImmit;
    EXPECT_EQ(TBetLayoutRules::GetChipMod(s), "冷号注水");
    s.ModePage = kPageShrink;
    EXPECT_EQ(TBetLayoutRules::ModeCaption(s), "标准缩水(中5保4)");
    // No radio button checked on the page: the banker-drag mode.
    s.Checked[1] = -1;
    EXPECT_EQ(TBetLayoutRules::GetChipMod(s), "普通胆拖");
}

TEST_F(BetWorkflow, InjectionMaximumKeepsTwoCharacters) {
    TChipFields f;
    f.ChipMod = "标准注水";
    // The text before the dash is the minimum and at most two characters after it are the maximum,
    // so "3-456" gives 3 and 45. Without a dash the whole text is the minimum and the maximum
    // stays empty.
    for (auto [set, lo, hi] :
         {std::tuple{"2-5", "2", "5"}, std::tuple{"3-456", "3", "45"}, std::tuple{"4", "4", ""}}) {
        TBetLayout s;
        f.ChipSet = set;
        TBetLayoutRules::SetChipSet(f, s);
        EXPECT_EQ(s.ShotMin, lo) << set;
        EXPECT_EQ(s.ShotMax, hi) << set;
    }
}

TEST_F(BetWorkflow, PositionalLayoutGivesTheUnionAndItsPositions) {
    TBetLayout s;
    s.PageCode = 1;
    // Seven comma-separated positions, five front and two back, where a position may offer several
    // numbers. The first offers 01 or 02, so the union has six front numbers. FsChip stays empty
    // here, which shows that the layout is worked out from the positions.
    s.BitChip = "01 02,03,04,05,06,01,02";
    TChipProject chip;
    TBetLayoutRules::GetChipSet(s, chip);
    EXPECT_EQ(chip.Fields().SelMethod, 1);
    EXPECT_EQ(chip.Fields().BitChip, s.BitChip);
    EXPECT_EQ(chip.Fields().ChipFs, "01 02 03 04 05 06 + 01 02");
    TBetLayout back;
    TBetLayoutRules::SetChipSet(chip.Fields(), back);
    EXPECT_EQ(back.PageCode, 1);
    EXPECT_EQ(back.BitChip, s.BitChip);
}

TEST_F(BetWorkflow, ValidateChipTable) {
    // Each non-blank line needs at least five front numbers up to 35 and two back numbers up to
    // 12. One bad line fails the whole text, while empty text passes. Lines may end with or
    // without a carriage return.
    struct {
        const char* name;
        const char* text;
        bool ok;
    } cases[] = {
        {"empty text", "", true},
        {"single bet", "01 02 03 04 05 + 01 02", true},
        {"compound and blank line", "01 02 03 04 05 06 + 01 02 03\r\n\r\n01 02 03 04 05 + 11 12",
         true},
        {"four front numbers", "01 02 03 04 + 01 02", false},
        {"one back number", "01 02 03 04 05 + 01", false},
        {"no back zone", "01 02 03 04 05", false},
        {"front out of range", "01 02 03 04 36 + 01 02", false},
        {"back out of range", "01 02 03 04 05 + 01 13", false},
        {"not a number", "01 02 03 04 0x + 01 02", false},
        {"second line bad", "01 02 03 04 05 + 01 02\n01 02 + 01 02", false},
    };
    for (const auto& c : cases) EXPECT_EQ(TBetLayoutRules::ValidateChip(c.text), c.ok) << c.name;
}

TEST_F(BetWorkflow, GeneratorChecks) {
    // An empty message marks a case that should pass. One shared number is enough to refuse cold
    // numbers: 06 is in the layout and 07 is not, yet the message lists the whole cold set.
    struct {
        const char* name;
        const char* layout;
        const char* mode;
        const char* setting;
        const char* msg;
    } cases[] = {
        {"incomplete layout", "01 02 # + 01 02", "普通胆拖", "",
         "对不起，投注复式不完整，请重新设置！"},
        {"group overlay without groups", "01 02 03 04 05 06 + 01 02", "分组叠加", "",
         "对不起，投注条件设置错误或不完整！"},
        {"cold numbers inside the layout", "01 02 03 04 05 06 + 01 02", "冷号注水", "06 07:0-2",
         "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: 01 02 03 04 05 06 + "
         "01 02\r\n冷号复式: 06 07"},
        {"valid", "01 02 03 04 05 06 + 01 02", "冷号注水", "07 08:0-2", ""},
    };
    for (const auto& c : cases) {
        // A new project for each case keeps the message of one check from showing up in the next.
        // The result and the message have to agree: false comes with a text, true with none.
        TChipProject chip;
        chip.Fields().ChipFs = c.layout;
        chip.Fields().ChipMod = c.mode;
        chip.Fields().ChipSet = c.setting;
        EXPECT_EQ(chip.Validate(), std::string(c.msg).empty()) << c.name;
        EXPECT_EQ(chip.GetChipMsg(), c.msg) << c.name;
    }
}

} // namespace
} // namespace numsieve
