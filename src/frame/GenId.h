#pragma once
// New identifiers of 24 lowercase hex digits: time, machine, thread, counter.
#include <cstdint>
#include <string>

namespace numsieve {

std::string GenId();

// The 24-bit machine part used by GenId.
std::uint32_t MachinePart();

// The fold of a computer name into a machine part (digits and Latin letters in base 36,
// starting from 0x010101, low 24 bits kept after each step).
std::uint32_t MachinePartFromName(const std::string& name);

// The machine part from a machine GUID text: its first 6 characters as hex; nullopt-like -1
// when they are not hex.
long long MachinePartFromGuid(const std::string& guid);

// A new random GUID in its usual text form: braces, upper-case hex groups
// ("{8-4-4-4-12}").
std::string NewGuid();

} // namespace numsieve
