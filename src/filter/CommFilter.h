#pragma once
// The common filter (常用过滤) of the main window: up to sixteen statistic items of a bet, each
// with an allowed range, optionally with the back zone included, each optionally tolerant.
// Its tolerance is per item; it has no header lines and no dialog.
#include "core/ChipTypes.h"
#include "filter/Filter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

class TFltValueTable;
struct TAppState;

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
    TCommFilter();
    ~TCommFilter() override;
    int GetCount(int index, const TBinChipD& chip) override;
    int GetFltID(std::string_view name) override;
    void SetSpecFilter(int index, std::string_view prefix) override;

    // Prepares the items and the per-item value tables of the fast path.
    bool FPrepare() override;
    // The same verdict as the base, read from the value tables for single bets.
    void FExecute(std::string_view chipText, int& err1, int& err2) override;

private:
    // The verdict does not depend on the order of the items (any failing item outside the
    // tolerance group gives kCommFltHardErr, else the count of failing items), so the items
    // whose value depends on the front numbers only are folded into one byte per front set:
    // the count of their failures, or kFrontHard.
    static constexpr std::uint16_t kFrontHard = 0xFFFF;
    std::vector<std::uint16_t> frontVerdict_;
    // The items that read the back zone, those outside the tolerance group first, the one
    // that fails most bets leading, so that most bets are decided by the first lookup.
    struct TJoined {
        const TFltValueTable* Table;
        std::int32_t Min;
        std::int32_t Max;
        bool InTolerance;
        std::int32_t Id;
    };
    std::vector<TJoined> joined_;
    // Items without a table (unknown names), computed per bet.
    std::vector<std::size_t> directItems_;
    bool fast_ = false;
    const TAppState* app_;
    // Bets come grouped by front set; its rank is computed once per group.
    std::uint64_t lastFront_ = 0;
    std::uint32_t lastFrontIndex_ = 0;
};

} // namespace numsieve
