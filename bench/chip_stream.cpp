// The result store on the full space: split, sorts, undo snapshot, paging and the .slf and
// .txt files. Writes about 1 GB into a temporary folder and removes it.
#include "core/AChipFunc.h"
#include "core/ChipStream.h"
#include "core/RandomSource.h"
#include "core/UnDoList.h"
#include "frame/ZvTempFile.h"
#include "support/Bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace numsieve;
namespace fs = std::filesystem;

namespace {

// Takes one store through split, sort, paging, undo and file round trips, printing a time for
// each. The steps share the same TChipStream and run in order, each on what the one before left:
// the split supplies the full space that is then sorted, paged, snapshotted and saved. The last
// sort works on a million generated records instead. A wrong split or text load sets the exit code
// to 1 but does not stop the run.
const char* kFullSpace = bench::kFullSpaceText;

// Starts from an empty store, so repeated calls give the same result: one 35 + 12 record is added
// and then expanded into C(35,5) x C(12,2) = 21,425,712 single bets.
void Split(TChipStream& s) {
    s.Clear();
    s.Add(kFullSpace);
    s.UnCombineResult();
}

} // namespace

int main() {
    bench::TBenchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path dir = scratch.Path();
    int rc = 0;
    {
        TChipStream store((dir / "store.tmp").string());
        store.SetPumpInterval(40);

        double split = bench::MedianSeconds(5, [&] { Split(store); });
        // The records alone take 21,425,712 x 7 = 149,979,984 bytes; the expected file is 32 bytes
        // longer.
        const bool exact = store.ChipCount() == 21425712 && store.LineCount() == 21425712 &&
                           store.RecSize() == 7 && store.FsLineCount() == 0 &&
                           fs::file_size(dir / "store.tmp") == 149980016ull;
        if (!exact) {
            std::fprintf(stderr, "split gave a wrong result\n");
            rc = 1;
        }
        bench::Report("split_full_space", split, "s");

        TSystemRandom random(12345);
        store.SetRandom(&random);
        // Each run sorts a freshly shuffled result; only the sort is timed.
        std::vector<double> sorts;
        for (int i = 0; i < 5; ++i) {
            store.RandSort();
            // A median of one run is just that run's time, which keeps the shuffle out of it; the
            // median of the five is taken below.
            sorts.push_back(bench::MedianSeconds(1, [&] { store.Sort(1); }));
        }
        std::sort(sorts.begin(), sorts.end());
        bench::Report("sort_text_order_full_space", sorts[2], "s");

        std::vector<std::string> list;
        double page = bench::MedianSeconds(21, [&] { store.GetChipStrByPage(list, 10000); });
        bench::Report("page_10000", page * 1000, "ms");

        TUnDoList undo;
        undo.SetStream(&store);
        undo.SetMaxRecord(50);
        double snapshot = bench::MedianSeconds(5, [&] { undo.DoRecord(); });
        bench::Report("undo_snapshot", snapshot, "s");
        // The three steps back draw on the five snapshots taken above.
        double back = bench::MedianSeconds(3, [&] { undo.Back(); });
        bench::Report("undo_back_restore", back, "s");

        const std::string slf = (dir / "full.slf").string();
        double slfSave = bench::MedianSeconds(5, [&] { store.SaveToFile(slf); });
        bench::Report("save_slf_full_space", slfSave, "s");
        double slfLoad = bench::MedianSeconds(5, [&] { store.LoadFromFile(slf); });
        bench::Report("load_slf_full_space", slfLoad, "s");

        const std::string txt = (dir / "full.txt").string();
        double txtSave = bench::MedianSeconds(5, [&] { store.SaveToFile(txt); });
        bench::Report("save_txt_full_space", txtSave, "s");
        double txtLoad = bench::MedianSeconds(5, [&] { store.LoadFromFile(txt); });
        bench::Report("load_txt_full_space", txtLoad, "s");
        if (store.ChipCount() != 21425712) {
            std::fprintf(stderr, "text load gave a wrong result\n");
            rc = 1;
        }

        // A million records of mixed bet counts (5-8 front, 2-4 back numbers).
        TSystemRandom mix(777);
        TArrBinChipF mixed;
        mixed.reserve(1000000);
        for (int i = 0; i < 1000000; ++i) {
            std::uint64_t w = 0;
            // Below(4) adds 0 to 3 and Below(3) adds 0 to 2. A record with 6 front and 3 back
            // numbers stands for C(6,5) x C(3,2) = 6 x 3 = 18 bets.
            int f = 5 + static_cast<int>(mix.Below(4)), b = 2 + static_cast<int>(mix.Below(3));
            while (FrontBitCount(w) < f) w |= 1ull << mix.Below(35);
            while (BackBitCount(w) < b) w |= 1ull << (40 + mix.Below(12));
            mixed.push_back(ChipFromWord(w));
        }
        std::vector<double> countSorts;
        for (int i = 0; i < 5; ++i) {
            // The records are loaded again before each run, outside the clock, because the
            // previous run left them sorted.
            store.SetAllChipBin(mixed, -1);
            countSorts.push_back(bench::MedianSeconds(1, [&] { store.Sort(22); }));
        }
        std::sort(countSorts.begin(), countSorts.end());
        bench::Report("sort_bet_count_1m_mixed", countSorts[2], "s");
    }
    RemovePrivateTempDir();
    return rc;
}
