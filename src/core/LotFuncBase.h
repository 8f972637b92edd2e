#pragma once
// The kept value range of a histogram, shared by the batch-filter aides and the assistants.
#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

using TArrInteger = std::vector<std::int32_t>;

class TLotFuncBase {
public:
    TLotFuncBase() = delete;

    // Trims the histogram from both ends, low side first, while the kept share of the counts
    // stays at or above coverage (in ten-thousandths). Mode 1 lists the kept indexes with a
    // positive count ("1,2,4"); every other mode gives "lo~hi". Empty when nothing is kept.
    static std::string GetOverlayIDs(const TArrInteger& counts, int mode, std::int64_t coverage);
};

} // namespace numsieve
