// Packs the committed covering designs (data/designs/S<k>.txt) into the covering-design store
// of the program folder, after checking every one of them exhaustively.
//
//   cover_pack DESIGNS_DIR STORE_FILE
//
// The store is written beside its place and renamed over it only when complete.
#include "CoverCheck.h"
#include "Design.h"

#include "core/ProgramFolder.h"
#include "frame/DbIni.h"
#include "frame/ZvZlib.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace numsieve;
using namespace numsieve::design;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cover_pack DESIGNS_DIR STORE_FILE\n");
        return 2;
    }
    const std::string dir = argv[1];
    const fs::path target = fs::absolute(argv[2]);

    std::vector<TDesign> designs;
    for (int k = 1; k <= 35; ++k) {
        const std::string file = dir + "/S" + std::to_string(k) + ".txt";
        if (!fs::exists(file)) continue;
        std::string why;
        if (!ReadSectionFile(file, k, designs, why)) {
            std::fprintf(stderr, "cover_pack: %s\n", why.c_str());
            return 1;
        }
    }

    // Every design is checked before anything is written.
    std::atomic<std::size_t> next{0};
    std::atomic<int> bad{0};
    std::mutex mu;
    const unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::size_t> order(designs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Largest first, so that no big one is left for the end.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return Binom(designs[a].key.n, designs[a].key.p) > Binom(designs[b].key.n, designs[b].key.p);
    });
    std::vector<std::thread> pool;
    for (unsigned j = 0; j < jobs; ++j)
        pool.emplace_back([&]() {
            for (;;) {
                const std::size_t i = next++;
                if (i >= order.size()) return;
                const TDesign& d = designs[order[i]];
                std::string why;
                if (!CheckDesign(d, true, why)) {
                    std::lock_guard<std::mutex> lock(mu);
                    std::fprintf(stderr, "cover_pack: %s %s fails: %s\n", d.key.Section().c_str(),
                                 d.key.Ident().c_str(), why.c_str());
                    ++bad;
                }
            }
        });
    for (auto& t : pool) t.join();
    if (bad) return 1;

    const fs::path work = target.parent_path() / ".cover_pack.tmp";
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    // The store is encrypted with the default key: no settings file in the work folder.
    ProgramFolder::Set(work.string());
    std::string written;
    try {
        TDbIni store((work / "zv.m.cfg").string(), TDbIni::TIfMissing::Create, StoreKey());
        written = store.FileName();
        auto ini = store.CreateIniFile("matrix");
        for (const TDesign& d : designs)
            WriteIniZlibString(*ini, d.key.Section(), d.key.Ident(), StoreText(d.rows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cover_pack: %s\n", e.what());
        return 1;
    }
    fs::rename(written, target);
    fs::remove_all(work, ec);
    std::printf("cover_pack: %zu designs checked and stored in %s\n", designs.size(),
                target.string().c_str());
    return 0;
}
