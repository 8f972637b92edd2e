#pragma once
// The state of step ① of the main window as plain data: the active layout page with the
// frames' texts, the issue, the bet-mode page with the checked radio button of each page and
// the setting controls. The window maps its widgets to this record and back; the rules that
// turn it into a bet project (and a project back into it) live here.
#include <array>
#include <string>

namespace numsieve {

class IChip;
struct TChipFields;

// Mode pages and their radio buttons, in the order they stand on the page.
enum TChipModePage { kPageDanTuo = 0, kPageShrink = 1, kPageImmit = 2, kPageQpl = 3 };

inline constexpr const char* kMsgBitWithShrink = "对不起，位势选号不能跟缩水投注组合使用！";
inline constexpr const char* kMsgChipSetWrong = "对不起，投注条件设置错误！";

struct TBetLayout {
    // pageCode: 0 compound layout, 1 positional layout.
    int PageCode = 0;
    // GetChip of the compound frame and of the positional frame.
    std::string FsChip;
    std::string BitChip = ",,,,,,";
    std::string Issue;
    int ModePage = kPageDanTuo;
    // The checked radio button of each mode page (index on its page), -1 for none.
    std::array<int, 4> Checked{0, 0, 1, 0};
    std::string PTDT, FZDJ, WHDJ;
    std::string BZSS = "中5保4";
    std::string FSSS = "中5保4";
    std::string FSSSCount = "复6式";
    bool JDSS = false;
    std::string JDSSText;
    std::string ShotMin = "2";
    std::string ShotMax = "5";
    std::string CoolImmit;
};

class TBetLayoutRules {
public:
    TBetLayoutRules() = delete;
    // The mode names of each page's radio buttons.
    static const char* ModeName(int page, int radio);
    static int RadioCount(int page);
    static std::string GetFSResult(const TBetLayout& s);
    static std::string GetChipMod(const TBetLayout& s);
    // The caption of lblChipMod.
    static std::string ModeCaption(const TBetLayout& s);
    // Fills the generator from the layout (CurChipFs too) and returns its validation.
    static bool GetChipSet(const TBetLayout& s, IChip& chip);
    // Shows a generator's fields; the issue is kept as text for the window to select.
    static void SetChipSet(const TChipFields& f, TBetLayout& s);
    // True when every line is a complete bet of the game within its number ranges.
    static bool ValidateChip(const std::string& text);
    // "原式：" + the layout's information.
    static std::string ChipSummary(const std::string& layout);
};

} // namespace numsieve
