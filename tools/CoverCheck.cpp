/*
 * Verifies a covering design by exhaustion. It first checks the key and the shape of the rows,
 * then records for each t-subset of the n points which row holds it, and last walks the p-subsets
 * and looks up their t-subsets in that table. A target is covered when one of its t-subsets has an
 * owner, and a row is essential when it alone covers some target. Nothing is kept between calls
 * but a constant table of binomials.
 */
#include "CoverCheck.h"

#include <cstdint>
#include <set>
#include <vector>

namespace numsieve::design {
namespace {

struct TBinoms {
    std::uint64_t c[36][36]{};
    TBinoms() {
        for (int n = 0; n < 36; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k <= n - 1 ? c[n - 1][k] : 0);
        }
    }
};
// Built on the first call. The initialisation of a local static is thread-safe, which matters
// because CheckDesign is called from several threads at once.
const TBinoms& B() {
    static const TBinoms b;
    return b;
}

// Colex rank of a t-subset given by its ascending points (0-based).
inline std::uint64_t RankOf(const int* pts, int t) {
    // Points {1,3} give C(1,1) + C(3,2) = 1 + 3 = 4.
    std::uint64_t r = 0;
    for (int i = 0; i < t; ++i) r += B().c[pts[i]][i + 1];
    return r;
}

// Every t-subset of positions 0..m-1, as lists of positions.
std::vector<std::vector<int>> PositionSubsets(int m, int t) {
    // For t = 0 the result is one empty list, not none, so the loops over it still run once.
    std::vector<std::vector<int>> out;
    std::vector<int> cur;
    auto rec = [&](auto&& self, int from) -> void {
        if (static_cast<int>(cur.size()) == t) {
            out.push_back(cur);
            return;
        }
        for (int i = from; i < m; ++i) {
            cur.push_back(i);
            self(self, i + 1);
            cur.pop_back();
        }
    };
    rec(rec, 0);
    return out;
}

// Both marks are negative, so a value >= 0 is a row index.
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kMany = -2;

} // namespace

bool CheckDesign(const TDesign& d, bool irredundant, std::string& why) {
    const TKey& key = d.key;
    const int n = key.n, k = key.k, p = key.p, t = key.t;
    if (n < 1 || n > 35 || k < 1 || k > n || t < 0 || t > p || p > n) {
        why = "key out of range";
        return false;
    }
    if (d.rows.empty()) {
        why = "no rows";
        return false;
    }
    const std::uint64_t all = (n == 64) ? ~0ull : ((1ull << n) - 1);
    std::set<std::uint64_t> seen;
    for (std::uint64_t r : d.rows) {
        if ((r & ~all) || __builtin_popcountll(r) != k) {
            why = "a row does not hold " + std::to_string(k) + " points of 1.." + std::to_string(n);
            return false;
        }
        if (!seen.insert(r).second) {
            why = "a row occurs twice";
            return false;
        }
    }
    if (t > k) {
        why = "no row can meet a target in more points than it has";
        return false;
    }

    // Owner of every t-subset held by some row: the row, or kMany.
    std::vector<std::int32_t> owner(B().c[n][t], kNone);
    const auto rowSubsets = PositionSubsets(k, t);
    int pts[35];
    int sub[8];
    for (std::size_t r = 0; r < d.rows.size(); ++r) {
        int m = 0;
        for (std::uint64_t x = d.rows[r]; x; x &= x - 1) pts[m++] = __builtin_ctzll(x);
        for (auto& s : rowSubsets) {
            for (int j = 0; j < t; ++j) sub[j] = pts[s[j]];
            std::int32_t& o = owner[RankOf(sub, t)];
            // A row holds each of its t-subsets once, so a second hit means a second row.
            o = (o == kNone) ? static_cast<std::int32_t>(r) : kMany;
        }
    }

    // Every p-subset of the n points, by Gosper's step.
    std::vector<char> essential(d.rows.size(), 0);
    const auto targetSubsets = PositionSubsets(p, t);
    std::uint64_t target = (p == 0) ? 0 : ((1ull << p) - 1);
    for (;;) {
        int m = 0;
        for (std::uint64_t x = target; x; x &= x - 1) pts[m++] = __builtin_ctzll(x);
        bool covered = false;
        std::int32_t only = kNone;
        for (auto& s : targetSubsets) {
            for (int j = 0; j < t; ++j) sub[j] = pts[s[j]];
            std::int32_t o = owner[RankOf(sub, t)];
            if (o == kNone) continue;
            if (!covered) {
                covered = true;
                // Stays a row index while every owned t-subset of the target belongs to that one
                // row: owners 4, none, 4 keep 4, while 4 and 7 give kMany.
                only = o;
            } else if (o != only) {
                only = kMany;
            }
            if (only == kMany && !irredundant) break;
        }
        if (!covered) {
            why = "a " + std::to_string(p) + "-subset meets no row in " + std::to_string(t) +
                  " points";
            return false;
        }
        if (only >= 0) essential[only] = 1;
        // The empty target has no successor, and c would be 0 in the division below.
        if (p == 0) break;
        const std::uint64_t c = target & (~target + 1);
        const std::uint64_t r = target + c;
        // The carry has left the n points: for n = 4 and p = 2, target 1100 gives r = 10000.
        if (r > all) break;
        target = (((r ^ target) >> 2) / c) | r;
        if (target > all) break;
    }
    if (irredundant)
        for (std::size_t r = 0; r < d.rows.size(); ++r)
            if (!essential[r]) {
                why = "row " + std::to_string(r + 1) + " can be left out";
                return false;
            }
    return true;
}

} // namespace numsieve::design
