#pragma once
// Test-only entries of the test plug-in libraries, beside the contract's own.
#include "plugin/FltPluginApi.h"

#include <cstdint>

extern "C" {
// "key=value" pairs joined by ";": text, bet (the current bet the library holds, as text),
// chiptext (the last bet text it was given), form (F, D or -), probe (its own global), comm and
// bat (1 when it holds the host service / the batch aide), calls.
using TTestState = const char* (*)();
// Calls the host service it holds; the answer, copied, or "<none>" without a service.
using TTestCommCall = const char* (*)(std::int32_t code, const char* p1, const char* p2,
                                      std::int32_t n);
// Calls the batch aide on a record it makes itself; "<none>" without an aide, else the
// answer (0/1), "|", and the record's lines joined by ",".
using TTestBatAide = const char* (*)();
// Called with the library's filter name when the library ends (its filter object is freed).
using TTestUnloadHook = void (*)(const char* name);
using TTestSetUnloadHook = void (*)(TTestUnloadHook hook);
}
