#pragma once
// Fatal signals (segmentation fault, bus error, illegal instruction, arithmetic error, abort)
// write a crash file with async-signal-safe calls only: the signal, the fault address, the raw
// stack and the memory map. The next start reads it and shows it as an error report.
#include "frame/ExceptReport.h"

#include <optional>
#include <string>

namespace numsieve::ExceptReport {

// Installs the handlers writing to `crashFile` (on an alternate stack, so a stack overflow is
// caught too). Calling again only changes the file.
void InstallFatalSignalHandler(const std::string& crashFile);
void RemoveFatalSignalHandler();

// The error described by a crash file's text: class "Signal SIGSEGV", the message, and the
// stack with every address given as module and offset from the recorded memory map.
TErrorInfo ParseCrashReport(const std::string& text);

// Reads and deletes a crash file left by an earlier run; nullopt when there is none.
std::optional<TErrorInfo> TakePendingCrashReport(const std::string& crashFile);

// Writes the crash file for `signal` now, as the handler does (tests, and the handler itself).
void WriteCrashFile(int signal, const void* faultAddress);

} // namespace numsieve::ExceptReport
