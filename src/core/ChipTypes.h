#pragma once
// The packed forms of a bet.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

// A bet as bit masks: front number n (1-35) is bit (n-1)%8 of byte (n-1)/8, back number n
// (1-12) is bit (n-1)%8 of byte 5+(n-1)/8.
using TBinChipF = std::array<std::uint8_t, 7>;
// A single bet as numbers: five front numbers ascending, two back numbers ascending, 0 = empty.
using TBinChipD = std::array<std::uint8_t, 7>;
using TArrBinChipF = std::vector<TBinChipF>;
using TArrBinChipD = std::vector<TBinChipD>;
using TStrArrayChip = std::vector<std::string>;

// The 64-bit word view of a mask: the 7 bytes read little-endian, front bits 0-34, back
// bits 40-51.
constexpr std::uint64_t kFrontBits = (1ull << 35) - 1;
constexpr std::uint64_t kBackBits = ((1ull << 12) - 1) << 40;

inline std::uint64_t ChipWord(const TBinChipF& c) {
    std::uint64_t w = 0;
    for (int i = 6; i >= 0; --i) w = (w << 8) | c[i];
    return w;
}

inline TBinChipF ChipFromWord(std::uint64_t w) {
    TBinChipF c;
    for (int i = 0; i < 7; ++i) c[i] = static_cast<std::uint8_t>(w >> (8 * i));
    return c;
}

inline int FrontBitCount(std::uint64_t w) {
    return __builtin_popcountll(w & kFrontBits);
}
inline int BackBitCount(std::uint64_t w) {
    return __builtin_popcountll(w & kBackBits);
}

} // namespace numsieve
