#pragma once
// The batch-filter setting record: the reference draws or bets, the outlier switch and the
// coverage rate that the batch-filter setting window hands to a filter's automatic range
// computation. Host and plug-ins are built by one compiler and one standard library, so the
// members may be filled on one side and released on the other.
#include "core/ChipTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

struct TBatFltSet {
    // One bet text per line; the caller creates the list (empty) and frees it afterwards, the
    // window replaces its whole content.
    std::vector<std::string>* Chips = nullptr;
    // Line i of Chips as a mask; as many elements as Chips holds lines.
    TArrBinChipF BinChips;
    // Leave outliers out.
    bool DeleteSup = false;
    // The coverage rate in ten-thousandths: 100 % is 10000, 1 % is 100.
    std::int64_t OverlayRate = 0;
    // The lower and higher issue of the history page, trimmed.
    std::string FirstIssue;
    std::string LastIssue;
};

} // namespace numsieve
