/*
 * Enumerates choices of k item indexes out of 1 .. n by a recursive walk and keeps the accepted
 * ones as rows of bytes. SetChipFS supplies the code texts whose line positions are the indexes,
 * so it must run before the banker setters, which look their codes up there. GenerateCombination
 * then fills the rows, filtered by position bounds, bankers or banker sets according to its mode.
 * The save methods finally turn the rows back into texts or bet masks through the same code list.
 */
#include "core/Combination.h"

#include "core/AChipFunc.h"
#include "core/Errors.h"
#include "core/StrUtil.h"

#include <algorithm>
#include <charconv>

namespace numsieve {
namespace {

std::uint8_t ToByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Banker and set indexes are counted by a merge that expects both sides ascending.
int MergeCount(const std::uint8_t* row, int k, const TByteArray& set) {
    // start moves past each match, so no row entry counts twice. For row 2 5 9 and set 5 9 the
    // result is 2.
    int hits = 0, start = 0;
    for (std::uint8_t s : set) {
        for (int i = start; i < k; ++i) {
            if (row[i] == s) {
                ++hits;
                start = i + 1;
                break;
            }
            if (row[i] > s) break;
        }
    }
    return hits;
}

int ToInt(std::string_view s) {
    std::string_view t = StrUtil::TrimView(s);
    int v = 0;
    // from_chars does not accept a leading plus, so it is stepped over. The rest must be consumed
    // completely; an empty text raises as well.
    std::size_t skip = !t.empty() && t[0] == '+' ? 1 : 0;
    auto [p, ec] = std::from_chars(t.data() + skip, t.data() + t.size(), v);
    if (t.size() == skip || ec != std::errc() || p != t.data() + t.size())
        throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

} // namespace

// n and k are limited to 255 because indexes are stored as bytes. Both banker limits start at the
// banker count, so mode 2 asks for every banker unless they are changed.
TCombination::TCombination(int n, int bankerCount, int k)
    : n_(std::clamp(n, 0, 255)), k_(std::clamp(k, 0, 255)),
      enabled_(static_cast<std::size_t>(n_) + 1, 1), lower_(k_, 1), upper_(k_, ToByte(n_)),
      dan_(static_cast<std::size_t>(std::max(bankerCount, 0)), 0),
      dan_min_(std::max(bankerCount, 0)), dan_max_(std::max(bankerCount, 0)), cur_(k_, 0) {
    // Index 0 is the first code line and is never an item.
    enabled_[0] = 0;
    // Room for the plain enumeration; bounded or repeating runs grow it as needed.
    std::int64_t rows = TotalListCount(n_, k_, 0);
    // Above 2^26 rows nothing is reserved ahead and the vector grows on demand.
    if (rows > 0 && rows < (1ll << 26)) rows_.reserve(static_cast<std::size_t>(rows) * k_);
}

std::int64_t TCombination::TotalListCount(int n, int k, int fixed) {
    return TAChipFunc::TotalListCount(n, k, fixed);
}

void TCombination::Enable(int first, int last) {
    for (int i = std::max(first, 1); i <= std::min(last, n_); ++i) enabled_[i] = 1;
}

void TCombination::ResetAllBound() {
    std::fill(lower_.begin(), lower_.end(), 1);
    std::fill(upper_.begin(), upper_.end(), ToByte(n_));
}

void TCombination::SetChipFS(std::string_view text) {
    codes_.clear();
    // Lines as a string list reads them: CR LF, LF or CR end a line; a final break adds none.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = i;
        while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
        codes_.emplace_back(text.substr(i, e - i));
        if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
        i = e + 1;
    }
    if (codes_.empty()) codes_.emplace_back();
}

// The match is exact, and of duplicate codes the first index wins.
int TCombination::LookUp(std::string_view code) const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return static_cast<int>(i);
    return -1;
}

bool TCombination::SetDanVal(std::string_view codes) {
    std::string_view t = codes;
    for (std::size_t i = 0; i < dan_.size(); ++i) {
        // Codes sit three characters apart, so "01 05" has its fields at 0 and 3. An unknown code
        // returns false with the bankers before it already replaced.
        std::size_t pos = 3 * i;
        std::string_view field = pos < t.size() ? t.substr(pos, 2) : std::string_view();
        int idx = LookUp(field);
        if (idx < 0) return false;
        dan_[i] = ToByte(idx);
    }
    return true;
}

// An item such as "01 02 03:1-2" asks for one or two hits among three codes. A range without both
// numbers raises from ToInt, and an item without a colon is stored as a default set. On an unknown
// code the half-filled set is still stored before false is returned.
bool TCombination::SetDanSet(std::string_view text) {
    dan_sets_.clear();
    for (const std::string& item : StrUtil::Split(text, ';')) {
        TDanSet set;
        std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            std::string_view codes = StrUtil::TrimView(std::string_view(item).substr(0, colon));
            std::string_view range = std::string_view(item).substr(colon + 1);
            std::size_t dash = range.find('-');
            std::string_view lo = dash == std::string_view::npos ? range : range.substr(0, dash);
            std::string_view hi =
                dash == std::string_view::npos ? std::string_view() : range.substr(dash + 1, 2);
            set.Min = ToInt(lo);
            set.Max = ToInt(hi);
            set.Count = TAChipFunc::GetCodeCount(codes);
            for (int i = 0; i < set.Count; ++i) {
                int idx = LookUp(codes.substr(3 * static_cast<std::size_t>(i), 2));
                if (idx < 0) {
                    dan_sets_.push_back(std::move(set));
                    return false;
                }
                set.Indexes.push_back(ToByte(idx));
            }
        }
        dan_sets_.push_back(std::move(set));
    }
    return true;
}

void TCombination::GenerateCombination(int mode) {
    count_ = 0;
    rows_.clear();
    Walk(0, mode);
}

void TCombination::Store() {
    rows_.insert(rows_.end(), cur_.begin(), cur_.end());
    ++count_;
}

bool TCombination::Accept(int mode) const {
    if (mode == 2) {
        if (dan_.empty()) return true;
        int hits = MergeCount(cur_.data(), k_, dan_);
        return hits >= dan_min_ && hits <= dan_max_;
    }
    if (mode == 3) {
        for (const TDanSet& s : dan_sets_) {
            int hits = MergeCount(cur_.data(), k_, s.Indexes);
            if (hits < s.Min || hits > s.Max) return false;
        }
    }
    return true;
}

// Fills position p and recurses; cur_[0 .. p-1] is already fixed. Too high a start just leaves an
// empty loop: with n = 4 and k = 3, a first item of 4 has no successor.
void TCombination::Walk(int p, int mode) {
    if (p == k_) {
        if (Accept(mode)) Store();
        return;
    }
    int from, to = n_;
    if (mode == 1) {
        from = lower_[p];
        to = std::min<int>(upper_[p], n_);
        // Without repeats each index must exceed the one before it, even where the position's
        // lower bound is smaller.
        if (!repeat_ && p > 0) from = std::max(from, cur_[p - 1] + 1);
    } else {
        from = p == 0 ? 1 : cur_[p - 1] + 1;
    }
    from = std::max(from, 1);
    const bool disable = !(mode == 1 && repeat_);
    for (int i = from; i <= to; ++i) {
        if (!enabled_[i]) continue;
        cur_[p] = static_cast<std::uint8_t>(i);
        // Switched off only while deeper positions are filled. Just the items found enabled get
        // here, so restoring 1 cannot turn on an item that was off before.
        if (disable) enabled_[i] = 0;
        Walk(p + 1, mode);
        if (disable) enabled_[i] = 1;
    }
}

int TCombination::SaveToStrs(std::vector<std::string>& list) const {
    for (int r = 0; r < count_; ++r) {
        const std::uint8_t* row = Row(r);
        std::string line;
        for (int i = 0; i < k_; ++i) {
            if (row[i] < codes_.size()) line += codes_[row[i]];
            line += ' ';
        }
        list.push_back(StrUtil::Trim(line) + suffix_);
    }
    return count_;
}

int TCombination::SaveToBinChip(TArrBinChipF& out) const {
    // Front bit of each item's number; an empty text reads as 0 and a number outside 1-35
    // sets nothing.
    std::vector<std::uint64_t> bit(codes_.size(), 0);
    // Conversion happens before out is cleared, so a code that is not a number raises and leaves
    // the caller's list intact.
    for (std::size_t i = 1; i < codes_.size(); ++i) {
        std::string_view t = StrUtil::TrimView(codes_[i]);
        int v = t.empty() ? 0 : ToInt(t);
        if (v >= 1 && v <= 35) bit[i] = 1ull << (v - 1);
    }
    // Takes both back bytes of layout_ and drops its front bits; each row gets the same back part.
    const std::uint64_t back = ChipWord(layout_) & (0xFFFFull << 40);
    out.clear();
    out.reserve(static_cast<std::size_t>(count_));
    for (int r = 0; r < count_; ++r) {
        const std::uint8_t* row = Row(r);
        std::uint64_t w = back;
        for (int i = 0; i < k_; ++i)
            if (row[i] < bit.size()) w |= bit[row[i]];
        out.push_back(ChipFromWord(w));
    }
    return count_;
}

} // namespace numsieve
