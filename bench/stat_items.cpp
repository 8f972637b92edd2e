// The sixteen items of the common filter for every single bet of the space, computed directly
// per bet and through the value tables, front zone only (R|) and with the back zone (B|).
#include "core/AChipFunc.h"
#include "core/FltValueTable.h"
#include "core/LotFunc.h"
#include "support/Bench.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace numsieve;

namespace {

// Computes sixteen filter values for each bet of the full space in three ways and compares their
// speed: directly from the numbers, through a grouped view of the value tables, and through one
// table call per item. The bets are held as 64-bit words, and both table passes turn a word into a
// front index and a back index for the lookup. Each pass sums its values, so that the results can
// be compared across the three. The whole is done once for the front zone only and once with the
// back zone where it is offered.
struct TItem {
    int id;
    bool backOffered;
};
// The common filter's rows in order; four of them have no back-zone box.
constexpr TItem kItems[16] = {{1, true},  {4, true},   {21, true},  {27, true},
                              {66, true}, {65, true},  {53, true},  {54, true},
                              {67, true}, {61, false}, {64, true},  {51, false},
                              {3, true},  {68, true},  {52, false}, {62, false}};

// Front bits lie at 0 to 34 and back bits at 40 to 51. The back pairs form the inner loop, so the
// 66 bets of one front set stand next to each other; the table passes in main use that order to
// save rankings.
std::vector<std::uint64_t> Space() {
    std::vector<std::uint64_t> fronts, backs, out;
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b) backs.push_back((1ull << (40 + a)) | (1ull << (40 + b)));
    for (int a = 0; a < 31; ++a)
        for (int b = a + 1; b < 32; ++b)
            for (int c = b + 1; c < 33; ++c)
                for (int d = c + 1; d < 34; ++d)
                    for (int e = d + 1; e < 35; ++e)
                        fronts.push_back((1ull << a) | (1ull << b) | (1ull << c) | (1ull << d) |
                                         (1ull << e));
    out.reserve(fronts.size() * backs.size());
    for (auto f : fronts)
        for (auto b : backs) out.push_back(f | b);
    return out;
}

} // namespace

int main() {
    const std::vector<std::uint64_t> space = Space();
    const double bets = static_cast<double>(space.size());

    for (bool withBack : {false, true}) {
        const char* tag = withBack ? "B" : "R";
        bool back[16];
        // An item without a back-zone box stays front-only in both rounds: id 61 gives false even
        // when withBack is true.
        for (int i = 0; i < 16; ++i) back[i] = withBack && kItems[i].backOffered;

        // Building the sixteen tables and the filter's row view, fresh each run.
        double build = bench::MedianSeconds(5, [&] {
            // The tables object is created inside the timed body, so no repetition can reuse
            // tables built by an earlier one.
            TFltValueTables tables;
            std::vector<const TFltValueTable*> list;
            for (int i = 0; i < 16; ++i)
                list.push_back(&tables.Get(kItems[i].id, TFltForm::Comm, back[i]));
            TFltValueGroup group(list);
            bench::DoNotOptimize(group.Count());
        });

        std::uint64_t directSum = 0, tableSum = 0;
        double direct = bench::MedianSeconds(3, [&] {
            std::uint64_t sum = 0;
            TBinChipD d;
            for (std::uint64_t w : space) {
                TAChipFunc::WordToNumbers(w, d);
                // A negative value would wrap to the same unsigned number in all three passes, so
                // the sums stay comparable.
                for (int i = 0; i < 16; ++i)
                    sum += static_cast<unsigned>(
                        TLotFunc::GetCommFltItemVal(kItems[i].id, d, back[i]));
            }
            directSum = sum;
        });

        // These tables are filled before the clock starts. The pointers in t refer to them, so
        // they have to outlive the passes below.
        TFltValueTables tables;
        const TFltValueTable* t[16];
        for (int i = 0; i < 16; ++i) t[i] = &tables.Get(kItems[i].id, TFltForm::Comm, back[i]);
        const TFltValueGroup group(std::vector<const TFltValueTable*>(t, t + 16));
        std::uint64_t groupSum = 0;
        double grouped = bench::MedianSeconds(5, [&] {
            // No masked front equals ~0, so the first bet always gets its index computed.
            std::uint64_t sum = 0, lastFront = ~0ull;
            std::uint32_t fi = 0;
            int v[16];
            for (std::uint64_t w : space) {
                const std::uint64_t front = w & kFrontBits;
                // True once per 66 bets: FrontIndex runs 324,632 times in a pass instead of
                // 21,425,712.
                if (front != lastFront) {
                    fi = TFltValueTable::FrontIndex(w);
                    lastFront = front;
                }
                group.Values(w, fi, TFltValueTable::BackIndex(w), v);
                for (int i = 0; i < 16; ++i) sum += static_cast<unsigned>(v[i]);
            }
            groupSum = sum;
        });
        double table = bench::MedianSeconds(5, [&] {
            std::uint64_t sum = 0, lastFront = ~0ull;
            std::uint32_t fi = 0;
            for (std::uint64_t w : space) {
                // Bets of one front set come together: rank it once.
                const std::uint64_t front = w & kFrontBits;
                if (front != lastFront) {
                    fi = TFltValueTable::FrontIndex(w);
                    lastFront = front;
                }
                const int bi = TFltValueTable::BackIndex(w);
                for (int i = 0; i < 16; ++i) sum += static_cast<unsigned>(t[i]->Value(w, fi, bi));
            }
            tableSum = sum;
        });
        if (directSum != tableSum || directSum != groupSum)
            std::fprintf(stderr, "%s|: table sum %llu differs from direct sum %llu\n", tag,
                         static_cast<unsigned long long>(tableSum),
                         static_cast<unsigned long long>(directSum));

        bench::Report(std::string("common16_") + tag + "_tables_build", build * 1e3, "ms");
        bench::Report(std::string("common16_") + tag + "_direct_all_bets", direct, "s");
        bench::Report(std::string("common16_") + tag + "_tables_all_bets", grouped, "s");
        // A pass of 0.2 s gives 0.2 x 1e9 / 21,425,712, about 9.3 ns per bet for all sixteen items
        // together.
        bench::Report(std::string("common16_") + tag + "_tables_per_bet", grouped * 1e9 / bets,
                      "ns");
        // The same through one call per item table (no row view).
        bench::Report(std::string("common16_") + tag + "_item_tables_all_bets", table, "s");
    }
    return 0;
}
