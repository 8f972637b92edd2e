#pragma once
// Precomputed item values for the filter pass. A single bet's value is read from a table of the
// 324,632 front sets (by front rank), a table of the 66 back pairs, and the item's rule for
// joining the two (a sum, a minimum or maximum, a union of digit sets, or a cross term where a
// run or breakpoint spans the zone boundary). Items with no such rule, and bets that are not
// single bets, are computed directly from the 64-bit word.
#include "core/ChipTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace numsieve {

// Which value function a table reproduces: TLotFunc::GetCommFltItemVal (first n numbers) or
// TLotFunc::GetSupFltItemVal with the mask "YYYYYYY" (back zone) or "YYYYYnn".
enum class TFltForm : std::uint8_t { Comm, Sup };

class TFltValueTable {
public:
    static constexpr std::uint32_t kFrontSets = 324632;
    static constexpr int kBackPairs = 66;

    TFltValueTable(int id, TFltForm form, bool includeBack);

    int Id() const { return id_; }
    TFltForm Form() const { return form_; }
    bool IncludeBack() const { return includeBack_; }
    // True when the value never depends on the back zone.
    bool FrontOnly() const { return rule_ == Rule::Front; }

    // 0-based rank of the word's front set (FastCalcChipID - 1).
    static std::uint32_t FrontIndex(std::uint64_t word);
    // 0-based index of the word's back pair, lexicographic (01 02 is 0, 11 12 is 65); -1 when
    // the back zone does not hold exactly two numbers.
    static int BackIndex(std::uint64_t word) { return kBackIndex.at[(word >> 40) & 0xFFF]; }

    // Value of a single bet (5 front and 2 back numbers) whose indexes the caller already has.
    int Value(std::uint64_t word, std::uint32_t frontIndex, int backIndex) const {
        if (rule_ == Rule::Front) return front_[frontIndex].v;
        if (rule_ == Rule::Word) return Direct(word);
        const TEntry f = front_[frontIndex];
        const TEntry b = back_[backIndex];
        int v;
        switch (rule_) {
        case Rule::Sum: v = f.v + b.v; break;
        case Rule::Max: v = f.v > b.v ? f.v : b.v; break;
        case Rule::Min: v = f.v < b.v ? f.v : b.v; break;
        case Rule::MaxMinusMin:
            v = (f.v > b.v ? f.v : b.v) - (f.s < b.s ? f.s : b.s);
            break;
        case Rule::Union: v = __builtin_popcount(static_cast<unsigned>(f.v | b.v)); break;
        case Rule::Cross: v = f.v + b.v + cross_[f.s * kCrossStride + b.s]; break;
        case Rule::CrossMax: {
            const int x = cross_[f.s * kCrossStride + b.s];
            v = f.v > b.v ? f.v : b.v;
            v = v > x ? v : x;
            break;
        }
        case Rule::AcBack: v = AcWithBack(word, frontIndex, backIndex); break;
        default: return Direct(word);
        }
        return mod10_ ? v % 10 : v;
    }

    // Value of any bet: single bets through the tables, anything else directly.
    int Value(std::uint64_t word) const;
    // The direct computation from the word (what the tables reproduce).
    int Direct(std::uint64_t word) const;

private:
    enum class Rule : std::uint8_t {
        Front, Sum, Max, Min, MaxMinusMin, Union, Cross, CrossMax, AcBack, Word
    };
    struct TEntry {
        std::int16_t v = 0; // the zone's own value
        std::uint8_t s = 0; // what the cross term or the second extreme needs of the zone
        std::uint8_t pad = 0;
    };
    static constexpr int kCrossStride = 32;

    struct TBackIndex {
        std::int8_t at[4096];
        constexpr TBackIndex() : at{} {
            for (int m = 0; m < 4096; ++m) at[m] = -1;
            int k = 0;
            for (int a = 0; a < 12; ++a)
                for (int b = a + 1; b < 12; ++b) at[(1 << a) | (1 << b)] = static_cast<std::int8_t>(k++);
        }
    };
    static const TBackIndex kBackIndex;

    void Classify();
    void Build();
    int AcWithBack(std::uint64_t word, std::uint32_t frontIndex, int backIndex) const;

    int id_;
    TFltForm form_;
    bool includeBack_;
    Rule rule_ = Rule::Front;
    bool mod10_ = false;
    std::vector<TEntry> front_;
    std::array<TEntry, kBackPairs> back_{};
    std::vector<std::int8_t> cross_;         // [front state][back state]
    std::vector<std::uint64_t> frontDiffs_;  // AC: differences inside the front set
};

// The tables of one filter run, built on first use and shared by every filter that asks.
class TFltValueTables {
public:
    const TFltValueTable& Get(int id, TFltForm form, bool includeBack);

private:
    std::mutex mutex_;
    std::unordered_map<int, std::unique_ptr<TFltValueTable>> tables_;
};

} // namespace numsieve
