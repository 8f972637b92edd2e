// Saving a 100-filter set's worth of settings: 100 sections of 10 keys written through
// TExtIniFile, once with a save after every key and once in a batch that saves once.
#include "core/ExtIniFile.h"
#include "support/Bench.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace numsieve;

namespace {

void WriteSet(TExtIniFile& ini) {
    for (int f = 0; f < 100; ++f) {
        const std::string section = "过滤条件" + std::to_string(f);
        ini.EraseSection(section);
        for (int k = 0; k < 10; ++k)
            ini.WriteString(section, "Item" + std::to_string(k),
                            "01 02 03 04 05|" + std::to_string(f * 10 + k) + "|1-3,5");
    }
}

} // namespace

int main() {
    // Next to the build, on a real disk: /tmp may be a RAM folder and hide the fsync cost.
    std::filesystem::path dir = std::filesystem::current_path() / "bench_ini_save.tmp";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "set.flt").string();

    double each = bench::MedianSeconds(5, [&] {
        std::filesystem::remove(file);
        TExtIniFile ini(file);
        WriteSet(ini);
    });
    bench::Report("ini_save_100_filters_save_each_key", each * 1000, "ms");

    double batch = bench::MedianSeconds(9, [&] {
        std::filesystem::remove(file);
        TExtIniFile ini(file);
        TExtIniBatch b(ini);
        WriteSet(ini);
        b.Commit();
    });
    bench::Report("ini_save_100_filters_one_save", batch * 1000, "ms");

    std::filesystem::remove_all(dir);
    return 0;
}
