// Bet generation on the whole front zone, the position selection over the full space, and the
// distance shrink of single bets. Writes into a temporary folder and removes it.
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/Chip.h"
#include "core/ChipStream.h"
#include "core/LotteryInit.h"
#include "core/RandomSource.h"
#include "support/Bench.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace numsieve;
namespace fs = std::filesystem;

// Runs the bet generator on large layouts and times it, then times the distance shrink on random
// bets. One TChip is reused: the run lambda sets its layout, mode and setting before Execute,
// while SelectMethod and BitChipFs are set outside it and hold across its calls. The store
// receives the result through App().CurChipStream, which is why it is registered before the first
// run. A failed run is printed to stderr and the timing goes on.
int main() {
    bench::TBenchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path dir = scratch.Path();
    TLotteryInit::LotInit();
    {
        // The inner block ends the store's life before that of scratch, whose folder holds
        // store.tmp.
        TChipStream store((dir / "store.tmp").string());
        App().CurChipStream = &store;
        TChip chip;
        const std::string front = TAChipFunc::GetCorporaChip(1, 35);
        auto run = [&](const std::string& layout, const char* mode, const char* setting) {
            chip.ChipFs = layout;
            chip.ChipMode = mode;
            chip.ChipSetting = setting;
            const std::int64_t n = chip.Execute();
            if (n <= 0) std::fprintf(stderr, "%s failed: %s\n", mode, chip.GetChipMsg().c_str());
        };

        bench::Report("full_permutation_35_plus_2",
                      bench::MedianSeconds(5, [&] { run(front + " + 01 02", "全排列", ""); }), "s");
        bench::Report(
            "full_permutation_35_plus_12",
            bench::MedianSeconds(
                5, [&] { run(front + " + " + TAChipFunc::GetCorporaChip(1, 12), "全排列", ""); }),
            "s");
        bench::Report("injection_0_5_over_35",
                      bench::MedianSeconds(5, [&] { run(front + " + 01 02", "标准注水", "0-5"); }),
                      "s");

        // The five front fields and two back fields each allow every number of their zone, so the
        // selection should drop nothing: 324,632 x 66 = 21,425,712 bets are expected below.
        chip.SelectMethod = 1;
        chip.BitChipFs = front + "," + front + "," + front + "," + front + "," + front + "," +
                         TAChipFunc::GetCorporaChip(1, 12) + "," +
                         TAChipFunc::GetCorporaChip(1, 12);
        bench::Report(
            "position_selection_full_space",
            bench::MedianSeconds(
                3, [&] { run(front + " + " + TAChipFunc::GetCorporaChip(1, 12), "全排列", ""); }),
            "s");
        if (store.ChipCount() != 21425712)
            std::fprintf(stderr, "position run kept %d\n", store.ChipCount());
        chip.SelectMethod = 0;

        // Single bets drawn from the full space. The distance shrink grows with the square of
        // the result (see MyChipShrink), so it is timed on 50,000 and 100,000 bets.
        TSystemRandom random(2026);
        for (int size : {50000, 100000}) {
            TArrBinChipF bets(static_cast<std::size_t>(size));
            for (auto& b : bets) {
                // Setting a bit twice leaves the count unchanged, so the loops run on until five
                // different front bits and two different back bits are present.
                std::uint64_t f = 0, k = 0;
                while (__builtin_popcountll(f) < 5) f |= 1ull << random.Below(35);
                while (__builtin_popcountll(k) < 2) k |= 1ull << (40 + random.Below(12));
                b = ChipFromWord(f | k);
            }
            for (int level : {1, 2, 3}) {
                int kept = 0;
                const double t = bench::MedianSeconds(size > 50000 ? 1 : 3, [&] {
                    // Loading the bets again gives each repetition the same input; the load is
                    // part of the reported time.
                    store.SetAllChipBin(bets, static_cast<int>(bets.size()));
                    kept = chip.MyChipShrink("", level);
                });
                const std::string name =
                    "my_chip_shrink_" + std::to_string(size / 1000) + "k_L" + std::to_string(level);
                bench::Report(name, t, "s");
                bench::Report(name + "_kept", kept, "bets");
            }
        }
        // The global pointer is cleared while store still exists, so it is not left pointing to a
        // destroyed object.
        App().CurChipStream = nullptr;
    }
    return 0;
}
