/*
 * Translates between the plain layout record and the fields of a bet generator, and checks typed
 * bet texts. The mode page and its checked radio button select a mode name, and that name decides
 * how ChipSet is composed in GetChipSet and taken apart again in SetChipSet. The two must
 * therefore agree on the separators and the order of the parts. Both also write the shared
 * CurChipFs in the application state, so neither is free of side effects.
 */
#include "workflow/BetLayout.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/StrUtil.h"
#include "workflow/ChipPort.h"

namespace numsieve {

namespace {

// Indexed by mode page, then radio button. RadioCount stops at the first null, so unused places
// must stay at the end of a row. SetChipSet compares these same texts, so a renamed mode must be
// changed there too.
const char* const kModeNames[4][3] = {{"普通胆拖", "分组叠加", "尾号叠加"},
                                      {"标准缩水", "复式缩水", nullptr},
                                      {"标准注水", "冷号注水", nullptr},
                                      {"全排列", nullptr, nullptr}};

// Codes of a blank-separated code text; false when a code is not a number.
bool ReadCodes(const std::string& text, std::vector<int>& out) {
    out.clear();
    std::string cur;
    auto flush = [&]() {
        if (cur.empty()) return true;
        int v = 0;
        for (char c : cur) {
            // The limit is tested before the multiplication, so a long run of digits is refused
            // before v can overflow; the largest value that gets through is 10009.
            if (c < '0' || c > '9' || v > 1000) return false;
            v = v * 10 + (c - '0');
        }
        out.push_back(v);
        cur.clear();
        return true;
    };
    for (char c : text) {
        // The cast keeps UTF-8 bytes above 0x7F from counting as blanks where char is signed; they
        // reach flush and are refused as non-digits.
        if (static_cast<unsigned char>(c) <= 0x20) {
            if (!flush()) return false;
        } else {
            cur += c;
        }
    }
    return flush();
}

} // namespace

const char* TBetLayoutRules::ModeName(int page, int radio) {
    if (page < 0 || page > 3 || radio < 0 || radio > 2) return nullptr;
    return kModeNames[page][radio];
}

int TBetLayoutRules::RadioCount(int page) {
    int n = 0;
    while (n < 3 && ModeName(page, n)) ++n;
    return n;
}

std::string TBetLayoutRules::GetFSResult(const TBetLayout& s) {
    if (s.PageCode == 1) return TAChipFunc::GetChipByBitStr(s.BitChip);
    return s.FsChip;
}

// An invalid page counts as page 0. A page with no checked button (-1) or with an unused place
// gives the first mode, so the result is never empty.
std::string TBetLayoutRules::GetChipMod(const TBetLayout& s) {
    const int page = s.ModePage >= 0 && s.ModePage <= 3 ? s.ModePage : 0;
    const char* name = ModeName(page, s.Checked[static_cast<std::size_t>(page)]);
    return name ? name : "普通胆拖";
}

std::string TBetLayoutRules::ModeCaption(const TBetLayout& s) {
    const std::string mode = GetChipMod(s);
    if (s.ModePage == kPageShrink) return mode + "(" + (mode == "复式缩水" ? s.FSSS : s.BZSS) + ")";
    return mode + "(中6保6)";
}

// CurChipFs is set first because the ChipFs field is copied from it. The fields are filled even
// when the validation fails, so a false answer does not leave the generator as it was.
bool TBetLayoutRules::GetChipSet(const TBetLayout& s, IChip& chip) {
    chip.Clear();
    TChipFields& f = chip.Fields();
    f.Issue = s.Issue;
    f.SelMethod = s.PageCode;
    App().CurChipFs = GetFSResult(s);
    f.ChipFs = App().CurChipFs;
    if (f.SelMethod == 1) f.BitChip = s.BitChip;
    f.ResultFile = App().CurTZFile;
    f.ChipMod = GetChipMod(s);
    const std::string& m = f.ChipMod;
    if (m == "普通胆拖") {
        f.ChipSet = s.PTDT;
    } else if (m == "分组叠加") {
        f.ChipSet = StrUtil::Trim(s.FZDJ);
    } else if (m == "尾号叠加") {
        f.ChipSet = s.WHDJ;
    } else if (m == "标准缩水") {
        f.ChipSet = s.BZSS + (s.JDSS ? ":" + s.JDSSText : "");
    } else if (m == "复式缩水") {
        // Joins two or three parts with colons, such as 中5保4:复6式 and then JDSSText when JDSS is
        // on. SetChipSet reads JDSS back from the number of parts.
        f.ChipSet = s.FSSS + ":" + s.FSSSCount + (s.JDSS ? ":" + s.JDSSText : "");
    } else if (m == "标准注水") {
        f.ChipSet = s.ShotMin + "-" + s.ShotMax;
    } else if (m == "冷号注水") {
        f.ChipSet = s.CoolImmit;
    } else {
        f.ChipSet.clear();
    }
    return chip.Validate();
}

// Only the page, the radio button and the texts of the given mode are overwritten; the texts of
// other modes keep their values.
void TBetLayoutRules::SetChipSet(const TChipFields& f, TBetLayout& s) {
    s.PageCode = f.SelMethod == 1 ? 1 : 0;
    App().CurChipFs = f.ChipFs;
    if (s.PageCode == 1)
        s.BitChip = f.BitChip;
    else
        s.FsChip = f.ChipFs;
    s.Issue = f.Issue;
    const std::string& m = f.ChipMod;
    const std::string& set = f.ChipSet;
    if (m == "普通胆拖" || m == "分组叠加" || m == "尾号叠加") {
        s.ModePage = kPageDanTuo;
        const int radio = m == "普通胆拖" ? 0 : m == "分组叠加" ? 1 : 2;
        s.Checked[0] = radio;
        (radio == 0 ? s.PTDT : radio == 1 ? s.FZDJ : s.WHDJ) = set;
    } else if (m == "标准注水") {
        s.ModePage = kPageImmit;
        s.Checked[2] = 0;
        // "2-5" gives 2 and 5. Without a dash the whole text becomes the minimum and the maximum
        // is empty; after the dash at most two characters are kept.
        const std::size_t dash = set.find('-');
        s.ShotMin = set.substr(0, dash);
        s.ShotMax = dash == std::string::npos ? std::string() : set.substr(dash + 1, 2);
    } else if (m == "冷号注水") {
        s.ModePage = kPageImmit;
        s.Checked[2] = 1;
        s.CoolImmit = set;
    } else if (m == "全排列") {
        s.ModePage = kPageQpl;
        s.Checked[3] = 0;
    } else {
        s.ModePage = kPageShrink;
        const std::vector<std::string> parts = StrUtil::Split(set, ':');
        if (m == "标准缩水") {
            s.Checked[1] = 0;
            s.BZSS = parts[0];
            s.JDSS = parts.size() > 1;
            if (s.JDSS) s.JDSSText = parts[1];
        } else {
            s.Checked[1] = 1;
            s.FSSS = parts[0];
            s.FSSSCount = parts.size() > 1 ? parts[1] : std::string();
            s.JDSS = parts.size() > 2;
            if (s.JDSS) s.JDSSText = parts[2];
        }
    }
}

// Blank lines are skipped, so an empty text passes. More codes than the game needs are accepted,
// as in a compound bet, and repeated codes are not looked for. A line without a plus sign has no
// back codes and passes only if the game needs none.
bool TBetLayoutRules::ValidateChip(const std::string& text) {
    const TLotteryInfo& g = App().CurLotInfo;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (StrUtil::TrimView(line).empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::size_t plus = line.find('+');
        std::vector<int> front, back;
        if (!ReadCodes(line.substr(0, plus), front)) return false;
        if (plus != std::string::npos && !ReadCodes(line.substr(plus + 1), back)) return false;
        if (static_cast<int>(front.size()) < g.FrontCount ||
            static_cast<int>(back.size()) < g.BackCount)
            return false;
        for (int c : front)
            if (c < g.FrontMin || c > g.FrontMax) return false;
        for (int c : back)
            if (c < g.BackMin || c > g.BackMax) return false;
        if (end == text.size()) break;
    }
    return true;
}

std::string TBetLayoutRules::ChipSummary(const std::string& layout) {
    return "原式：" + TAChipFunc::GetChipInfo(layout);
}

} // namespace numsieve
