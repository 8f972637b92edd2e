#pragma once
// The game in play and the start-up of the core's process-wide state.
#include <array>
#include <cstdint>
#include <string>

namespace numsieve {

struct TLotteryInfo {
    std::int32_t Id = 0;
    std::string Name;
    std::int32_t FrontCount = 0;
    std::int32_t FrontMin = 0;
    std::int32_t FrontMax = 0;
    std::int32_t BackCount = 0;
    std::int32_t BackMin = 0;
    std::int32_t BackMax = 0;
    std::int32_t Reserved = 0;
};

// Texts of the numbers by bit position of a packed bet: 0-34 "01".."35", 40-51 "01".."12".
extern const std::array<const char*, 56> ChipCodeStr;
// Bit of number n inside its byte: CodeBitMask[(n-1) % 8].
extern const std::array<std::uint8_t, 8> CodeBitMask;

class TLotteryInit {
public:
    TLotteryInit() = delete;
    static void InitBeforeRun();
    static void DbConStrInit();
    static void LotInit();
    static void SysFileInit();
    static void SoftInit();
};

} // namespace numsieve
