#pragma once
// The result store keeps its counts in a header it gives no setters for; the bet runs set
// them as their own (a generator's count is not always the records' count).
#include "core/ChipStream.h"

namespace numsieve::detail {

struct THeadAccess : TChipStreamBase {
    static TChipStreamHead& Of(TChipStreamBase& s) { return s.*(&THeadAccess::head_); }
};

} // namespace numsieve::detail
