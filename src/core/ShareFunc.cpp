#include "core/ShareFunc.h"

#include "core/ProgramFolder.h"

namespace numsieve {

std::string TShareFunc::GetAbsolutePath(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return ProgramFolder::Get() + name;
}

} // namespace numsieve
