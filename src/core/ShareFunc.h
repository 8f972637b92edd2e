#pragma once
// Shared helpers used across the program.
#include <string>

namespace numsieve {

class TShareFunc {
public:
    TShareFunc() = delete;
    // The program folder followed by name; an absolute name is returned as it is.
    static std::string GetAbsolutePath(const std::string& name);
};

} // namespace numsieve
