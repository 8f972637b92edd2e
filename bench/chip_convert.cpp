// Converts every single bet of the full space from its 7-byte form to numbers and to text.
#include "core/AChipFunc.h"
#include "support/Bench.h"

#include <cstring>
#include <vector>

using namespace numsieve;

// Builds the full space of single bets in memory as packed 7-byte records, then times two
// conversions over the same records. The generation loops lie outside the clock; a timed pass
// unpacks each record into a 64-bit word and hands it to WordToNumbers or WordToText. Parts of
// both results flow into one sum, which keeps the work from being dropped as unused.
int main() {
    // The full space as 7-byte records, in generation order.
    std::vector<std::uint8_t> records;
    records.reserve(21425712ull * 7);
    std::vector<std::uint64_t> fronts, backs;
    // The back zone starts at bit 40, so mask 3 (bits 0 and 1) becomes bits 40 and 41; 66 masks
    // have exactly two bits.
    for (std::uint32_t m = 0; m < (1u << 12); ++m)
        if (__builtin_popcount(m) == 2) backs.push_back(std::uint64_t(m) << 40);
    int c[5];
    for (c[0] = 0; c[0] < 31; ++c[0])
        for (c[1] = c[0] + 1; c[1] < 32; ++c[1])
            for (c[2] = c[1] + 1; c[2] < 33; ++c[2])
                for (c[3] = c[2] + 1; c[3] < 34; ++c[3])
                    for (c[4] = c[3] + 1; c[4] < 35; ++c[4]) {
                        std::uint64_t w = 0;
                        for (int i = 0; i < 5; ++i) w |= 1ull << c[i];
                        fronts.push_back(w);
                    }
    for (auto f : fronts)
        for (auto b : backs) {
            TBinChipF r = ChipFromWord(f | b);
            records.insert(records.end(), r.begin(), r.end());
        }
    const std::size_t n = records.size() / 7;

    std::uint64_t sink = 0;
    double toNumbers = bench::MedianSeconds(5, [&] {
        TBinChipD d;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t w = 0;
            // Records start every 7 bytes; copying exactly 7 into a zeroed word keeps the next
            // record out and leaves the top byte zero.
            std::memcpy(&w, &records[i * 7], 7);
            TAChipFunc::WordToNumbers(w, d);
            sink += d[0] ^ d[6];
        }
    });
    double toText = bench::MedianSeconds(5, [&] {
        char buf[192];
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t w = 0;
            std::memcpy(&w, &records[i * 7], 7);
            sink += TAChipFunc::WordToText(w, buf) + static_cast<unsigned char>(buf[3]);
        }
    });
    bench::DoNotOptimize(sink);
    bench::Report("mask_to_numbers", toNumbers * 1e9 / static_cast<double>(n), "ns/bet");
    bench::Report("mask_to_text", toText * 1e9 / static_cast<double>(n), "ns/bet");
    return 0;
}
