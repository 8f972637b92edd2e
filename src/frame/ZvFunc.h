#pragma once
// Small text routines.
#include <string>

namespace numsieve {

// The SHA-1 digest of the (UTF-8) text as 40 lowercase hex digits.
std::string Sha1(const std::string& text);

// A line of a batch scheme list as a file name: every "--- ---" removed, then trimmed.
std::string GetBatFltFileName(const std::string& text);

} // namespace numsieve
