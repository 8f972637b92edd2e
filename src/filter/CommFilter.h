#pragma once
// The common filter (常用过滤) of the main window: up to sixteen statistic items of a bet, each
// with an allowed range, optionally with the back zone included, each optionally tolerant.
// Its tolerance is per item; it has no header lines and no dialog.
#include "core/ChipTypes.h"
#include "filter/Filter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

class TFltValueTable;

inline constexpr const char* kCommFilterName = "常用过滤";
// Returned by FExecute for a failing item outside the tolerance group: more than any total
// window allows, so the set deletes the bet.
inline constexpr int kCommFltHardErr = 999999;
// Values counted by the batch-filter aide's histogram: 0 .. 315.
inline constexpr int kCommFltHistSize = 316;

struct TCommFltItem {
    std::int32_t Id = -1;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    bool InTolerance = false;
    bool IncBack = false;
};

class TCommFilterBase : public TFilter {
public:
    TCommFilterBase();

    // One line per item of the condition text (blank lines left out).
    std::vector<std::string> FLines;
    std::vector<TCommFltItem> FItems;
    // The tolerant items' names, each followed by "|".
    std::string FCanErrNames;

    void FExecute(std::string_view chipText, int& err1, int& err2) override;
    void FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) override;
    bool FOpen() override { return true; }
    bool FPrepare() override;
    void FExecuteTotalErr(std::string_view chipText, int& err1, int& err2) override;
    int FAutoFltRange(std::vector<std::string>& lines, const TBatFltSet& setting) override;

    // The item's value for a bet.
    virtual int GetCount(int index, const TBinChipD& chip) = 0;
    virtual int GetFltID(std::string_view name) = 0;
    // Back zone included exactly when the prefix begins with "B".
    virtual void SetSpecFilter(int index, std::string_view prefix) = 0;

    // True when the name is one whole entry of the tolerance list.
    bool IsTolerantName(std::string_view name) const;
};

class TCommFilter : public TCommFilterBase {
public:
    int GetCount(int index, const TBinChipD& chip) override;
    int GetFltID(std::string_view name) override;
    void SetSpecFilter(int index, std::string_view prefix) override;

    // Prepares the items and the per-item value tables of the fast path.
    bool FPrepare() override;
    // The same verdict as the base, read from the value tables for single bets.
    void FExecute(std::string_view chipText, int& err1, int& err2) override;

private:
    std::vector<const TFltValueTable*> tables_;
};

} // namespace numsieve
