#pragma once
// Enumeration of the k-element combinations of n items (indexes 1 .. n) in lexicographic
// order, with per-position bounds, a banker range or several banker sets.
#include "core/ChipTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

using TByteArray = std::vector<std::uint8_t>;

struct TDanSet {
    int Count = 0;
    TByteArray Indexes;
    int Min = 0;
    int Max = 0;
};
using TArrDanSet = std::vector<TDanSet>;

class TCombination {
public:
    TCombination(int n, int bankerCount, int k);

    // Enables the indexes first .. last; 0 and indexes above n are ignored.
    void Enable(int first, int last);
    void ResetAllBound();
    // The code texts: line i is the text of item i (callers start the text with a line break).
    void SetChipFS(std::string_view text);
    // Looks up the first banker-count codes of a code text; false at the first unknown code.
    bool SetDanVal(std::string_view codes);
    void SetDanBound(int min, int max) {
        dan_min_ = min;
        dan_max_ = max;
    }
    // "codes:min-max;codes:min-max;..."; false as soon as a code is unknown. Raises
    // EConvertError when a bound is not a number.
    bool SetDanSet(std::string_view text);
    void SetBinChipFs(const TBinChipF& mask) { layout_ = mask; }

    // 1 per-position bounds, 2 banker range, 3 banker sets, anything else all combinations.
    void GenerateCombination(int mode);

    // One line per row: the item texts joined by blanks, then the suffix. Returns the count.
    int SaveToStrs(std::vector<std::string>& list) const;
    // One bet per row: front bits of the items' numbers, bytes 5-6 from the layout mask.
    int SaveToBinChip(TArrBinChipF& out) const;

    static std::int64_t TotalListCount(int n, int k, int fixed);

    // --- state
    int N() const { return n_; }
    int K() const { return k_; }
    int Count() const { return count_; }
    const std::uint8_t* Row(int i) const { return rows_.data() + static_cast<std::size_t>(i) * k_; }
    std::vector<std::uint8_t>& Enabled() { return enabled_; }
    std::vector<std::uint8_t>& LowerBounds() { return lower_; }
    std::vector<std::uint8_t>& UpperBounds() { return upper_; }
    bool& Repeat() { return repeat_; }
    const TByteArray& DanIndexes() const { return dan_; }
    const TArrDanSet& DanSets() const { return dan_sets_; }
    std::string& Suffix() { return suffix_; }
    const std::vector<std::string>& CodeTexts() const { return codes_; }

private:
    void Walk(int p, int mode);
    void Store();
    bool Accept(int mode) const;
    int LookUp(std::string_view code) const;

    int n_;
    int k_;
    std::vector<std::uint8_t> enabled_;
    std::vector<std::uint8_t> lower_;
    std::vector<std::uint8_t> upper_;
    bool repeat_ = false;
    int count_ = 0;
    TByteArray dan_;
    int dan_min_;
    int dan_max_;
    TArrDanSet dan_sets_;
    std::vector<std::uint8_t> rows_; // count_ rows of k_ indexes, grown as needed
    std::vector<std::uint8_t> cur_;
    std::vector<std::string> codes_{std::string()};
    std::string suffix_;
    TBinChipF layout_{};
};

} // namespace numsieve
