#include "filter/CommFilter.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/FltValueTable.h"
#include "core/LotFunc.h"
#include "core/LotFuncBase.h"
#include "core/StrUtil.h"
#include "workflow/BatFltSet.h"

#include <algorithm>

namespace numsieve {

namespace {

// The value tables depend only on the item, so one set serves every run of the process.
TFltValueTables& CommValueTables() {
    static TFltValueTables tables;
    return tables;
}

std::string ReplaceSemicolons(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == ';')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A single bet in its number form: five ascending front numbers 1-35, two ascending back
// numbers 1-12. Returns its word, or 0 for anything else.
std::uint64_t SingleWord(const TBinChipD& d) {
    if (d[0] < 1 || d[4] > 35 || d[5] < 1 || d[6] > 12) return 0;
    if (!(d[0] < d[1] && d[1] < d[2] && d[2] < d[3] && d[3] < d[4] && d[5] < d[6])) return 0;
    std::uint64_t w = 0;
    for (int i = 0; i < 5; ++i) w |= 1ull << (d[i] - 1);
    w |= 1ull << (40 + d[5] - 1);
    w |= 1ull << (40 + d[6] - 1);
    return w;
}

// The word of the single bet with front rank f (0-based) and back pair b (0-based).
std::uint64_t SampleWord(std::uint32_t f, int b) {
    // Unrank the front set in the order of FastCalcChipID (ascending sets, lexicographic).
    std::uint64_t w = 0;
    int next = 1;
    std::uint32_t rest = f;
    for (int k = 5; k > 0; --k) {
        for (int c = next; c <= 35; ++c) {
            // Sets that start with c at this place: C(35 - c, k - 1).
            std::uint64_t n = 1;
            for (int i = 0; i < k - 1; ++i)
                n = n * static_cast<std::uint64_t>(35 - c - i) / static_cast<std::uint64_t>(i + 1);
            if (rest < n) {
                w |= 1ull << (c - 1);
                next = c + 1;
                break;
            }
            rest -= static_cast<std::uint32_t>(n);
        }
    }
    int k = 0;
    for (int a = 0; a < 12; ++a)
        for (int c = a + 1; c < 12; ++c, ++k)
            if (k == b) w |= (1ull << (40 + a)) | (1ull << (40 + c));
    return w;
}

// Counts one item's value into err1; false when it fails outside the tolerance group, which
// decides the verdict (err1 is then kCommFltHardErr).
inline bool Tally(int v, std::int32_t min, std::int32_t max, bool tolerant, int& err1) {
    if (v >= min && v <= max) return true;
    if (!tolerant) {
        err1 = kCommFltHardErr;
        return false;
    }
    ++err1;
    return true;
}

} // namespace

TCommFilterBase::TCommFilterBase() {
    FName = kCommFilterName;
    FID = -1;
    FInTotalErr = true;
    FOneErr = false;
}

bool TCommFilterBase::IsTolerantName(std::string_view name) const {
    const std::string_view want = StrUtil::TrimView(name);
    if (want.empty()) return false;
    std::string_view list = FCanErrNames;
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        if (bar == std::string_view::npos) break; // an entry counts only with its "|"
        if (StrUtil::TrimView(list.substr(0, bar)) == want) return true;
        list.remove_prefix(bar + 1);
    }
    return false;
}

bool TCommFilterBase::FPrepare() {
    FOneErr = false;
    FLines.clear();
    FItems.clear();
    for (std::string& line : FltSplitLines(ReplaceSemicolons(FltStr())))
        if (!StrUtil::TrimView(line).empty()) FLines.push_back(std::move(line));
    FItems.resize(FLines.size());
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        std::string_view text = FLines[i];
        const std::size_t bar = text.find('|');
        if (bar != std::string_view::npos) {
            SetSpecFilter(static_cast<int>(i), text.substr(0, bar + 1));
            text.remove_prefix(bar + 1);
        }
        TCommFltItem& item = FItems[i];
        const std::size_t c = text.find(':'), t = text.find('~');
        const std::string_view name =
            c == std::string_view::npos ? std::string_view{} : text.substr(0, c);
        item.Id = GetFltID(name);
        // Numbers that do not convert leave the rest of the item at 0.
        if (c == std::string_view::npos || t == std::string_view::npos || t < c) continue;
        if (!FltStrToInt(text.substr(c + 1, t - c - 1), item.Min)) continue;
        if (!FltStrToInt(text.substr(t + 1, 10), item.Max)) continue;
        item.InTolerance = IsTolerantName(name);
    }
    return true;
}

void TCommFilterBase::FExecute(std::string_view, int& err1, int&) {
    err1 = 0;
    const TBinChipD& chip = App().CurFltChipD;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TCommFltItem& item = FItems[i];
        if (!Tally(GetCount(static_cast<int>(i), chip), item.Min, item.Max, item.InTolerance, err1))
            return;
    }
}

void TCommFilterBase::FExecuteTotalErr(std::string_view, int& err1, int&) {
    err1 = 0;
    const TBinChipD& chip = App().CurFltChipD;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const int v = GetCount(static_cast<int>(i), chip);
        if (v < FItems[i].Min || v > FItems[i].Max) ++err1;
    }
}

void TCommFilterBase::FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) {
    TFilter::FDebug(chipText, showAll, rec);
    const TBinChipD& chip = App().CurFltChipD;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const int v = GetCount(static_cast<int>(i), chip);
        const bool fails = v < FItems[i].Min || v > FItems[i].Max;
        if (fails) {
            ++rec.ErrCount;
            ++rec.TotalErr;
        }
        if (fails || showAll) rec.Rows.push_back({FLines[i], std::to_string(v), fails ? 1 : 0});
    }
}

int TCommFilterBase::FAutoFltRange(std::vector<std::string>& lines, const TBatFltSet& setting) {
    // One item per line whatever form the lines came in (items joined by ";" on one line, or
    // one per line), so that line i is item i.
    std::vector<std::string> items;
    for (const std::string& line : lines)
        for (std::string& piece : FltSplitLines(ReplaceSemicolons(line)))
            if (!StrUtil::TrimView(piece).empty()) items.push_back(std::move(piece));
    std::string text;
    for (const std::string& item : items) text += item + "\r\n";
    SetFltStr(text);
    FPrepare();

    TAppState& app = App();
    TArrInteger hist(kCommFltHistSize);
    int updated = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        std::fill(hist.begin(), hist.end(), 0);
        for (const TBinChipF& bet : setting.BinChips) {
            // The item values are functions of the bet's numbers, not of its mask bytes.
            app.CurFltChipF = bet;
            TAChipFunc::ChipBin2DS(bet, app.CurFltChipD);
            const int v = GetCount(static_cast<int>(i), app.CurFltChipD);
            if (v >= 0 && v < kCommFltHistSize) ++hist[static_cast<std::size_t>(v)];
        }
        const std::string range = TLotFuncBase::GetOverlayIDs(hist, 0, setting.OverlayRate);
        if (range.empty()) continue;
        const std::size_t c = FLines[i].find(':');
        FLines[i] = (c == std::string::npos ? FLines[i] : FLines[i].substr(0, c + 1)) + range;
        ++updated;
    }
    lines = FLines;
    return updated;
}

// --- TCommFilter

int TCommFilter::GetCount(int index, const TBinChipD& chip) {
    const TCommFltItem& item = FItems[static_cast<std::size_t>(index)];
    return TLotFunc::GetCommFltItemVal(item.Id, chip, item.IncBack);
}

int TCommFilter::GetFltID(std::string_view name) {
    return TLotFunc::GetFltIdByName(name);
}

void TCommFilter::SetSpecFilter(int index, std::string_view prefix) {
    if (index < 0 || static_cast<std::size_t>(index) >= FItems.size()) return;
    FItems[static_cast<std::size_t>(index)].IncBack = !prefix.empty() && prefix[0] == 'B';
}

TCommFilter::TCommFilter() : app_(&App()) {}
TCommFilter::~TCommFilter() = default;

bool TCommFilter::FPrepare() {
    TCommFilterBase::FPrepare();
    fast_ = false;
    frontVerdict_.assign(TFltValueTable::kFrontSets, 0);
    joined_.clear();
    directItems_.clear();
    lastFront_ = 0;
    if (FItems.size() >= kFrontHard) return true; // counts would not fit: the direct path
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TCommFltItem& item = FItems[i];
        // Ids outside 1-104 have no first-n value; they are computed directly.
        if (item.Id < 1 || item.Id > 104) {
            directItems_.push_back(i);
            continue;
        }
        const TFltValueTable& table = CommValueTables().Get(item.Id, TFltForm::Comm, item.IncBack);
        if (!table.FrontOnly()) {
            joined_.push_back({&table, item.Min, item.Max, item.InTolerance, item.Id});
            continue;
        }
        for (std::uint32_t f = 0; f < TFltValueTable::kFrontSets; ++f) {
            std::uint16_t& verdict = frontVerdict_[f];
            if (verdict == kFrontHard) continue;
            const int v = table.Value(0, f, 0);
            if (v >= item.Min && v <= item.Max) continue;
            verdict = item.InTolerance ? static_cast<std::uint16_t>(verdict + 1) : kFrontHard;
        }
    }
    // Failure rates on a spread sample of single bets decide the order of the hard items.
    std::vector<int> fails(joined_.size(), 0);
    for (std::uint32_t k = 0; k < 4096; ++k) {
        const std::uint32_t f =
            static_cast<std::uint32_t>((k * 2654435761u) % TFltValueTable::kFrontSets);
        const int b = static_cast<int>(k % TFltValueTable::kBackPairs);
        for (std::size_t j = 0; j < joined_.size(); ++j) {
            // Value reads the word only for the rules that need the numbers themselves.
            const int v = joined_[j].Table->Value(SampleWord(f, b), f, b);
            if (v < joined_[j].Min || v > joined_[j].Max) ++fails[j];
        }
    }
    std::vector<std::size_t> order(joined_.size());
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (joined_[a].InTolerance != joined_[b].InTolerance) return !joined_[a].InTolerance;
        if (!joined_[a].InTolerance) return fails[a] > fails[b];
        // All tolerant items are read; in id order, items whose tables join the zones the same
        // way follow each other, which the table's dispatch predicts better.
        return joined_[a].Id < joined_[b].Id;
    });
    std::vector<TJoined> sorted;
    for (std::size_t j : order) sorted.push_back(joined_[j]);
    joined_ = std::move(sorted);
    fast_ = true;
    return true;
}

void TCommFilter::FExecute(std::string_view chipText, int& err1, int& err2) {
    const TBinChipD& chip = app_->CurFltChipD;
    const std::uint64_t word = fast_ ? SingleWord(chip) : 0;
    if (word == 0) {
        TCommFilterBase::FExecute(chipText, err1, err2);
        return;
    }
    const std::uint64_t front = word & kFrontBits;
    if (front != lastFront_) {
        lastFront_ = front;
        lastFrontIndex_ = static_cast<std::uint32_t>(TAChipFunc::FastCalcChipID(chip.data()) - 1);
    }
    const std::uint16_t fv = frontVerdict_[lastFrontIndex_];
    if (fv == kFrontHard) {
        err1 = kCommFltHardErr;
        return;
    }
    err1 = fv;
    if (!joined_.empty()) {
        const int back = TFltValueTable::BackIndex(word);
        for (const TJoined& j : joined_)
            if (!Tally(j.Table->Value(word, lastFrontIndex_, back), j.Min, j.Max, j.InTolerance,
                       err1))
                return;
    }
    for (std::size_t i : directItems_) {
        const TCommFltItem& item = FItems[i];
        if (!Tally(GetCount(static_cast<int>(i), chip), item.Min, item.Max, item.InTolerance, err1))
            return;
    }
}

} // namespace numsieve
