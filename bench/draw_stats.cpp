// Draw statistics over the shared draw history (2,911 draws): the full rebuild of the miss
// statistics and media scores, the check that finds nothing to do, and the mending after an
// older draw arrives late (every later row changes).
#include "core/AppState.h"
#include "core/LotIssue.h"
#include "core/LotteryDM.h"
#include "core/ProgramFolder.h"
#include "support/Bench.h"
#include "support/DrawHistoryCsv.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace numsieve;

int main() {
    const std::string csv = drawcsv::SharedDrawHistoryFile();
    if (csv.empty()) {
        std::printf(
            "draw_stats: skipped, the shared draw history dlt_history.csv is not present\n");
        return 0;
    }
    std::vector<drawcsv::TCsvDraw> draws;
    std::string error;
    if (!drawcsv::LoadDrawHistory(csv, draws, error)) {
        std::printf("draw_stats: %s\n", error.c_str());
        return 1;
    }
    // Next to the build, on a real disk: /tmp may be a RAM folder and hide the sync cost.
    const std::filesystem::path dir = std::filesystem::current_path() / "bench_draw_stats.tmp";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramFolder::Set(dir.string());
    {
        TdmLottery dm;
        dm.Open(GetAdoConnectionString("zav"));
        App().dmLottery = &dm;
        drawcsv::InsertDraws(dm.conShare.Db(), draws);

        const double full = bench::MedianSeconds(7, [] { TLotIssue::ReStatAll(); });
        bench::Report("restat_all_" + std::to_string(draws.size()) + "_draws", full * 1000, "ms");

        const double check = bench::MedianSeconds(9, [] { TLotIssue::KJAutoStat(false); });
        bench::Report("kjautostat_up_to_date", check * 1000, "ms");

        const std::string older = draws[10].Issue + "5"; // sorts just after the 11th draw
        const double mend = bench::MedianSeconds(7, [&] {
            dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue, Result, Result2) VALUES "
                             "(?, '01 02 03 04 05', '01 02')",
                             {{"", older}});
            TLotIssue::KJAutoStat(false);
            dm.ExecuteUpdate("DELETE FROM FL_Issue WHERE LotIssue = ?", {{"", older}});
            TLotIssue::KJAutoStat(false);
        });
        bench::Report("kjautostat_older_draw_in_and_out", mend * 1000, "ms");
        App().dmLottery = nullptr;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
