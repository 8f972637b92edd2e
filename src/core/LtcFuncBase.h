#pragma once
// Root of the statistic library: number grids (row by row and spiral), row and column counts of
// a bet, value lists parsed into sets, and bets tested against per-position sets.
#include "core/ChipTypes.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

// A set of the integers 0-255.
using TByteSet = std::bitset<256>;
// Five bands of 0-255 for the values 0-199, 200-399, 400-599, 600-799 and 800-999.
using TByteSetRec = std::array<TByteSet, 5>;
// One set per byte of a TBinChipD.
using TPosByteSets = std::array<TByteSet, 7>;
// A set of the integers 0-39 (remainders, tail digits, small numbers).
using TCodeSet40 = std::bitset<40>;
// One flag per byte of a TBinChipD: true selects the position.
using TPosMask = std::array<bool, 7>;

using TByteArrayChip = std::vector<std::uint8_t>;
// A square grid of numbers, row by row; 0 marks an empty cell.
using TArrByteArrChip = std::vector<TByteArrayChip>;

// Byte 0: empty rows, bytes 1-6: hits in rows 1-6, byte 7: empty columns, bytes 8-13: hits in
// columns 1-6.
using TCodeRangeStat = std::array<std::uint8_t, 14>;

struct TCodeGradeSet {
    std::uint8_t Grade = 0;
    TByteSet Codes;
};
using TArrCodeGradeSet = std::vector<TCodeGradeSet>;

inline bool InSet(const TByteSet& s, int v) { return v >= 0 && v < 256 && s[v]; }
inline bool InSet(const TCodeSet40& s, int v) { return v >= 0 && v < 40 && s[v]; }

// The two masks the core itself uses.
constexpr TPosMask kMaskAll = {true, true, true, true, true, true, true};       // "YYYYYYY"
constexpr TPosMask kMaskFront = {true, true, true, true, true, false, false};   // "YYYYYnn"

class TLtcFuncBase {
public:
    TLtcFuncBase() = delete;

    // Numbers a first-n value reads: 7 when the back zone is asked for and both back bytes are
    // set, else 5.
    static int GetFltMaxBitID(const TBinChipD& chip, bool includeBack) {
        return includeBack && chip[5] != 0 && chip[6] != 0 ? 7 : 5;
    }

    // --- grids
    // Side of the square that holds last - first + 1 numbers (6 for 1-35, 4 for 1-12).
    static int GridSide(int first, int last);
    static void CreateCodeRange(int first, int last, TArrByteArrChip& grid);
    static void CreateCodeScrewRange(int first, int last, TArrByteArrChip& grid);
    // 0-based place of the first cell holding number (never an empty cell).
    static bool GetCodeRangeRowColID(int number, const TArrByteArrChip& grid, int& col, int& row);
    static void CodeRangeStat(const TBinChipD& chip, int width, bool includeBack,
                              TCodeRangeStat& stat);
    static void CodeRangeStat(const TBinChipD& chip, const TArrByteArrChip& grid, bool includeBack,
                              TCodeRangeStat& stat);
    static int GetBlankRowCount(const TBinChipD& chip, int width, bool includeBack);
    static int GetBlankColCount(const TBinChipD& chip, int width, bool includeBack);
    static int GetBlankRowCount(const TBinChipD& chip, const TArrByteArrChip& grid,
                                bool includeBack);
    static int GetBlankColCount(const TBinChipD& chip, const TArrByteArrChip& grid,
                                bool includeBack);
    static int GetRangeCodeCount(const TBinChipD& chip, std::string_view selection,
                                 bool includeBack, int width);
    static int GetRangeCodeCount(const TBinChipD& chip, std::string_view selection,
                                 bool includeBack, const TArrByteArrChip& grid);
    static std::string GetScrewHotLine(const TCodeRangeStat& stat);
    static std::string GetScrewHotCode(const TArrByteArrChip& grid, const TCodeRangeStat& stat);

    // --- sets and lists; the parsers raise EConvertError on a piece that is not a number
    static void ByteStr2Set(std::string_view text, int offset, TByteSet& set, char separator);
    static void ByteStr2SetRec(std::string_view text, int offset, TByteSetRec& rec,
                               char separator);
    static bool IsShotValSet(int value, const TByteSetRec& rec);
    static void Str2CodeSumSet(std::string_view text, TByteSet& set);
    static std::string CodeSumSet2Str(const TByteSet& set);
    static std::string GetValBoundList(int min, int max, std::string_view separator);
    static void BitCodeStr2Set(std::string_view text, TPosByteSets& sets);
    static void GetCodeGradeSet(std::string_view text, TArrCodeGradeSet& list);
    static int SelectStr2Arr(std::string_view text, TPosMask& mask);
    static void StatCodeCount(const std::vector<std::string>& bets, std::array<int, 60>& counts);

    // --- bets against sets and positions
    static int GetPosHits(const TBinChipD& chip, const TPosByteSets& sets);
    static bool IsRangelock(const TBinChipD& chip, const TPosByteSets& sets);
    static int GetCodeGroupCount(const TBinChipD& chip, const std::vector<TByteSet>& groups,
                                 TByteSet& hitGroups);
    static int SectionCodeD(const TBinChipD& chip, int lower, const TPosMask& mask, int upper);
    static int ModCountD(const TBinChipD& chip, int n, bool once, const TPosMask& mask,
                         TCodeSet40 remainders);
    static void GetSum2Set(const TBinChipD& chip, const TPosMask& mask, TByteSet& set);
    static void GetSub2Set(const TBinChipD& chip, const TPosMask& mask, TByteSet& set);
    static int GetSameBitBinShot(const TBinChipD& a, const TBinChipD& b, int mode);
    static int GetChipStrShot(std::string_view a, std::string_view b);
    static int GetConcomitanceCodeCount(std::string_view bet, std::string_view codes,
                                        std::string_view other);
    static bool IsStrMatch(std::string_view a, std::string_view b);

    // Reads a whole text as a decimal integer (blanks around it allowed); raises EConvertError.
    static std::int64_t StrToInt(std::string_view text);
};

} // namespace numsieve
