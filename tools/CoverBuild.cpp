// Computes the covering designs of the shrink bet modes and writes their compact text form
// (data/designs/S<k>.txt). A manual run; the build only packs what is committed.
//
//   cover_build [--out DIR] [--jobs J] [--budget SECONDS] [--budget-big SECONDS]
//               [--max-n N] [--min-n N] [--improve] [--report]
//
// Trivial families are written directly; the others are built greedily, then shrunk by
// simulated annealing one row at a time, then stripped of redundant rows. Every design passes
// the independent checker before it is kept.
#include "CoverCheck.h"
#include "Design.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace numsieve::design;

namespace {

using TClock = std::chrono::steady_clock;
// Checked in main's worker for keys with n above 20. Greedy stops only at three times this number,
// which leaves room for the later passes to shrink a design.
constexpr std::size_t kMaxRowsAbove20 = 50000;

// Pascal's triangle for n up to 35. Entries with k > n stay zero, and RowTouch and Unrank rely on
// that: an impossible choice counts as nothing, and the downward search in Unrank stops at
// c[i-1][i] = 0 at the latest.
struct TBin {
    std::uint64_t c[36][36]{};
    TBin() {
        for (int n = 0; n < 36; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k <= n - 1 ? c[n - 1][k] : 0);
        }
    }
};
const TBin kBin;

// Calls f(mask | subset) for every s-subset of pts[0..m).
template <class F> void Subsets(const int* pts, int m, int s, std::uint64_t acc, F& f) {
    if (s == 0) {
        f(acc);
        return;
    }
    for (int i = 0; i + s <= m; ++i) Subsets(pts + i + 1, m - i - 1, s - 1, acc | (1ull << pts[i]), f);
}

int Points(std::uint64_t m, int* out) {
    int c = 0;
    for (; m; m &= m - 1) out[c++] = __builtin_ctzll(m);
    return c;
}

// The cost of the key: targets touched by one row, the size of the work of one evaluation.
std::uint64_t RowTouch(const TKey& k) {
    // A covered target takes i >= t points from the row and p - i from outside it. For k = 5, n =
    // 10, p = 4, t = 3 that is C(5,3)*C(5,1) + C(5,4)*C(5,0) = 50 + 5 = 55.
    std::uint64_t e = 0;
    for (int i = k.t; i <= std::min(k.k, k.p); ++i) e += kBin.c[k.k][i] * kBin.c[k.n - k.k][k.p - i];
    return e;
}

// Keeps a set of rows together with the cover count of every target (p-subset), addressed by its
// rank. Between calls cnt_[r] is the number of rows in rows_ that meet target r in at least t
// points, and unc_ lists exactly the ranks with count zero. Any change of rows_ must go with the
// matching Inc and Dec calls, or the random picks in Greedy and Anneal work on wrong targets.
class TEngine {
public:
    TEngine(const TKey& key, std::uint64_t seed) : key_(key), rng_(seed) {
        n_ = key.n;
        all_ = (1ull << n_) - 1;
        cnt_.assign(kBin.c[n_][key.p], 0);
        pos_.assign(cnt_.size(), -1);
        unc_.reserve(cnt_.size());
        for (std::uint32_t i = 0; i < cnt_.size(); ++i) {
            pos_[i] = static_cast<std::int32_t>(unc_.size());
            unc_.push_back(i);
        }
        touch_ = RowTouch(key);
    }

    // Colex rank: the i-th smallest point e adds C(e, i). Points {0,2,4} give C(0,1) + C(2,2) +
    // C(4,3) = 0 + 1 + 4 = 5. The mask must hold exactly p points, or the index belongs to another
    // target.
    std::uint32_t Rank(std::uint64_t m) const {
        std::uint64_t r = 0;
        int i = 1;
        for (; m; m &= m - 1) r += kBin.c[__builtin_ctzll(m)][i++];
        return static_cast<std::uint32_t>(r);
    }
    // Inverse of Rank: from the largest point down, takes the highest e with C(e, i) <= r. For p =
    // 3 and r = 5 it takes 4 (leaving 1), then 2 (leaving 0), then 0.
    std::uint64_t Unrank(std::uint64_t r) const {
        std::uint64_t m = 0;
        int e = n_ - 1;
        for (int i = key_.p; i >= 1; --i) {
            while (kBin.c[e][i] > r) --e;
            r -= kBin.c[e][i];
            m |= 1ull << e;
            --e;
        }
        return m;
    }

    // Visits each target once, as its split into i points of the row and p - i points outside is
    // unique. The counts kept by Inc and Dec depend on that.
    template <class F> void ForEachCovered(std::uint64_t row, F&& f) const {
        int rp[35], cp[35];
        int rm = Points(row, rp), cm = Points(all_ & ~row, cp);
        for (int i = key_.t; i <= std::min(key_.k, key_.p); ++i) {
            auto inner = [&](std::uint64_t a) {
                auto g = [&](std::uint64_t b) { f(Rank(a | b)); };
                Subsets(cp, cm, key_.p - i, 0, g);
            };
            Subsets(rp, rm, i, 0, inner);
        }
    }
    // Targets whose cover by the row changes when x leaves it and y joins: f(lost, gained).
    template <class F> void ForEachSwap(std::uint64_t row, int x, int y, F&& f) const {
        // Only targets that hold exactly one of x and y, and t - 1 points of the rest of the row,
        // cross the threshold; their other p - t points lie outside. Needs x in the row, y outside
        // it and t >= 1. Which lost target is paired with which gained one has no meaning beyond
        // sharing the other points.
        const std::uint64_t s = row & ~(1ull << x);
        int sp[35], qp[35];
        int sm = Points(s, sp), qm = Points(all_ & ~s & ~(1ull << x) & ~(1ull << y), qp);
        auto inner = [&](std::uint64_t a) {
            auto g = [&](std::uint64_t b) {
                f(Rank(a | b | (1ull << x)), Rank(a | b | (1ull << y)));
            };
            Subsets(qp, qm, key_.p - key_.t, 0, g);
        };
        Subsets(sp, sm, key_.t - 1, 0, inner);
    }

    void Inc(std::uint32_t r) {
        // Takes r out of unc_ in constant time by moving the last entry into its place. pos_[r] is
        // cleared last because r may itself be that last entry.
        if (cnt_[r]++ == 0) {
            std::int32_t at = pos_[r];
            std::uint32_t last = unc_.back();
            unc_[at] = last;
            pos_[last] = at;
            unc_.pop_back();
            pos_[r] = -1;
        }
    }
    void Dec(std::uint32_t r) {
        if (--cnt_[r] == 0) {
            pos_[r] = static_cast<std::int32_t>(unc_.size());
            unc_.push_back(r);
        }
    }
    void AddRow(std::uint64_t row) {
        rows_.push_back(row);
        ForEachCovered(row, [&](std::uint32_t r) { Inc(r); });
    }
    void DropRow(std::size_t i) {
        // The counts go down before the slot is overwritten. The last row then moves into slot i,
        // so row indexes taken earlier may no longer fit.
        ForEachCovered(rows_[i], [&](std::uint32_t r) { Dec(r); });
        rows_[i] = rows_.back();
        rows_.pop_back();
    }
    std::uint64_t Gain(std::uint64_t row) const {
        std::uint64_t g = 0;
        ForEachCovered(row, [&](std::uint32_t r) { g += cnt_[r] == 0; });
        return g;
    }
    std::uint64_t Unique(std::uint64_t row) const {
        std::uint64_t g = 0;
        ForEachCovered(row, [&](std::uint32_t r) { g += cnt_[r] == 1; });
        return g;
    }

    // The mask must not be empty, or the range 0..c-1 is invalid. Clearing the lowest bit pick
    // times leaves the chosen point lowest.
    int RandIn(std::uint64_t m) {
        int c = __builtin_popcountll(m);
        int pick = std::uniform_int_distribution<int>(0, c - 1)(rng_);
        for (; pick; --pick) m &= m - 1;
        return __builtin_ctzll(m);
    }
    // A random row meeting the target in t points.
    std::uint64_t RandomRowFor(std::uint64_t target) {
        std::uint64_t row = 0, from = target;
        for (int i = 0; i < key_.t; ++i) {
            int x = RandIn(from);
            row |= 1ull << x;
            from &= ~(1ull << x);
        }
        // The other k - t points are drawn from everything left, target points included, so the
        // row may meet the target in more than t points.
        std::uint64_t rest = all_ & ~row;
        for (int i = key_.t; i < key_.k; ++i) {
            int x = RandIn(rest);
            row |= 1ull << x;
            rest &= ~(1ull << x);
        }
        return row;
    }

    // Greedy: for a random uncovered target, the best of a few rows that cover it. Returns
    // false when the deadline passed first.
    bool Greedy(TClock::time_point deadline, int tries) {
        while (!unc_.empty()) {
            if ((rows_.size() & 15) == 0 && TClock::now() > deadline) return false;
            if (rows_.size() > kMaxRowsAbove20 * 3) {
                overflow_ = true;
                return false;
            }
            std::uint64_t target =
                Unrank(unc_[std::uniform_int_distribution<std::size_t>(0, unc_.size() - 1)(rng_)]);
            // Each candidate covers the uncovered target, so its gain is at least 1 and best is
            // set for any tries >= 1. Each added row therefore shortens unc_, and the loop ends.
            std::uint64_t best = 0, bestGain = 0;
            for (int c = 0; c < tries; ++c) {
                std::uint64_t row = RandomRowFor(target);
                std::uint64_t g = Gain(row);
                if (g > bestGain) {
                    bestGain = g;
                    best = row;
                }
            }
            AddRow(best);
        }
        return true;
    }

    // Lowers the counts as soon as a row goes, so two rows that back each other up cannot both be
    // dropped: a target at count 2 falls to 1 and its other row is now needed. One pass is enough,
    // since counts only fall and a needed row stays needed.
    void RemoveRedundant() {
        std::vector<std::size_t> order(rows_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng_);
        std::vector<char> gone(rows_.size(), 0);
        for (std::size_t i : order) {
            bool needed = false;
            ForEachCovered(rows_[i], [&](std::uint32_t r) { needed |= cnt_[r] == 1; });
            if (!needed) {
                ForEachCovered(rows_[i], [&](std::uint32_t r) { Dec(r); });
                gone[i] = 1;
            }
        }
        TRows kept;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (!gone[i]) kept.push_back(rows_[i]);
        rows_ = std::move(kept);
    }

    // Annealing at a fixed row count until every target is covered; false when the move
    // budget or the deadline ran out.
    bool Anneal(std::uint64_t maxMoves, TClock::time_point deadline) {
        // At 0.6 a move that uncovers one more target passes with exp(-1/0.6), about 0.19; at the
        // floor of 0.05 practically never. Cooling by 0.9995 a move goes from one to the other in
        // about 5000 moves.
        double temp = 0.6;
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::uint64_t bestUnc = unc_.size(), sinceBest = 0;
        for (std::uint64_t it = 0; it < maxMoves && !unc_.empty(); ++it) {
            if ((it & 255) == 0 && TClock::now() > deadline) return false;
            std::uint64_t target =
                Unrank(unc_[std::uniform_int_distribution<std::size_t>(0, unc_.size() - 1)(rng_)]);
            std::size_t ri = 0;
            // A row one point short of the threshold can cover the target with a single swap.
            // After 24 misses the last row drawn is used, and the swap still brings it one point
            // closer.
            for (int a = 0; a < 24; ++a) {
                ri = std::uniform_int_distribution<std::size_t>(0, rows_.size() - 1)(rng_);
                if (__builtin_popcountll(rows_[ri] & target) == key_.t - 1) break;
            }
            std::uint64_t row = rows_[ri];
            std::uint64_t out = row & ~target, in = target & ~row;
            if (!out || !in) continue;
            int x = RandIn(out), y = RandIn(in);
            // Net change in uncovered targets: a lost one with count 1 becomes uncovered, a gained
            // one with count 0 becomes covered. Two of the first and one of the second give delta
            // = 1. No target is on both sides, so the sum is exact.
            long delta = 0;
            ForEachSwap(row, x, y, [&](std::uint32_t lost, std::uint32_t gained) {
                delta += (cnt_[lost] == 1) - (cnt_[gained] == 0);
            });
            if (delta <= 0 || u(rng_) < std::exp(-delta / temp)) {
                ForEachSwap(row, x, y, [&](std::uint32_t lost, std::uint32_t gained) {
                    Dec(lost);
                    Inc(gained);
                });
                rows_[ri] = (row & ~(1ull << x)) | (1ull << y);
            }
            if (unc_.size() < bestUnc) {
                bestUnc = unc_.size();
                sinceBest = 0;
            } else if (++sinceBest > 20000) {
                temp = 0.6;
                sinceBest = 0;
            }
            temp = std::max(0.05, temp * 0.9995);
        }
        return unc_.empty();
    }

    // The whole build; the rows, or empty when it could not finish in time.
    TRows Build(double seconds, bool greedyOnly) {
        // Greedy may use three times the budget, but annealing stops at the plain budget. When
        // Greedy has used that up, its stripped result is returned unannealed.
        const auto start = TClock::now();
        const auto deadline = start + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        const int tries = touch_ < 2000 ? 48 : touch_ < 20000 ? 16 : touch_ < 200000 ? 6 : 3;
        // The greedy pass may overrun the budget threefold; after that the key is left out.
        if (!Greedy(start + std::chrono::milliseconds(static_cast<long>(seconds * 3000)), tries))
            return {};
        if (greedyOnly) return rows_;
        RemoveRedundant();
        TRows best = rows_;
        // Number of lost and gained pairs one swap visits, with the index clamped for n = k. For n
        // = 20, k = 5, p = 5, t = 4 it is C(4,3)*C(14,1) = 56, which allows 400000000 / 56 =
        // 7142857 moves.
        const std::uint64_t swapWork =
            std::max<std::uint64_t>(1, kBin.c[key_.k - 1][key_.t - 1] *
                                           kBin.c[n_ - key_.k - 1 < 0 ? 0 : n_ - key_.k - 1]
                                                 [key_.p - key_.t]);
        const std::uint64_t maxMoves = std::max<std::uint64_t>(20000, 400000000 / swapWork);
        while (TClock::now() < deadline && rows_.size() > 1) {
            // Leave out the row that covers least alone, then repair.
            std::size_t worst = 0;
            std::uint64_t worstUnique = ~0ull;
            for (int s = 0; s < 16; ++s) {
                std::size_t i = std::uniform_int_distribution<std::size_t>(0, rows_.size() - 1)(rng_);
                std::uint64_t uq = Unique(rows_[i]);
                if (uq < worstUnique) {
                    worstUnique = uq;
                    worst = i;
                }
            }
            DropRow(worst);
            // On failure rows_ no longer covers every target, so best keeps the last complete
            // design.
            if (!Anneal(maxMoves, deadline)) break;
            RemoveRedundant();
            best = rows_;
        }
        return best;
    }

    std::uint64_t touch_ = 0;
    bool overflow_ = false; // the greedy pass grew far beyond what may be stored

private:
    TKey key_;
    std::mt19937_64 rng_;
    int n_ = 0;
    std::uint64_t all_ = 0;
    std::vector<std::uint16_t> cnt_;
    // Index of the target in unc_, or -1 while it is covered.
    std::vector<std::int32_t> pos_;
    std::vector<std::uint32_t> unc_;
    TRows rows_;
};

// Trivial families; false when the key is not one of them.
bool Trivial(const TKey& key, TRows& rows) {
    // A true result with no rows means the family is known but too large; the worker reports it as
    // missing.
    rows.clear();
    const std::uint64_t all = (1ull << key.n) - 1;
    if (key.t == 0) {
        rows.push_back((1ull << key.k) - 1);
        return true;
    }
    if (key.t == 1) {
        // The rows' union must leave fewer than p points out.
        const int need = key.n - key.p + 1;
        // For n = 10, k = 4, p = 2, need is 9 and the rows start at 0, 4 and 8; the last finds
        // only 8 and 9 and is filled up with 7 and 6.
        for (int from = 0; from < need; from += key.k) {
            std::uint64_t row = 0;
            int c = 0;
            for (int i = from; i < key.n && c < key.k; ++i, ++c) row |= 1ull << i;
            for (int i = from - 1; c < key.k; --i, ++c) row |= 1ull << i; // fill from below
            rows.push_back(row);
        }
        return true;
    }
    if (key.t == key.k && key.p == key.k) {
        if (kBin.c[key.n][key.k] > 400000) return true; // too many to store; left empty
        std::uint64_t m = (1ull << key.k) - 1;
        while (m <= all) {
            rows.push_back(m);
            // Gosper's step to the next larger mask with as many bits: 0111 gives c = 1 and r =
            // 1000, and (1111 >> 2) | 1000 = 1011.
            const std::uint64_t c = m & (~m + 1), r = m + c;
            m = (((r ^ m) >> 2) / c) | r;
        }
        return true;
    }
    return false;
}

// Lower bound on the number of rows when p = t; adding k - 1 rounds the division up. L(6,3,1) = 2,
// L(7,4,2) = ceil(14/4) = 4, L(8,5,3) = ceil(32/5) = 7.
std::uint64_t Schoenheim(int n, int k, int t) {
    // L(n,k,t) = ceil(n/k * L(n-1,k-1,t-1)), L(.,.,0) = 1
    if (t == 0) return 1;
    std::uint64_t inner = Schoenheim(n - 1, k - 1, t - 1);
    return (static_cast<std::uint64_t>(n) * inner + k - 1) / k;
}

} // namespace

int main(int argc, char** argv) {
    std::string out = "data/designs";
    int jobs = 4, maxN = 35, minN = 1;
    double budget = 2.0, budgetBig = 4.0;
    bool improve = false, report = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--out") out = next();
        else if (a == "--jobs") jobs = std::stoi(next());
        else if (a == "--budget") budget = std::stod(next());
        else if (a == "--budget-big") budgetBig = std::stod(next());
        else if (a == "--max-n") maxN = std::stoi(next());
        else if (a == "--min-n") minN = std::stoi(next());
        else if (a == "--improve") improve = true;
        else if (a == "--report") report = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    std::map<TKey, TRows> have;
    for (int k = 1; k <= 8; ++k) {
        std::vector<TDesign> ds;
        std::string why;
        const std::string file = out + "/S" + std::to_string(k) + ".txt";
        // A missing section file is normal and leaves the section empty, while one that cannot be
        // parsed ends the run before save could overwrite it.
        if (FILE* f = std::fopen(file.c_str(), "r")) {
            std::fclose(f);
            if (!ReadSectionFile(file, k, ds, why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return 1;
            }
        }
        for (auto& d : ds) have[d.key] = std::move(d.rows);
    }

    if (report) {
        // Sizes for k = 5 and n = 8..20 of 中3保3, 中4保4 (Schoenheim) and 中5保4 (plain greedy).
        std::printf("n  C33 L33  C44 L44  L54 greedy54\n");
        for (int n = 8; n <= 20; ++n) {
            TKey k33{5, n, 3, 3}, k44{5, n, 4, 4}, k54{5, n, 5, 4};
            TEngine g(k54, 1);
            TRows gr = g.Build(60, true);
            std::printf("%d  %zu %llu  %zu %llu  %zu %zu\n", n, have[k33].size(),
                        (unsigned long long)Schoenheim(n, 5, 3), have[k44].size(),
                        (unsigned long long)Schoenheim(n, 5, 4), have[k54].size(), gr.size());
        }
        return 0;
    }

    std::vector<TKey> todo;
    for (const TKey& key : AllKeys()) {
        if (key.n < minN || key.n > maxN) continue;
        if (have.count(key) && !improve) continue;
        todo.push_back(key);
    }
    std::stable_sort(todo.begin(), todo.end(), [](const TKey& a, const TKey& b) {
        if ((a.n <= 20) != (b.n <= 20)) return a.n <= 20;
        return RowTouch(a) * a.n < RowTouch(b) * b.n;
    });
    std::fprintf(stderr, "%zu keys to build with %d jobs\n", todo.size(), jobs);

    std::mutex mu;
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    auto lastSave = TClock::now();
    // Rewrites each non-empty section in full from have, so keys outside the chosen range of n are
    // carried over too. Workers call it with mu held; the last call comes after the join.
    auto save = [&]() {
        for (int k = 1; k <= 8; ++k) {
            std::vector<TDesign> ds;
            for (auto& [key, rows] : have)
                if (key.k == k) ds.push_back({key, rows});
            if (!ds.empty()) WriteSectionFile(out + "/S" + std::to_string(k) + ".txt", k, ds);
        }
    };
    auto worker = [&](int id) {
        for (;;) {
            std::size_t i = next++;
            if (i >= todo.size()) return;
            const TKey key = todo[i];
            const auto t0 = TClock::now();
            TRows rows;
            std::string why = "not built in time";
            if (Trivial(key, rows)) {
                if (rows.empty()) why = "more than 50000 rows";
            } else {
                TEngine e(key, 0x9e3779b97f4a7c15ull * (i + 1) + id);
                rows = e.Build(key.n <= 20 ? budget : budgetBig, false);
                if (e.overflow_) why = "more than 50000 rows";
            }
            const double secs = std::chrono::duration<double>(TClock::now() - t0).count();
            bool ok = !rows.empty();
            if (ok && key.n > 20 && rows.size() > kMaxRowsAbove20) {
                ok = false;
                why = "more than 50000 rows";
            }
            // Runs outside the lock, so long checks go on in parallel. It also refuses redundant
            // rows, which is why Build strips a design before keeping it as best.
            if (ok && !CheckDesign({key, rows}, true, why)) ok = false;
            std::lock_guard<std::mutex> lock(mu);
            ++done;
            if (ok) {
                auto it = have.find(key);
                // An old design gives way only to one with fewer rows and stays on a tie, so
                // --improve cannot make a design larger.
                if (it == have.end() || it->second.size() > rows.size()) have[key] = rows;
                std::printf("%s %s rows %zu (%.1f s)\n", key.Section().c_str(), key.Ident().c_str(),
                            rows.size(), secs);
            } else {
                std::printf("%s %s MISSING: %s (%zu rows, %.1f s)\n", key.Section().c_str(),
                            key.Ident().c_str(), why.c_str(), rows.size(), secs);
            }
            std::fflush(stdout);
            // Saves about once a minute at most, so an interrupted run loses little of its work.
            if (TClock::now() - lastSave > std::chrono::seconds(60)) {
                save();
                lastSave = TClock::now();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(worker, j);
    for (auto& t : pool) t.join();
    save();
    std::fprintf(stderr, "%d keys done\n", done.load());
    return 0;
}
