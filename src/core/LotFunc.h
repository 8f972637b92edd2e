#pragma once
// Statistic values of one bet, looked up by filter item id, in two forms: over the first n
// numbers (5, or 7 with the back zone) and over the positions of a position mask. Also the
// distance, hit and subset operations on packed bets. Nothing here allocates per bet except
// the text results, and no value function throws.
#include "core/LtcFuncBase.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

// One position item: position 1-7 (or gap 1-5), bounds and a value set.
struct TBitValSet {
    std::int32_t Pos = 0;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    TByteSet Vals;
};
using TArrBitValSet = std::vector<TBitValSet>;

// A remainder and how many numbers must have it.
struct TModCount {
    std::int32_t Remainder = 0;
    std::int32_t Count = 0;
};
using TArrModCount = std::vector<TModCount>;

using TPosCodeSets40 = std::array<TCodeSet40, 7>;

class TLotFunc : public TLtcFuncBase {
public:
    TLotFunc() = delete;

    // --- item ids and ranges
    // Exact name lookup; -1 for an unknown name.
    static int GetFltIdByName(std::string_view name);
    // The range the dialogs offer; the flag (common filter) raises some minimums. False and
    // outputs untouched for id < 1.
    static bool GetFltValBound(int id, bool flag, int& min, int& max);
    // Number of names in the lookup table, and the name at an index (table order).
    static int FltNameCount();
    static std::string_view FltNameAt(int index, int& id);

    // --- item values
    static bool IsThisType(int value, int type);
    // First-n form; 0 for ids above 104 and ids without a value in this form.
    static int GetCommFltItemVal(int id, const TBinChipD& chip, bool includeBack);
    // Mask form; 0 for ids without a value in this form.
    static int GetSupFltItemVal(int id, const TBinChipD& chip, const TPosMask& mask);

    // The named value functions behind the item ids, first-n and mask forms.
    static int SumD(const TBinChipD& chip, const TPosMask& mask);
    static int SecSumD(const TBinChipD& chip, const TPosMask& mask, int zone);
    static int GetTypeCodeCount(const TBinChipD& chip, int type, bool includeBack);
    static int GetTypeCodeCount(const TBinChipD& chip, int type, const TPosMask& mask);
    static int GetTypeCodeSum(const TBinChipD& chip, int type, bool includeBack);
    static int GetTypeCodeSum(const TBinChipD& chip, int type, const TPosMask& mask);
    static int GwSum(const TBinChipD& chip, bool includeBack);
    static int GwSum(const TBinChipD& chip, const TPosMask& mask);
    static int GetDisSumD(const TBinChipD& chip, bool includeBack);
    static int GetDisSumD(const TBinChipD& chip, const TPosMask& mask);
    static int GetPosGwSumD(const TBinChipD& chip, bool includeBack);
    static int GetPosGwSumD(const TBinChipD& chip, const TPosMask& mask);
    static int GetSeqCodeCount(const TBinChipD& chip);
    static int GetSeqCodeCount(const TBinChipD& chip, const TPosMask& mask);
    static int GetGrpOfSeqD(const TBinChipD& chip);
    static int GetGrpOfSeqD(const TBinChipD& chip, const TPosMask& mask);
    static int GetSeqCountMaxD(const TBinChipD& chip);
    static int GetSeqCountMaxD(const TBinChipD& chip, const TPosMask& mask);
    static int GetTypeSeqCountD(const TBinChipD& chip, int type, bool includeBack);
    static int GetTypeSeqCountD(const TBinChipD& chip, int type, const TPosMask& mask);
    static int GetTypeSeqCountMaxD(const TBinChipD& chip, int type, bool includeBack);
    static int GetTypeSeqCountMaxD(const TBinChipD& chip, int type, const TPosMask& mask);
    static int MaxDisOfNear(const TBinChipD& chip);
    static int MinDisOfNear(const TBinChipD& chip);
    static int ACSumD(const TBinChipD& chip, bool includeBack);
    static int MaxCodeD(const TBinChipD& chip, bool includeBack);
    static int MinCodeD(const TBinChipD& chip, bool includeBack);
    static int GetMaxDis(const TBinChipD& chip, bool includeBack);
    static int GwValGrpCountD(const TBinChipD& chip, bool includeBack);
    static int GwValGrpCountD(const TBinChipD& chip, const TPosMask& mask);
    static int GetDesperseVal(const TBinChipD& chip, bool includeBack);
    static int GetDesperseVal(const TBinChipD& chip, const TPosMask& mask);
    static int GetSetoverVal(const TBinChipD& chip, const TBinChipD& ref, bool includeBack);
    static int GetSetoverVal(const TBinChipD& chip, const TBinChipD& ref, const TPosMask& mask);
    // Counts of odd, big and prime numbers among the first n, as "213".
    static std::string GetCommEigen(const TBinChipD& chip, bool includeBack);

    // --- packed bets: hits, distances, subsets
    static int GetChipBinShot(const TBinChipF& a, const TBinChipF& b);
    static int GetChipBinShot(const TBinChipF& a, const TBinChipF& b, const TPosMask& mask);
    static int GetChipBinShotRB(const TBinChipF& a, const TBinChipF& b);
    static int GetChipBinDis(const TBinChipF& a, const TBinChipF& b);
    static int GetChipBinDis(const TBinChipF& a, const TBinChipF& b, int limit);
    static bool IsBitOverlay(const TBinChipF& a, const TBinChipF& b);
    static bool IsBinChipEqual(const TBinChipF& a, const TBinChipF& b) { return a == b; }
    static bool IsBinChipMatch(const TBinChipF& a, const TBinChipF& b);

    // --- multi-condition counters
    static int GetSpecCodeCount(const TBinChipD& chip, const TCodeSet40& set, bool includeBack);
    static int CalcCharacter(std::string_view text, std::string_view sub);
    static void GetCodeDis(const TBinChipD& chip, std::array<int, 5>& gaps);
    static int GetDisCount(const TBinChipD& chip, const TByteSet& set);
    static int GetCodeGradeSum(const TBinChipD& chip, const TArrCodeGradeSet& grades,
                               bool includeBack);
    static int GetCodeMissSum(const TBinChipD& chip, const std::array<int, 35>& frontMiss,
                              const std::array<int, 12>& backMiss, const TPosMask& mask);
    static int MissSectionCodeD(const TBinChipD& chip, const std::array<int, 35>& frontMiss,
                                const std::array<int, 12>& backMiss, int lower, int upper,
                                const TPosMask& mask);
    static int GetSum2Count(const TBinChipD& chip, const TByteSet& set, const TPosMask& mask);
    static int GetSub2Count(const TBinChipD& chip, const TByteSet& set, const TPosMask& mask);
    // Sizes counters to n and tallies the remainders of the selected non-zero numbers.
    static void ModListCountD(const TBinChipD& chip, int n, const TPosMask& mask,
                              std::vector<int>& counters);
    static int GetPosModHits(int n, const TBinChipD& chip, const TPosCodeSets40& sets);
    static int GetGwCount(const TBinChipD& chip, bool includeBack, const TCodeSet40& tails,
                          bool all);
    static int GetGwMatchCount(const TBinChipD& chip, const TPosCodeSets40& sets);
    // values[k - 1] is the value at position k.
    static int GetBitDisShotCount(std::span<const int> values, const TArrBitValSet& items);
    static int GetBitCodeShotCount(const TBinChipD& chip, const TArrBitValSet& items);
    static int GetModScaleShotCount(const TBinChipD& chip, int n, bool includeBack,
                                    const TArrModCount& items);
    static std::string GetGwTypeVal(int id, const TBinChipD& chip, const TPosMask& mask);
    static int GetShotGwType(std::string_view a, std::string_view b);

    // --- balance turntable and tail pairs
    static int GetLineIdByName(std::string_view name);
    static std::string GetTurntableCode(std::string_view names);
    static int GetTurntableShotCount(std::string_view bet, std::string_view names);
    static int GetNumPairFltIdByName(std::string_view name);
    static int NumPairCountD(const TBinChipD& chip, int kind);
};

} // namespace numsieve
