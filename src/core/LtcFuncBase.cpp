/*
 * Provides the calculations on bets that filters build on: placing numbers on square layouts,
 * turning texts into sets and masks, and testing a bet against them. A layout is either computed
 * from a width or looked up in a grid; both ways feed the same counting templates through a small
 * placement function. Row and column hits gathered by CodeRangeStat go on to GetScrewHotLine and
 * GetScrewHotCode, which pick out the busy lines. No state is kept between calls, and malformed
 * numbers in texts raise EConvertError.
 */
#include "core/LtcFuncBase.h"

#include "core/AChipFunc.h"
#include "core/Errors.h"
#include "core/StrUtil.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace numsieve {
namespace {

// The square spiral around 1; the 35-number grid is rows 1-6, columns 1-6 (0-based).
constexpr std::uint8_t kSpiral[8][8] = {
    {57, 58, 59, 60, 61, 62, 63, 64}, {56, 31, 32, 33, 34, 35, 36, 37},
    {55, 30, 13, 14, 15, 16, 17, 38}, {54, 29, 12, 3, 4, 5, 18, 39},
    {53, 28, 11, 2, 1, 6, 19, 40},    {52, 27, 10, 9, 8, 7, 20, 41},
    {51, 26, 25, 24, 23, 22, 21, 42}, {50, 49, 48, 47, 46, 45, 44, 43},
};

// 1-based row and column of a number on a width x width layout; false when it is not on it.
bool WidthPlace(int c, int width, int& row, int& col) {
    // With width 6, number 8 lands on row 2, column 2, and 37 is refused because the layout ends
    // at 36.
    if (width < 1 || c < 1 || c > width * width) return false;
    row = (c - 1) / width + 1;
    col = (c - 1) % width + 1;
    return true;
}

bool GridPlace(int c, const TArrByteArrChip& grid, int& row, int& col) {
    int r0, c0;
    // The lookup returns the column before the row and counts from 0, so the arguments are swapped
    // here and 1 is added below.
    if (!TLtcFuncBase::GetCodeRangeRowColID(c, grid, c0, r0)) return false;
    row = r0 + 1;
    col = c0 + 1;
    return true;
}

// Slots 1-6 of the statistic hold row hits and 8-13 column hits; slots 0 and 7 are kept for the
// blank-line counts. Lines beyond 6 have no slot and are dropped.
void AddHits(TCodeRangeStat& stat, int row, int col) {
    if (row >= 1 && row <= 6) ++stat[row];
    if (col >= 1 && col <= 6) ++stat[7 + col];
}

// Marks the rows or columns that hold a number of the bet, then counts the unmarked ones. Lines
// are 1-based, so the vector has one extra element and index 0 stays unused.
template <class Place>
int BlankCount(const TBinChipD& chip, bool includeBack, int lines, bool rows, Place place) {
    if (lines < 1) return 0;
    std::vector<bool> used(static_cast<std::size_t>(lines) + 1, false);
    const int n = TLtcFuncBase::GetFltMaxBitID(chip, includeBack);
    for (int i = 0; i < n; ++i) {
        int row, col;
        if (!place(chip[i], row, col)) continue;
        int line = rows ? row : col;
        if (line >= 1 && line <= lines) used[line] = true;
    }
    int blank = 0;
    for (int l = 1; l <= lines; ++l)
        if (!used[l]) ++blank;
    return blank;
}

// The selection is a run of two-character tags such as "R1C3", read in steps of two; a single
// character left at the end is ignored.
bool TagMatches(std::string_view selection, char kind, int line) {
    const char tag[2] = {kind, static_cast<char>('0' + line)};
    for (std::size_t i = 0; i + 1 < selection.size(); i += 2)
        if (selection[i] == tag[0] && selection[i + 1] == tag[1]) return true;
    return false;
}

template <class Place>
int RangeCodeCount(const TBinChipD& chip, std::string_view selection, bool includeBack,
                   Place place) {
    const int n = TLtcFuncBase::GetFltMaxBitID(chip, includeBack);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        int row, col;
        if (!place(chip[i], row, col)) continue;
        // The two tests are joined by "or", so a number on both a chosen row and a chosen column
        // counts once: number 8 at width 6 adds 1 for "R2C2", not 2.
        if (TagMatches(selection, 'R', row) || TagMatches(selection, 'C', col)) ++count;
    }
    return count;
}

std::string ConvertErrorText(std::string_view text) {
    std::string msg;
    // The fixed wording adds 31 characters, so the message fits the reserved space without
    // growing.
    msg.reserve(text.size() + 32);
    msg.append(1, '\'').append(text).append("' is not a valid integer value");
    return msg;
}

// Visits each pair of selected positions once, with i before j. Equal results merge in the set: 1,
// 2 and 3 give the sums 3, 4 and 5 but only the differences 1 and 2.
template <class Pair> void PairSet(const TBinChipD& chip, const TPosMask& mask, TByteSet& set,
                                   Pair pair) {
    set.reset();
    for (int i = 0; i < 7; ++i) {
        if (!mask[i]) continue;
        for (int j = i + 1; j < 7; ++j) {
            if (!mask[j]) continue;
            int v = pair(int(chip[i]), int(chip[j]));
            if (v >= 0 && v < 256) set.set(v);
        }
    }
}

} // namespace

// Accepts blanks around the text and one leading sign, then digits only, within the 32-bit range.
// The error message quotes the text as it was passed, before trimming.
std::int64_t TLtcFuncBase::StrToInt(std::string_view text) {
    std::string_view t = StrUtil::TrimView(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size()) throw EConvertError(ConvertErrorText(text));
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') throw EConvertError(ConvertErrorText(text));
        v = v * 10 + (t[i] - '0');
        // The limit inside the loop is one above the largest positive value, so that -2147483648
        // can pass. Stopping here also keeps v far from overflowing 64 bits, however long the text
        // is.
        if (v > std::numeric_limits<std::int32_t>::max() + std::int64_t(1))
            throw EConvertError(ConvertErrorText(text));
    }
    v = neg ? -v : v;
    // Without a minus sign 2147483648 got through the loop, and it is refused here.
    if (v > std::numeric_limits<std::int32_t>::max()) throw EConvertError(ConvertErrorText(text));
    return v;
}

// --- grids

int TLtcFuncBase::GridSide(int first, int last) {
    // Gives the smallest square side that holds the count. For 35 numbers the root 5.916 plus
    // 0.49999 rounds to 6; for 36 the sum 6.49999 still rounds to 6, and for 37 it is 6.583 and
    // gives 7.
    const int count = last - first + 1;
    if (count <= 0) return 0;
    return static_cast<int>(std::nearbyint(std::sqrt(double(count)) + 0.49999));
}

// Fills the square row by row and pads the end with 0. Numbers 1 to 35 make a 6 x 6 grid whose
// last cell is 0.
void TLtcFuncBase::CreateCodeRange(int first, int last, TArrByteArrChip& grid) {
    const int s = GridSide(first, last);
    grid.assign(static_cast<std::size_t>(s), TByteArrayChip(static_cast<std::size_t>(s), 0));
    int v = first;
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c, ++v)
            grid[r][c] = v <= last ? static_cast<std::uint8_t>(v) : 0;
}

void TLtcFuncBase::CreateCodeScrewRange(int first, int last, TArrByteArrChip& grid) {
    // The spiral table is 8 x 8: a larger side would read past it.
    const int s = std::min(GridSide(first, last), 8);
    // Cuts a window around the centre of the spiral that holds exactly 1 to s * s. Side 6 starts
    // at table row and column 1, and side 4 at 2, where the corner is 13.
    const int top = 4 - s / 2;
    grid.assign(static_cast<std::size_t>(s), TByteArrayChip(static_cast<std::size_t>(s), 0));
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c) {
            int v = kSpiral[top + r][top + c];
            // Values past last become empty cells; for 35 numbers the 36 in the top right corner
            // turns into 0.
            grid[r][c] = v <= last ? static_cast<std::uint8_t>(v) : 0;
        }
}

// Returns 0-based indices of the first matching cell. When it returns false, row and col are left
// untouched, so callers must test the result before using them.
bool TLtcFuncBase::GetCodeRangeRowColID(int number, const TArrByteArrChip& grid, int& col,
                                        int& row) {
    if (number < 1) return false; // 0 is an empty cell, not a number
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c)
            if (grid[r][c] == number) {
                row = static_cast<int>(r);
                col = static_cast<int>(c);
                return true;
            }
    return false;
}

// Fills hits and blank lines in one pass. The blank counts go into slots 0 and 7, which the grid
// overload leaves at 0.
void TLtcFuncBase::CodeRangeStat(const TBinChipD& chip, int width, bool includeBack,
                                 TCodeRangeStat& stat) {
    stat.fill(0);
    if (width < 1) return;
    const int n = GetFltMaxBitID(chip, includeBack);
    std::vector<bool> rowUsed(static_cast<std::size_t>(width) + 1, false);
    std::vector<bool> colUsed(static_cast<std::size_t>(width) + 1, false);
    for (int i = 0; i < n; ++i) {
        const int c = chip[i];
        if (c < 1) continue;
        const int row = (c - 1) / width + 1, col = (c - 1) % width + 1;
        AddHits(stat, row, col);
        // A number beyond width * width falls on a row past the vector, hence the test; the column
        // comes from a remainder and cannot exceed width.
        if (row <= width) rowUsed[row] = true;
        colUsed[col] = true;
    }
    int blankRows = 0, blankCols = 0;
    for (int l = 1; l <= width; ++l) {
        if (!rowUsed[l]) ++blankRows;
        if (!colUsed[l]) ++blankCols;
    }
    // The slots are single bytes, so large counts are capped at 255 instead of wrapping round.
    stat[0] = static_cast<std::uint8_t>(std::min(blankRows, 255));
    stat[7] = static_cast<std::uint8_t>(std::min(blankCols, 255));
}

void TLtcFuncBase::CodeRangeStat(const TBinChipD& chip, const TArrByteArrChip& grid,
                                 bool includeBack, TCodeRangeStat& stat) {
    stat.fill(0);
    const int n = GetFltMaxBitID(chip, includeBack);
    for (int i = 0; i < n; ++i) {
        int row, col;
        if (GridPlace(chip[i], grid, row, col)) AddHits(stat, row, col);
    }
}

int TLtcFuncBase::GetBlankRowCount(const TBinChipD& chip, int width, bool includeBack) {
    return BlankCount(chip, includeBack, width, true,
                      [width](int c, int& r, int& k) { return WidthPlace(c, width, r, k); });
}

int TLtcFuncBase::GetBlankColCount(const TBinChipD& chip, int width, bool includeBack) {
    return BlankCount(chip, includeBack, width, false,
                      [width](int c, int& r, int& k) { return WidthPlace(c, width, r, k); });
}

int TLtcFuncBase::GetBlankRowCount(const TBinChipD& chip, const TArrByteArrChip& grid,
                                   bool includeBack) {
    // The number of grid rows serves as the line count for columns too, which relies on the grid
    // being square, as both Create functions build it.
    return BlankCount(chip, includeBack, static_cast<int>(grid.size()), true,
                      [&grid](int c, int& r, int& k) { return GridPlace(c, grid, r, k); });
}

int TLtcFuncBase::GetBlankColCount(const TBinChipD& chip, const TArrByteArrChip& grid,
                                   bool includeBack) {
    return BlankCount(chip, includeBack, static_cast<int>(grid.size()), false,
                      [&grid](int c, int& r, int& k) { return GridPlace(c, grid, r, k); });
}

int TLtcFuncBase::GetRangeCodeCount(const TBinChipD& chip, std::string_view selection,
                                    bool includeBack, int width) {
    return RangeCodeCount(chip, selection, includeBack,
                          [width](int c, int& r, int& k) { return WidthPlace(c, width, r, k); });
}

int TLtcFuncBase::GetRangeCodeCount(const TBinChipD& chip, std::string_view selection,
                                    bool includeBack, const TArrByteArrChip& grid) {
    return RangeCodeCount(chip, selection, includeBack,
                          [&grid](int c, int& r, int& k) { return GridPlace(c, grid, r, k); });
}

// A line is hot from two hits on. Row and column of the same index are written next to each other,
// so hits on column 1 and row 2 give "C1R2", a text GetRangeCodeCount accepts as its selection.
std::string TLtcFuncBase::GetScrewHotLine(const TCodeRangeStat& stat) {
    std::string out;
    for (int n = 1; n <= 6; ++n) {
        if (stat[n] >= 2) out += {'R', static_cast<char>('0' + n)};
        if (stat[7 + n] >= 2) out += {'C', static_cast<char>('0' + n)};
    }
    return out;
}

// Collects the numbers 1 to 35 that lie on at least one hot line, whether or not the bet itself
// contains them.
std::string TLtcFuncBase::GetScrewHotCode(const TArrByteArrChip& grid, const TCodeRangeStat& stat) {
    TChipFlags flags{};
    for (int c = 1; c <= 35; ++c) {
        int row, col;
        if (!GridPlace(c, grid, row, col)) continue;
        // The limit of 6 matters here: slot 7 holds the blank-column count, so row 7 would be
        // judged by the wrong figure.
        const bool hotRow = row <= 6 && stat[row] >= 2;
        const bool hotCol = col <= 6 && stat[7 + col] >= 2;
        if (hotRow || hotCol) flags[c - 1] = true;
    }
    return TAChipFunc::ChipBool2Str(flags);
}

// --- sets and lists

void TLtcFuncBase::ByteStr2Set(std::string_view text, int offset, TByteSet& set, char separator) {
    set.reset();
    for (const std::string& piece : StrUtil::Split(text, separator)) {
        if (StrUtil::TrimView(piece).empty()) continue;
        // The offset shifts values into the byte range, and what still falls outside is dropped
        // without an error. With offset 10, "-3,250" stores 7 and skips 260.
        const std::int64_t v = StrToInt(piece) + offset;
        if (v >= 0 && v <= 255) set.set(static_cast<std::size_t>(v));
    }
}

// Spreads values 0 to 999 over five sets of 200 values, since one byte set ends at 255. With
// offset 0, 457 becomes member 57 of set 2, which is where IsShotValSet looks for it.
void TLtcFuncBase::ByteStr2SetRec(std::string_view text, int offset, TByteSetRec& rec,
                                  char separator) {
    for (auto& s : rec) s.reset();
    for (const std::string& piece : StrUtil::Split(text, separator)) {
        if (StrUtil::TrimView(piece).empty()) continue;
        const std::int64_t v = StrToInt(piece);
        if (v < 0 || v > 999) continue;
        const int band = static_cast<int>(v / 200);
        const std::int64_t member = v - 200 * band + offset;
        if (member >= 0 && member <= 255) rec[band].set(static_cast<std::size_t>(member));
    }
}

bool TLtcFuncBase::IsShotValSet(int value, const TByteSetRec& rec) {
    // The range test comes first because a value of 1000 or more would select a sixth set.
    if (value < 0 || value > 999) return false;
    const int band = value / 200;
    return rec[band][static_cast<std::size_t>(value - 200 * band)];
}

void TLtcFuncBase::Str2CodeSumSet(std::string_view text, TByteSet& set) {
    ByteStr2Set(text, 0, set, ',');
}

// Writes the members in ascending order, so a round trip through Str2CodeSumSet sorts and removes
// repeats: "9,3,3" comes back as "3,9".
std::string TLtcFuncBase::CodeSumSet2Str(const TByteSet& set) {
    std::string out;
    for (int v = 0; v < 256; ++v) {
        if (!set[v]) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

std::string TLtcFuncBase::GetValBoundList(int min, int max, std::string_view separator) {
    std::string out;
    // The counter is 64 bits wide so that the loop can end when max is the largest int. If min is
    // above max, the result is empty.
    for (std::int64_t v = min; v <= max; ++v) {
        if (v != min) out += separator;
        out += std::to_string(v);
    }
    return out;
}

// Commas separate the seven positions and blanks the numbers within one: "1 2,,5" gives {1, 2}, an
// empty set and {5}. Positions without an item get an empty set, and items after the seventh are
// ignored.
void TLtcFuncBase::BitCodeStr2Set(std::string_view text, TPosByteSets& sets) {
    std::vector<std::string> items = StrUtil::Split(text, ',');
    for (std::size_t i = 0; i < 7; ++i)
        ByteStr2Set(i < items.size() ? std::string_view(items[i]) : std::string_view(), 0, sets[i],
                    ' ');
}

// Parses items of the form grade=codes. A text with no equals sign after its first character
// yields an empty list rather than an error. If a later item raises, the entries read before it
// stay in the list.
void TLtcFuncBase::GetCodeGradeSet(std::string_view text, TArrCodeGradeSet& list) {
    list.clear();
    if (text.size() < 2 || text.find('=', 1) == std::string_view::npos) return;
    for (const std::string& item : StrUtil::Split(text, ',')) {
        TCodeGradeSet e;
        // An empty item still adds a default entry, so list indices keep matching the item
        // positions in the text.
        if (!item.empty()) {
            const std::size_t eq = item.find('=');
            if (eq == std::string::npos) throw EConvertError(ConvertErrorText(item));
            const std::int64_t grade = StrToInt(std::string_view(item).substr(0, eq));
            if (grade < 0 || grade > 255) throw EConvertError(ConvertErrorText(item));
            e.Grade = static_cast<std::uint8_t>(grade);
            for (int c : TAChipFunc::CodeValues(std::string_view(item).substr(eq + 1)))
                if (c >= 0 && c <= 255) e.Codes.set(static_cast<std::size_t>(c));
        }
        list.push_back(e);
    }
}

// Only a capital Y selects a position, and characters after the seventh are ignored. "YNYY"
// selects positions 0, 2 and 3 and returns 3.
int TLtcFuncBase::SelectStr2Arr(std::string_view text, TPosMask& mask) {
    // Every entry is cleared: a mask reused for a shorter text keeps no stale positions.
    mask.fill(false);
    int count = 0;
    for (std::size_t i = 0; i < text.size() && i < 7; ++i) {
        mask[i] = text[i] == 'Y';
        if (mask[i]) ++count;
    }
    return count;
}

void TLtcFuncBase::StatCodeCount(const std::vector<std::string>& bets,
                                 std::array<int, 60>& counts) {
    counts.fill(0);
    for (const std::string& line : bets) {
        std::string front, back;
        // Lines that cannot be split into a bet are skipped. Only the front part is counted below,
        // with number c in slot c - 1.
        if (!TAChipFunc::Result2BaseSpec(StrUtil::TrimView(line), front, back)) continue;
        for (int c : TAChipFunc::CodeValues(front))
            if (c >= 1 && c <= 60) ++counts[c - 1];
    }
}

// --- bets against sets and positions

int TLtcFuncBase::GetPosHits(const TBinChipD& chip, const TPosByteSets& sets) {
    int hits = 0;
    // Zero marks an empty position and never counts as a hit, even if the set contains 0.
    for (int i = 0; i < 7; ++i)
        if (chip[i] != 0 && sets[i][chip[i]]) ++hits;
    return hits;
}

// Here an empty position passes, so a bet of zeros alone returns true. A filled position whose set
// is empty fails the whole bet.
bool TLtcFuncBase::IsRangelock(const TBinChipD& chip, const TPosByteSets& sets) {
    for (int i = 0; i < 7; ++i)
        if (chip[i] != 0 && !sets[i][chip[i]]) return false;
    return true;
}

// Looks at the first five positions only and returns how many different groups were hit, not how
// many numbers hit.
int TLtcFuncBase::GetCodeGroupCount(const TBinChipD& chip, const std::vector<TByteSet>& groups,
                                    TByteSet& hitGroups) {
    hitGroups.reset();
    for (int i = 0; i < 5; ++i)
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g][chip[i]]) {
                if (g + 1 < 256) hitGroups.set(g + 1);
                // A number is credited to the first group that contains it. With groups {1, 2} and
                // {2, 3}, the number 2 marks group 1 only, so group order affects the result.
                break;
            }
    return static_cast<int>(hitGroups.count());
}

int TLtcFuncBase::SectionCodeD(const TBinChipD& chip, int lower, const TPosMask& mask, int upper) {
    int count = 0;
    // Both bounds are inclusive. The zero test keeps empty positions out when lower is 0 or less.
    for (int i = 0; i < 7; ++i)
        if (mask[i] && chip[i] != 0 && chip[i] >= lower && chip[i] <= upper) ++count;
    return count;
}

int TLtcFuncBase::ModCountD(const TBinChipD& chip, int n, bool once, const TPosMask& mask,
                            TCodeSet40 remainders) {
    if (n < 1) return 0;
    int count = 0;
    for (int i = 0; i < 7; ++i) {
        if (!mask[i] || chip[i] == 0) continue;
        const int r = chip[i] % n;
        if (!InSet(remainders, r)) continue;
        ++count;
        // Using up the remainder lets it count once per bet. The set was passed by value, so the
        // caller's copy is unchanged. For n = 3 and remainders {0, 1}, the numbers 3, 6 and 7 give
        // 2 with once and 3 without.
        if (once) remainders.reset(static_cast<std::size_t>(r));
    }
    return count;
}

void TLtcFuncBase::GetSum2Set(const TBinChipD& chip, const TPosMask& mask, TByteSet& set) {
    PairSet(chip, mask, set, [](int a, int b) { return a + b; });
}

void TLtcFuncBase::GetSub2Set(const TBinChipD& chip, const TPosMask& mask, TByteSet& set) {
    PairSet(chip, mask, set, [](int a, int b) { return a > b ? a - b : b - a; });
}

int TLtcFuncBase::GetSameBitBinShot(const TBinChipD& a, const TBinChipD& b, int mode) {
    // Mode 1 compares odd and even, mode 2 prime and not prime; other modes give 0.
    if (mode != 1 && mode != 2) return 0;
    int count = 0;
    for (int i = 0; i < 7; ++i) {
        // A position counts only if both bets fill it, otherwise an empty place would pass as an
        // even number.
        if (a[i] == 0 || b[i] == 0) continue;
        const bool same = mode == 1 ? (a[i] % 2) == (b[i] % 2)
                                    : IsPrimeCode(a[i]) == IsPrimeCode(b[i]);
        if (same) ++count;
    }
    return count;
}

int TLtcFuncBase::GetChipStrShot(std::string_view a, std::string_view b) {
    TBinChipF fa, fb;
    TAChipFunc::ChipStr2Bin(a, fa);
    TAChipFunc::ChipStr2Bin(b, fb);
    // In packed form a number is one bit, so the bits common to both words are the shared numbers,
    // whatever their order in the texts.
    return __builtin_popcountll(ChipWord(fa) & ChipWord(fb));
}

int TLtcFuncBase::GetConcomitanceCodeCount(std::string_view bet, std::string_view codes,
                                           std::string_view other) {
    const std::size_t plus = bet.find('+');
    const std::string front = StrUtil::Trim(plus == std::string_view::npos ? bet
                                                                           : bet.substr(0, plus));
    // The codes must appear as one unbroken piece of the front text: "01 03" is not found in "01
    // 02 03". The result -1 means the condition does not apply, unlike 0, which means no shared
    // numbers.
    if (codes.empty() || front.find(codes) == std::string::npos) return -1;
    return GetChipStrShot(front, other);
}

// An asterisk on either side matches any character. Only the length of a is compared, so "1*3"
// matches "1234", while the reverse fails because b is then shorter.
bool TLtcFuncBase::IsStrMatch(std::string_view a, std::string_view b) {
    if (b.size() < a.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && a[i] != '*' && b[i] != '*') return false;
    return true;
}

} // namespace numsieve
