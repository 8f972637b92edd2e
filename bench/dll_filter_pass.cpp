// The filter pass over the full space (21,425,712 single bets) through one test plug-in: the
// host copies the current bet into the library and calls its verdict for every bet. Writes
// about 300 MB into a temporary folder and removes it.
#include "core/ChipStream.h"
#include "core/ProgramFolder.h"
#include "filter/DllFilter.h"
#include "filter/FilterFactory.h"
#include "support/Bench.h"
#include "workflow/FilterResult.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace numsieve;
namespace fs = std::filesystem;

namespace {

const char* kFullSpace = bench::kFullSpaceText;
constexpr long long kFull = 21425712;
constexpr int kLo = 70, kHi = 110;

// Bets whose five front numbers sum to lo..hi, times the 66 back pairs.
long long ExpectedKept() {
    long long fronts = 0;
    for (int a = 1; a <= 31; ++a)
        for (int b = a + 1; b <= 32; ++b)
            for (int c = b + 1; c <= 33; ++c)
                for (int d = c + 1; d <= 34; ++d)
                    for (int e = d + 1; e <= 35; ++e) {
                        const int s = a + b + c + d + e;
                        fronts += s >= kLo && s <= kHi;
                    }
    return fronts * 66;
}

} // namespace

int main() {
    bench::TBenchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path dir = scratch.Path();
    ProgramFolder::Set(dir.string());
    int rc = 0;
    {
        InstallDllFilterHost();
        ResetDllInstances();
        TFilterFactory set;
        TFilter* f = set.Add("测试插件", NUMSIEVE_LIB_FLTCUR);
        f->SetFltStr(std::to_string(kLo) + "-" + std::to_string(kHi));
        if (!set.Prepare()) return 1;

        TChipStream current((dir / "cur.tmp").string());
        TFilterPassOptions options;
        options.RejectsFile = (dir / "flt.tmp").string();
        options.CountBefore = std::to_string(kFull);
        const long long expected = ExpectedKept();

        std::vector<double> runs;
        for (int i = 0; i < 3; ++i) {
            current.Clear();
            current.Add(kFullSpace);
            current.UnCombineResult();
            std::string msg;
            runs.push_back(
                bench::MedianSeconds(1, [&] { FilterResult(set, current, options, msg); }));
            if (current.ChipCount() != expected) {
                std::fprintf(stderr, "kept %lld bets, expected %lld\n",
                             static_cast<long long>(current.ChipCount()), expected);
                rc = 1;
            }
        }
        std::sort(runs.begin(), runs.end());
        bench::Report("filter_pass_full_space_one_plugin", runs[1], "s");
        bench::Report("filter_pass_per_bet_one_plugin", runs[1] / kFull * 1e9, "ns");
    }
    return rc;
}
