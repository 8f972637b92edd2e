// The fast value tables against the direct value functions and against a plain reference
// written here from the item definitions, over the whole space of single bets.
#include "core/FltValueTable.h"
#include "core/AChipFunc.h"
#include "core/LotFunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace numsieve {
namespace {

// The sixteen items of the common filter.
constexpr int kCommonItems[16] = {1, 4, 21, 27, 66, 65, 53, 54, 67, 61, 64, 51, 3, 68, 52, 62};

bool Prime(int c) {
    // 1 counts as a prime here. The list ends at 31 because no number exceeds 35.
    for (int p : {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31})
        if (c == p) return true;
    return false;
}

// The item read literally from its definition, for a single bet d (5 front, 2 back).
int Reference(int id, TFltForm form, bool back, const int* d) {
    // The numbers lie in d by position: 0 to 4 are the front and 5 and 6 the back, ascending
    // within each zone but not across them.
    const int n = back ? 7 : 5;
    const bool sup = form == TFltForm::Sup;
    auto count = [&](auto pred) {
        int k = 0;
        for (int i = 0; i < n; ++i) k += pred(d[i]) ? 1 : 0;
        return k;
    };
    // Counts neighbouring positions that both satisfy pred. With the back zone on, the last front
    // and first back number are neighbours too, so 01 03 05 07 09 + 02 04 has four odd pairs and
    // one even pair.
    auto pairs = [&](auto pred) {
        int k = 0;
        for (int i = 1; i < n; ++i) k += pred(d[i]) && pred(d[i - 1]) ? 1 : 0;
        return k;
    };
    const int runLen = sup ? n : 5; // the run items read the front only in the first-n form
    // Reads the front zone even with the back zone on. The starting values -1 and 99 lie outside
    // the gaps that ascending front numbers can have, so the first gap replaces them.
    auto gap = [&](bool largest) {
        int m = largest ? -1 : 99;
        for (int i = 1; i < 5; ++i)
            m = largest ? std::max(m, d[i] - d[i - 1]) : std::min(m, d[i] - d[i - 1]);
        return m;
    };
    // Each zone is ascending, so only its last number can be the largest and only its first the
    // smallest. For 01 02 03 04 05 + 06 09 the largest is 9.
    const int maxCode = back ? std::max(d[4], d[6]) : d[4];
    const int minCode = back ? std::min(d[0], d[5]) : d[0];
    switch (id) {
    case 1:
        return count([](int c) { return c % 2 == 1; });
    case 3:
        return count(Prime);
    case 4:
        return count([](int c) { return c >= 18; });
    case 21: {
        int s = 0;
        for (int i = 0; i < n; ++i) s += d[i];
        return s;
    }
    case 27: {
        int s = 0;
        for (int i = 0; i < n; ++i) s += d[i] % 10;
        return s;
    }
    case 51: {
        int k = 0;
        for (int i = 1; i < runLen; ++i) k += d[i] == d[i - 1] + 1;
        return k;
    }
    case 52: {
        // Counts the steps that open a run, meaning that the step before was not consecutive. 01
        // 02 04 05 06 gives 2: one group opens at 02 and one at 05, while 06 only continues the
        // second.
        int k = 0;
        for (int i = 1; i < runLen; ++i)
            if (d[i] == d[i - 1] + 1 && (i == 1 || d[i - 1] != d[i - 2] + 1)) ++k;
        return k;
    }
    case 53:
        return pairs([](int c) { return c % 2 == 1; });
    case 54:
        return pairs([](int c) { return c % 2 == 0; });
    case 61:
        return sup ? 0 : gap(true);
    case 62:
        return sup ? 0 : gap(false);
    case 64: {
        // Counts distinct differences over all pairs and takes off n - 1. For 01 02 04 08 16 the
        // ten differences all differ, which gives 10 - 4 = 6. Difference 0 occurs when a back
        // number equals a front number, and it counts as well.
        bool seen[35] = {};
        int k = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                int diff = std::abs(d[i] - d[j]);
                if (!seen[diff]) seen[diff] = true, ++k;
            }
        return k - (n - 1);
    }
    case 65:
        return sup ? 0 : maxCode;
    case 66:
        return sup ? 0 : minCode;
    case 67:
        return sup ? 0 : maxCode - minCode;
    case 68: {
        bool seen[10] = {};
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (!seen[d[i] % 10]) seen[d[i] % 10] = true, ++k;
        return k;
    }
    }
    // Not reached for kCommonItems, since each of its ids has a case above.
    return -1;
}

// The references of the four configurations (Comm/Sup x back off/on), in the order the test
// builds them; the forms differ only in the run items with the back zone and in the items the
// mask form does not have.
void References(const int* d, int out[4][16]) {
    int plain[2][16];
    // Both zone settings are worked out in the first-n form, and the mask form reuses these values
    // where the two agree. This runs for every bet checked, so only the differing items are
    // computed again.
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 16; ++k) plain[b][k] = Reference(kCommonItems[k], TFltForm::Comm, b, d);
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 16; ++k) {
            const int id = kCommonItems[k];
            out[b][k] = plain[b][k];
            // Without the back zone the run items read five positions in either form; with it, the
            // mask form also follows a run from the front into the back. The gap, smallest,
            // largest and span items are 0 in the mask form.
            const bool differs =
                id == 61 || id == 62 || (id >= 65 && id <= 67) || (b && (id == 51 || id == 52));
            out[2 + b][k] = differs ? Reference(id, TFltForm::Sup, b, d) : plain[b][k];
        }
}

struct TConfig {
    int id;
    TFltForm form;
    bool back;
    // Points into the TFltValueTables object, which has to outlive the configuration.
    const TFltValueTable* table;
};

// Every front set in rank order, as words.
std::vector<std::uint64_t> Fronts() {
    std::vector<std::uint64_t> out;
    out.reserve(TFltValueTable::kFrontSets);
    // Number c is bit c - 1. The nested ascending loops give the sets in lexicographic order, so
    // the position in the vector is the rank that FrontIndex must return.
    for (int a = 0; a < 31; ++a)
        for (int b = a + 1; b < 32; ++b)
            for (int c = b + 1; c < 33; ++c)
                for (int d = c + 1; d < 34; ++d)
                    for (int e = d + 1; e < 35; ++e)
                        out.push_back((1ull << a) | (1ull << b) | (1ull << c) | (1ull << d) |
                                      (1ull << e));
    return out;
}

std::vector<std::uint64_t> Backs() {
    std::vector<std::uint64_t> out;
    // Back number c is bit 39 + c, and 12 * 11 / 2 makes 66 pairs.
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b) out.push_back((1ull << (40 + a)) | (1ull << (40 + b)));
    return out;
}

TEST(FltValueTable, IndexesFollowTheRanks) {
    const auto fronts = Fronts();
    ASSERT_EQ(fronts.size(), TFltValueTable::kFrontSets);
    for (std::uint32_t i = 0; i < fronts.size(); ++i)
        ASSERT_EQ(TFltValueTable::FrontIndex(fronts[i]), i);
    const auto backs = Backs();
    ASSERT_EQ(backs.size(), 66u);
    for (int i = 0; i < 66; ++i) EXPECT_EQ(TFltValueTable::BackIndex(backs[i]), i);
    // One, three or no back numbers are not a pair and have no rank.
    EXPECT_EQ(TFltValueTable::BackIndex(1ull << 40), -1);
    EXPECT_EQ(TFltValueTable::BackIndex(7ull << 40), -1);
    EXPECT_EQ(TFltValueTable::BackIndex(0), -1);
}

// Every bet of the space (a fixed stride of it in unoptimised builds), the sixteen common items,
// both forms, back zone on and off: the tables (as a filter's row view) against the reference;
// the per-item path and the direct functions against the reference on every seventh front set.
TEST(FltValueTable, CommonItemsOverTheWholeSpace) {
    TFltValueTables tables;
    std::vector<TConfig> configs;
    std::vector<TFltValueGroup> groups;
    // This order fixes the meaning of the first index in References: first-n form without and with
    // the back zone, then the mask form likewise. Changing it here alone would compare the wrong
    // values.
    for (TFltForm form : {TFltForm::Comm, TFltForm::Sup})
        for (bool back : {false, true}) {
            std::vector<const TFltValueTable*> list;
            for (int id : kCommonItems) {
                list.push_back(&tables.Get(id, form, back));
                configs.push_back({id, form, back, list.back()});
            }
            groups.emplace_back(list);
        }

    const auto fronts = Fronts();
    const auto backs = Backs();
#ifdef NDEBUG
    const std::uint32_t stride = 1;
#else
    const std::uint32_t stride = 61;
#endif
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
    // forced.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::atomic<std::uint64_t> checked{0};
    std::atomic<int> failures{0};
    // Each worker writes only to its own entry, so the strings need no lock; the shared totals are
    // atomic.
    std::vector<std::string> firstFailure(workers);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            std::uint64_t local = 0;
            auto fail = [&](std::uint64_t word, const TConfig& c, int ref, int got,
                            const char* what) {
                ++failures;
                if (firstFailure[w].empty())
                    firstFailure[w] = TAChipFunc::ChipBin2Str(ChipFromWord(word)) + " id " +
                                      std::to_string(c.id) + " form " +
                                      std::to_string(int(c.form)) + " back " +
                                      std::to_string(c.back) + ": reference " +
                                      std::to_string(ref) + ", " + what + " " + std::to_string(got);
            };
            // The workers interleave: with four of them and stride 1, worker 1 takes fronts 1, 5,
            // 9 and so on. Together they visit each multiple of the stride exactly once.
            for (std::uint32_t fi = w * stride; fi < fronts.size(); fi += workers * stride) {
                const bool withDirect = fi % 7 == 0;
                for (int bi = 0; bi < 66; ++bi) {
                    const std::uint64_t word = fronts[fi] | backs[bi];
                    TBinChipD chip;
                    TAChipFunc::WordToNumbers(word, chip);
                    int d[7];
                    for (int i = 0; i < 7; ++i) d[i] = chip[i];
                    int rowValues[4][16], refs[4][16];
                    for (int g = 0; g < 4; ++g) groups[g].Values(word, fi, bi, rowValues[g]);
                    References(d, refs);
                    for (std::size_t k = 0; k < configs.size(); ++k) {
                        const TConfig& c = configs[k];
                        // configs was filled sixteen items at a time, so entry 37 is group 2, item
                        // 5: id 65 in the mask form without the back zone.
                        const int ref = refs[k / 16][k % 16];
                        const int row = rowValues[k / 16][k % 16];
                        if (row != ref) fail(word, c, ref, row, "row view");
                        if (withDirect) {
                            const int fast = c.table->Value(word, fi, bi);
                            if (fast != ref) fail(word, c, ref, fast, "table");
                            const int direct =
                                c.form == TFltForm::Comm
                                    ? TLotFunc::GetCommFltItemVal(c.id, chip, c.back)
                                    : TLotFunc::GetSupFltItemVal(c.id, chip,
                                                                 c.back ? kMaskAll : kMaskFront);
                            if (direct != ref) fail(word, c, ref, direct, "direct");
                            // Here no ranks are passed, so the table has to find them from the
                            // word itself.
                            if (c.table->Value(word) != ref)
                                fail(word, c, ref, c.table->Value(word), "table from word");
                        }
                    }
                    ++local;
                }
            }
            checked += local;
        });
    // Results may be read only after the joins, which make the workers' writes visible to this
    // thread.
    for (auto& t : pool) t.join();
    for (const auto& f : firstFailure)
        if (!f.empty()) ADD_FAILURE() << f;
    EXPECT_EQ(failures.load(), 0);
#ifdef NDEBUG
    // 324632 front sets times 66 back pairs.
    EXPECT_EQ(checked.load(), 21425712u);
#else
    // The bound sits just below the true count: 5322 fronts times 66 pairs is 351252, against
    // 351241 - 66 = 351175.
    EXPECT_GT(checked.load(), 21425712u / 61 - 66);
#endif
}

// Every other item with a table: each front entry and each back pair against the direct
// functions (all fronts with a rotating back pair, and all back pairs for a stride of fronts).
TEST(FltValueTable, EveryItemAgainstTheDirectValue) {
    const auto fronts = Fronts();
    const auto backs = Backs();
    std::vector<int> ids;
    for (int id = 1; id <= 105; ++id) ids.push_back(id);
    for (int id = 201; id <= 207; ++id) ids.push_back(id);
#ifdef NDEBUG
    // The two passes complement each other. With a step of 3, fi % 66 meets only 22 of the 66 back
    // pairs, and the second pass brings in the rest on fewer fronts.
    const std::uint32_t frontStep = 3, allBacksStep = 211;
#else
    const std::uint32_t frontStep = 37, allBacksStep = 4001;
#endif
    // A job is written only by the worker that took it, so bad and first are plain members.
    struct TJob {
        int id;
        TFltForm form;
        bool back;
        int bad;
        std::string first;
    };
    std::vector<TJob> jobs;
    for (int id : ids)
        for (TFltForm form : {TFltForm::Comm, TFltForm::Sup})
            for (bool back : {false, true}) jobs.push_back({id, form, back, 0, {}});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to one worker. The vector must not grow while they
        // run, since they hold references into it.
        for (std::size_t j; (j = next++) < jobs.size();) {
            TJob& job = jobs[j];
            // Built for this job and destroyed with it, so a worker holds one table at a time.
            const TFltValueTable t(job.id, job.form, job.back);
            int& bad = job.bad;
            std::string& first = job.first;
            {
                auto check = [&](std::uint32_t fi, int bi) {
                    const std::uint64_t w = fronts[fi] | backs[bi];
                    const int fast = t.Value(w, fi, bi), direct = t.Direct(w);
                    // bad is raised only on a mismatch, and the text is made for the first one
                    // alone.
                    if (fast != direct && bad++ == 0)
                        first = TAChipFunc::ChipBin2Str(ChipFromWord(w)) + ": table " +
                                std::to_string(fast) + ", direct " + std::to_string(direct);
                };
                for (std::uint32_t fi = 0; fi < fronts.size(); fi += frontStep)
                    check(fi, static_cast<int>(fi % 66));
                for (std::uint32_t fi = 0; fi < fronts.size(); fi += allBacksStep)
                    for (int bi = 0; bi < 66; ++bi) check(fi, bi);
            }
        }
    };
    std::vector<std::thread> pool;
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    for (const TJob& job : jobs)
        EXPECT_EQ(job.bad, 0) << "id " << job.id << " form " << int(job.form) << " back "
                              << job.back << ", first: " << job.first;
}

// Bets that are not single bets take the direct way.
TEST(FltValueTable, OtherBetsAreComputedDirectly) {
    TFltValueTables tables;
    const TFltValueTable& sum = tables.Get(21, TFltForm::Comm, true);
    TBinChipF f;
    TAChipFunc::ChipStr2Bin("01 02 03 04 05", f); // no back numbers: n = 5
    EXPECT_EQ(sum.Value(ChipWord(f)), 15);
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 07", f); // one back number: still n = 5
    EXPECT_EQ(sum.Value(ChipWord(f)), 15);
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 07 09", f);
    // Both back numbers are present, so n is 7 and 15 + 7 + 9 gives 31.
    EXPECT_EQ(sum.Value(ChipWord(f)), 31);
    EXPECT_EQ(&tables.Get(21, TFltForm::Comm, true), &sum); // shared, built once
    EXPECT_NE(&tables.Get(21, TFltForm::Comm, false), &sum);
}

} // namespace
} // namespace numsieve
