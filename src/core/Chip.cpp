/*
 * Turns a layout bet into single records for each bet mode and stores them in the current result
 * store. SplitFs must run first: it leaves the sorted zone texts and code lists that the mode
 * methods read. Those methods set up a TCombination, generate, and hand its records to
 * App().CurChipStream; the bet count they return is the number of records times BackFactor.
 * DoAfterChip then works on the stored result, and keeps only the lines that pass the position
 * selection when SelectMethod is 1.
 */
#include "core/Chip.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipHeadAccess.h"
#include "core/ChipStream.h"
#include "core/Clock.h"
#include "core/Combination.h"
#include "core/Errors.h"
#include "core/LtcFuncBase.h"
#include "core/RandomSource.h"
#include "core/StrUtil.h"
#include "frame/Progress.h"

#include <algorithm>
#include <set>

namespace numsieve {
namespace {

const char* const kMsgDanTuoZero = "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n"
                                   "1、选择的胆必须被包含在原投注复式中。\r\n2、胆的个数太大。";
const char* const kMsgImmitZero = "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n"
                                  "1、选择的注水号码被包含在原投注复式中。\r\n2、注水范围设置错误。";
const char* const kMsgDieJiaZero =
    "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n"
    "1、叠加设置中的号码必须被包含在原投注复式中。\r\n2、叠加设置中的“猜中范围”可能设置错误。";

int FrontCount() { return TChip::GameFrontCount(); }
// A bound of zero or less in the game data counts as not set, and the range 1 to 35 takes its
// place.
int FrontMin() { return App().CurLotInfo.FrontMin > 0 ? App().CurLotInfo.FrontMin : 1; }
int FrontMax() { return App().CurLotInfo.FrontMax > 0 ? App().CurLotInfo.FrontMax : 35; }

// Writes two digits per value with one space between, the form CodeList cuts up again: 7 and 12
// give "07 12". Only the last two digits are kept, so values must stay below 100.
std::string CodeText(const std::vector<int>& values) {
    std::string s;
    for (int v : values) {
        if (!s.empty()) s += ' ';
        s += static_cast<char>('0' + v / 10 % 10);
        s += static_cast<char>('0' + v % 10);
    }
    return s;
}

// A code text in ascending order without repeats, so that codes typed in any order give the
// same bets (the combination counts bankers by a merge of ascending lists).
std::string SortedCodes(std::string_view codes) {
    std::vector<int> v = TAChipFunc::CodeValues(codes);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return CodeText(v);
}

// The range check raises EConvertError, which Execute reports as a layout error when it comes out
// of SplitFs.
std::vector<int> ZoneValues(std::string_view codes, int max) {
    std::vector<int> v = TAChipFunc::CodeValues(codes);
    for (int c : v)
        if (c < 1 || c > max) throw EConvertError("number out of range: " + std::to_string(c));
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

std::string LinesOf(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& c : list) s += "\r\n" + c;
    return s;
}

std::vector<std::string> CodeList(std::string_view codes) {
    std::vector<std::string> out;
    const int n = TAChipFunc::GetCodeCount(codes);
    std::string_view t = StrUtil::TrimView(codes);
    // A code starts at each third character, so codes must be two digits with a single separator:
    // in "01 05 12" the code with index 2 is read at offset 6.
    for (int i = 0; i < n; ++i) out.emplace_back(t.substr(3 * i, 2));
    return out;
}

// Each group "codes:range" of an overlay setting with its codes in ascending order.
std::string SortGroups(const std::string& setting) {
    std::string out;
    for (const std::string& g : StrUtil::Split(setting, ';')) {
        if (!out.empty()) out += ';';
        // Only the part before the first colon is sorted; the range goes on unchanged, so "05
        // 03:1-2" becomes "03 05:1-2". A group without a colon is passed on as it stands.
        std::size_t c = g.find(':');
        if (c == std::string::npos) {
            out += g;
            continue;
        }
        out += SortedCodes(g.substr(0, c)) + g.substr(c);
    }
    return out;
}

} // namespace

int TChip::GameFrontCount() {
    const int k = App().CurLotInfo.FrontCount;
    return k > 0 ? k : 5;
}

TChip::TChip() { TChip::Clear(); }
TChip::~TChip() = default;

void TChip::Clear() {
    TChipBase::Clear();
    ResultFile = App().CurTZFile;
}

void TChip::SplitFs(const std::string& layout) {
    if (StrUtil::TrimView(layout).empty()) return;
    std::string front, back;
    TAChipFunc::Result2BaseSpec(layout, front, back);
    // The texts are rebuilt from the checked values, so the lists below can rely on ascending
    // two-digit codes without repeats. Back numbers go up to 12.
    FrontText = CodeText(ZoneValues(front, FrontMax()));
    BackText = CodeText(ZoneValues(back, 12));
    FrontList = CodeList(FrontText);
    BackList = CodeList(BackText);
}

// A bet takes back numbers in pairs, so a single one cannot make a bet. None at all is accepted,
// as the mode methods then leave the back zone out.
bool TChip::ValidateSpecCodeCount() { return BackList.size() != 1; }

bool TChip::Validate() {
    if (ChipFs.find('#') != std::string::npos) {
        Message = kMsgChipFsIncomplete;
        return false;
    }
    static const std::set<std::string> needSetting = {"分组叠加", "分组胆拖", "冷号注水",
                                                      "标准注水", "设胆全排", "加胆缩水"};
    if (needSetting.count(ChipMode) && ChipSetting.empty()) {
        Message = kMsgChipSetError;
        return false;
    }
    if (ChipMode == "冷号注水") {
        const std::size_t c = ChipSetting.find(':');
        const std::string cold = c == std::string::npos ? std::string() : ChipSetting.substr(0, c);
        std::string front, back;
        TAChipFunc::Result2BaseSpec(ChipFs, front, back);
        // A cold number that is already in the front zone is refused here with both texts in the
        // message; a code that does not parse counts as a setting error.
        try {
            const std::vector<int> a = TAChipFunc::CodeValues(front);
            for (int v : TAChipFunc::CodeValues(cold))
                if (std::find(a.begin(), a.end(), v) != a.end()) {
                    Message = std::string(kMsgCoolInFs) + "\r\n\r\n投注复式: " + ChipFs +
                              "\r\n冷号复式: " + cold;
                    return false;
                }
        } catch (const EConvertError&) {
            Message = kMsgChipSetError;
            return false;
        }
    }
    return true;
}

// How many bets one record stands for through its back numbers. With fewer than two back numbers,
// or a computed count of 2 or less, a record counts as one bet.
std::int64_t TChip::BackFactor() const {
    const std::int64_t c = TAChipFunc::TotalListCount(static_cast<int>(BackList.size()), 2, 0);
    return BackList.size() >= 2 && c > 2 ? c : 1;
}

// Shared by the banker and injection modes: draws front numbers from pool and keeps combinations
// that hold between min and max of the bankers. The pool may be wider than the layout, while the
// back numbers come from the layout through mask. All settings must be on comb before
// GenerateCombination runs.
std::int64_t TChip::DanTuoEngine(const std::string& pool, const std::string& bankers, int min,
                                 int max) {
    TBinChipF mask;
    TAChipFunc::ChipStr2Bin(FrontText + "+" + BackText, mask);
    const std::vector<std::string> codes = CodeList(pool);
    const std::string dan = SortedCodes(bankers);
    TCombination comb(static_cast<int>(codes.size()), TAChipFunc::GetCodeCount(dan), FrontCount());
    comb.SetChipFS(LinesOf(codes));
    comb.SetDanVal(dan);
    comb.SetDanBound(min, max);
    if (!BackText.empty()) comb.SetBinChipFs(mask);
    comb.GenerateCombination(2);
    TArrBinChipF records;
    comb.SaveToBinChip(records);
    const std::int64_t count = static_cast<std::int64_t>(records.size()) * BackFactor();
    // The store takes an int, so its count is capped at INT32_MAX; the full count is returned,
    // which lets Execute reject a result that is too large.
    App().CurChipStream->SetAllChipBin(records, static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)));
    return count;
}

std::int64_t TChip::DoDanTuo() {
    const std::string dan = SortedCodes(ChipSetting);
    const int d = TAChipFunc::GetCodeCount(dan);
    // The lower and upper bound are both the number of bankers, so every bet must hold all of
    // them: two bankers give the range 2 to 2.
    const std::int64_t count = DanTuoEngine(FrontText, dan, d, d);
    if (count == 0) Message = kMsgDanTuoZero;
    return count;
}

// Injection is a banker run with a free range. In cold mode the pool is the layout plus the cold
// numbers, and the cold numbers are counted; otherwise the pool is the game's whole front range,
// and the layout's own numbers are counted.
std::int64_t TChip::DoImmit() {
    std::string range = ChipSetting, cold;
    const bool coolMode = ChipMode == "冷号注水";
    if (coolMode) {
        const std::size_t c = ChipSetting.find(':');
        if (c == std::string::npos) {
            Message = kMsgImmitZero;
            return 0;
        }
        cold = SortedCodes(ChipSetting.substr(0, c));
        range = ChipSetting.substr(c + 1);
    }
    // For the cold setting "03 07:1-2" the range is "1-2", so min is 1 and max is 2. A missing
    // dash raises EConvertError, which Execute turns into the setting message.
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) throw EConvertError("no range in " + range);
    const int min = static_cast<int>(TLtcFuncBase::StrToInt(range.substr(0, dash)));
    const int max = static_cast<int>(TLtcFuncBase::StrToInt(range.substr(dash + 1, 10)));
    std::int64_t count;
    if (coolMode)
        count = DanTuoEngine(TAChipFunc::StrChipAdd(FrontText, cold), cold, min, max);
    else
        count = DanTuoEngine(TAChipFunc::GetCorporaChip(FrontMin(), FrontMax()), FrontText, min, max);
    if (count == 0) Message = kMsgImmitZero;
    return count;
}

std::int64_t TChip::DoDieJia() {
    std::string setting = ChipSetting;
    if (ChipMode == "尾号叠加") {
        // Tail digits become the layout's codes that end in them.
        std::string out;
        for (const std::string& g : StrUtil::Split(setting, ';')) {
            if (!out.empty()) out += ';';
            const std::size_t c = g.find(':');
            if (c == std::string::npos) {
                out += g;
                continue;
            }
            std::vector<int> codes;
            for (char ch : g.substr(0, c)) {
                if (ch == ' ') continue;
                if (ch < '0' || ch > '9') throw EConvertError("not a tail digit: " + g);
                // Tries the digit with each tens value up to the game's highest: with a maximum of
                // 35, tail 3 gives 03, 13, 23 and 33, of which those in the layout are kept.
                for (int first = 0; first <= FrontMax() / 10; ++first) {
                    const int v = first * 10 + (ch - '0');
                    const std::string code = CodeText({v});
                    if (std::find(FrontList.begin(), FrontList.end(), code) != FrontList.end())
                        codes.push_back(v);
                }
            }
            std::sort(codes.begin(), codes.end());
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
            out += CodeText(codes) + g.substr(c);
        }
        setting = out;
        ChipSetting = setting;
    }
    TBinChipF mask;
    TAChipFunc::ChipStr2Bin(FrontText + "+" + BackText, mask);
    TCombination comb(static_cast<int>(FrontList.size()), 0, FrontCount());
    comb.SetChipFS(LinesOf(FrontList));
    std::int64_t count = 0;
    // If the groups are refused, nothing is generated and the count stays 0, which sets the
    // message below.
    if (comb.SetDanSet(SortGroups(setting))) {
        if (!BackText.empty()) comb.SetBinChipFs(mask);
        comb.GenerateCombination(3);
        TArrBinChipF records;
        comb.SaveToBinChip(records);
        count = static_cast<std::int64_t>(records.size()) * BackFactor();
        App().CurChipStream->SetAllChipBin(records, static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)));
        App().CurChipStream->StatResultLineCount();
    }
    if (count == 0) Message = kMsgDieJiaZero;
    return count;
}

// Uses the whole front zone without bankers. It sets no message of its own, so on a zero count the
// general one that Execute put in place remains.
std::int64_t TChip::DoQuanPL() {
    TBinChipF mask;
    TAChipFunc::ChipStr2Bin(FrontText + "+" + BackText, mask);
    TCombination comb(static_cast<int>(FrontList.size()), 0, FrontCount());
    comb.SetChipFS(LinesOf(FrontList));
    if (!BackText.empty()) comb.SetBinChipFs(mask);
    comb.GenerateCombination(0);
    TArrBinChipF records;
    comb.SaveToBinChip(records);
    const std::int64_t count = static_cast<std::int64_t>(records.size()) * BackFactor();
    App().CurChipStream->SetAllChipBin(records, static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)));
    App().CurChipStream->StatResultLineCount();
    return count;
}

std::int64_t TChip::DoAfterChip() {
    TChipStream& store = *App().CurChipStream;
    std::int64_t count = store.ChipCount();
    if (SelectMethod != 1) return count;
    TPosByteSets sets;
    // The selection is parsed before the costly split; when it fails the store is emptied, so that
    // an unfiltered result does not pass for a selected one.
    try {
        TLtcFuncBase::BitCodeStr2Set(BitChipFs, sets);
    } catch (const EConvertError&) {
        store.Clear();
        Message = kMsgChipSetError;
        return -1;
    }
    // Clears a cancel left from an earlier run, so that the check after the split sees only a
    // cancel of this one.
    SetProgressCanceled(false);
    store.UnCombineResult();
    if (ProgressCanceled()) {
        // A cancelled split leaves multiple bets that the selection cannot test one by one.
        store.Clear();
        Message = kMsgChipCancelled;
        return -1;
    }
    const std::int64_t lines = store.LineCount();
    if (lines == 0) return 0;
    // Each line is taken to stand for the same number of bets: 300 bets on 100 lines give 3, and
    // 40 kept lines then count as 120.
    const std::int64_t per = store.ChipCount() / lines;
    TArrBinChipF kept, block;
    // Reading in blocks bounds the memory for the input: 2500000 lines take two blocks of 1048576
    // and a last one of 402848.
    constexpr std::int64_t kBlock = 1 << 20;
    TBinChipD numbers;
    for (std::int64_t first = 0; first < lines; first += kBlock) {
        const std::int64_t n = std::min(kBlock, lines - first);
        block.resize(static_cast<std::size_t>(n));
        store.ReadChips(first, n, block.data());
        for (const TBinChipF& c : block) {
            // Only the front and back bits are number positions, so other bits of the word are
            // masked off before the test.
            TAChipFunc::WordToNumbers(ChipWord(c) & (kFrontBits | kBackBits), numbers);
            if (TLtcFuncBase::IsRangelock(numbers, sets)) kept.push_back(c);
        }
    }
    count = static_cast<std::int64_t>(kept.size()) * per;
    store.SetAllChipBin(kept, static_cast<int>(kept.size()));
    // Comes after SetAllChipBin, which was given the number of lines; the header must hold the
    // number of bets, which differs when a line stands for several.
    detail::THeadAccess::Of(store).ChipCount = static_cast<std::int32_t>(count);
    store.StatResultLineCount();
    return count;
}

// A setting that lacks the comma, does not parse or holds a value of zero or less leaves text
// empty and raises nothing.
void TChip::RandomChip(const std::string& setting, std::string& text) {
    text.clear();
    const std::size_t comma = setting.find(',');
    if (comma == std::string::npos) return;
    std::int64_t n, k;
    try {
        n = TLtcFuncBase::StrToInt(setting.substr(0, comma));
        k = TLtcFuncBase::StrToInt(setting.substr(comma + 1));
    } catch (const EConvertError&) {
        return;
    }
    if (n <= 0 || k <= 0) return;
    // An injected source goes first. Otherwise the object's own one is made on first need and
    // kept, so later calls continue its sequence.
    if (!random_) {
        if (!ownRandom_) ownRandom_ = std::make_unique<TSystemRandom>(TSystemClock().TickMs());
        random_ = ownRandom_.get();
    }
    std::vector<std::int64_t> drawn;
    for (std::int64_t i = 0; i < k; ++i) {
        std::int64_t v = static_cast<std::int64_t>(random_->Below(static_cast<std::uint64_t>(n))) + 1;
        // Draws again while the value is already there. The limit of 10001 redraws makes the loop
        // end even when K is larger than N and no new number is left; the last draw is then taken
        // as it is.
        for (int tries = 0;
             tries < 10001 && std::find(drawn.begin(), drawn.end(), v) != drawn.end(); ++tries)
            v = static_cast<std::int64_t>(random_->Below(static_cast<std::uint64_t>(n))) + 1;
        drawn.push_back(v);
        if (!text.empty()) text += ' ';
        if (v < 10) text += '0';
        text += std::to_string(v);
    }
}

} // namespace numsieve
