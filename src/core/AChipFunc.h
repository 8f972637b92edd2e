#pragma once
// The three forms of a bet (text, bit mask, number bytes) and the conversions between them.
#include "core/ChipTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

// Numbers counted as prime by the feature strings and statistic functions (1 included).
constexpr std::array<std::uint8_t, 12> PrimeCodeSet = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
constexpr bool IsPrimeCode(int c) {
    for (auto p : PrimeCodeSet)
        if (p == c) return true;
    return false;
}

using TChipFlags = std::array<bool, 35>;

class TAChipFunc {
public:
    TAChipFunc() = delete;

    // --- mask, number and text forms
    static void InitBinChip(TBinChipF& chip) { chip.fill(0); }
    static void InitBinChipD(TBinChipD& chip) { chip.fill(0); }
    // Raises EConvertError when a two-character field is not a number.
    static void ChipStr2Bin(std::string_view text, TBinChipF& chip);
    static std::string ChipBin2Str(const TBinChipF& chip);
    static void ChipStr2BinD(std::string_view text, TBinChipD& chip);
    static void ChipBin2DS(const TBinChipF& chip, TBinChipD& out);
    static void ChipBin2FS(const TBinChipD& chip, TBinChipF& out);

    // Word forms for the per-bet hot paths; no allocation.
    static void WordToNumbers(std::uint64_t word, TBinChipD& out) {
        std::uint64_t front = word & kFrontBits, back = (word & kBackBits) >> 40;
        if (__builtin_popcountll(front) == 5 && __builtin_popcountll(back) == 2) {
            // A single bet, the common case: lowest-bit extractions, no loop.
            for (int i = 0; i < 5; ++i) {
                out[i] = static_cast<std::uint8_t>(__builtin_ctzll(front) + 1);
                front &= front - 1;
            }
            out[5] = static_cast<std::uint8_t>(__builtin_ctzll(back) + 1);
            back &= back - 1;
            out[6] = static_cast<std::uint8_t>(__builtin_ctzll(back) + 1);
            return;
        }
        WordToNumbersSlow(word, out);
    }
    // Any mask, with the stopping rules of ChipBin2DS.
    static void WordToNumbersSlow(std::uint64_t word, TBinChipD& out);
    // Writes the bet text of a mask into out (at least 160 bytes); returns its length.
    static std::size_t WordToText(std::uint64_t word, char* out);

    static std::vector<std::string> StrChip2StrArr(std::string_view text);
    static int GetChipCount(const TBinChipF& chip);
    static int GetChipCount(std::uint64_t word);
    static int GetChipCount(std::string_view text);
    static std::string GetChipInfo(const TBinChipF& chip);
    static std::string GetChipInfo(std::string_view text);
    static void BinChipAdd(const TBinChipF& a, const TBinChipF& b, TBinChipF& c);
    // Empty when the text holds only blanks, "+" and digits; else names the first other char.
    static std::string ValidateChip(std::string_view text);
    static std::string BaseSpec2Result(std::string_view front, std::string_view back);

    // --- static helpers
    static int Bits1InBin(std::uint64_t x) { return __builtin_popcountll(x); }
    static bool Result2BaseSpec(std::string_view text, std::string& front, std::string& back);
    static std::string ChangeFormatKH2DH(std::string_view text);
    static std::string ChangeFormatDH2KH(std::string_view text);
    // The kept range of a histogram; the same operation as TLotFuncBase::GetOverlayIDs.
    static std::string GetOverlayIDs(const std::vector<std::int32_t>& counts, int mode,
                                     std::int64_t coverage);
    // Rank of an ascending front set among all C(35,5) sets: 1 .. 324632.
    static int FastCalcChipID(const std::uint8_t* front5);
    static int FastCalcChipIDFromWord(std::uint64_t word);
    static std::string ChipBool2Str(const TChipFlags& flags);
    static void ChipStr2Bool(std::string_view codes, TChipFlags& flags);
    static int GetCodeCount(std::string_view codes);
    static std::string GetCodeFromChip(std::string_view codes, int i);
    static std::string GetCorporaChip(int first, int last);
    static bool IsIncludeCode(const TBinChipD& chip, int code);
    static bool SortChipCode(std::string& codes);
    static std::string StrChipAdd(std::string_view a, std::string_view b);
    static std::string StrChipSubtract(std::string_view a, std::string_view b);
    static std::int64_t TotalListCount(int n, int k, int fixed);
    static std::string GetChipByBitStr(std::string_view positions);
    static int GetCodeIndex(const TBinChipD& chip, int code);
    static void Get2BounsChip(const std::uint8_t* front5, TArrBinChipD& out);

    // Reads the codes of a code text by its fixed two-character fields.
    static std::vector<int> CodeValues(std::string_view codes);

    // --- feature strings, one character per byte
    static std::string GetChipOddEigen(const TBinChipD& chip);
    static std::string GetChipGwBigEigen(const TBinChipD& chip);
    static std::string GetChipPrimeEigen(const TBinChipD& chip);
    static std::string GetChipGwPrimeEigen(const TBinChipD& chip);
    static std::string GetChip012Eigen(const TBinChipD& chip);
    static std::string GetChipGw012Eigen(const TBinChipD& chip);
    static std::string GetChipGwYinYangEigen(const TBinChipD& chip);
};

} // namespace numsieve
