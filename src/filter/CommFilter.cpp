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
        const std::string_view name = c == std::string_view::npos ? std::string_view{}
                                                                   : text.substr(0, c);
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
        const int v = GetCount(static_cast<int>(i), chip);
        if (v >= FItems[i].Min && v <= FItems[i].Max) continue;
        if (!FItems[i].InTolerance) {
            err1 = kCommFltHardErr;
            return;
        }
        ++err1;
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

int TCommFilter::GetFltID(std::string_view name) { return TLotFunc::GetFltIdByName(name); }

void TCommFilter::SetSpecFilter(int index, std::string_view prefix) {
    if (index < 0 || static_cast<std::size_t>(index) >= FItems.size()) return;
    FItems[static_cast<std::size_t>(index)].IncBack = !prefix.empty() && prefix[0] == 'B';
}

bool TCommFilter::FPrepare() {
    TCommFilterBase::FPrepare();
    tables_.assign(FItems.size(), nullptr);
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TCommFltItem& item = FItems[i];
        // Ids outside 1-104 have no first-n value; they are computed directly (as 0).
        if (item.Id >= 1 && item.Id <= 104)
            tables_[i] = &CommValueTables().Get(item.Id, TFltForm::Comm, item.IncBack);
    }
    return true;
}

void TCommFilter::FExecute(std::string_view chipText, int& err1, int& err2) {
    const TBinChipD& chip = App().CurFltChipD;
    const std::uint64_t word = SingleWord(chip);
    if (word == 0 || tables_.size() != FItems.size()) {
        TCommFilterBase::FExecute(chipText, err1, err2);
        return;
    }
    const std::uint32_t front = static_cast<std::uint32_t>(TAChipFunc::FastCalcChipID(chip.data()) - 1);
    const int back = TFltValueTable::BackIndex(word);
    err1 = 0;
    const std::size_t n = FItems.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TCommFltItem& item = FItems[i];
        const TFltValueTable* table = tables_[i];
        const int v = table ? table->Value(word, front, back) : GetCount(static_cast<int>(i), chip);
        if (v >= item.Min && v <= item.Max) continue;
        if (!item.InTolerance) {
            err1 = kCommFltHardErr;
            return;
        }
        ++err1;
    }
}

} // namespace numsieve
