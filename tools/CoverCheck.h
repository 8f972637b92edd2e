#pragma once
// The independent check of a covering design: exhaustive over every p-subset, by a method
// that shares nothing with the builder (marked t-subsets instead of per-target counts).
#include "Design.h"

#include <string>

namespace numsieve::design {

// True when every row holds k distinct points within 1..n, every p-subset of 1..n meets some
// row in at least t points, and (with irredundant) no row can be left out.
bool CheckDesign(const TDesign& d, bool irredundant, std::string& why);

} // namespace numsieve::design
