#pragma once
// The two host services a plug-in library (and the built-in condition dialogs) call:
// DllCommCallFunc, a registry of services by code with one answer string, and DllBatFltSet,
// the batch-filter setting window. The windows behind the codes register themselves when they
// are built; a listed code with nothing registered answers empty.
#include "plugin/FltPluginApi.h"

#include <cstdint>
#include <functional>
#include <string>

namespace numsieve {

// Service codes of DllCommCallFunc.
enum TDllCommCode : std::int32_t {
    kCommFltStat = 2001,     // statistic value picker (p1 statistic, p2 parameter)
    kCommErrStat = 2002,     // error-tolerance assistant (p1 filter name, p2 lines)
    kCommHisCondFree = 2003, // history-condition generators: p1 parameter, p2 "K" keep mode
    kCommHisCondEigen = 2004,
    kCommHisCondDisComb = 2005,
    kCommSelectKjResult = 2006, // draw picker
    kCommLotIssues = 2007,      // every draw issue, newest first, one per line
    kCommCurIssue = 2008,       // the issue chosen in the main window
    kCommKjResult = 2009,       // p1 issue: that draw as front + " + " + back
    kCommHisCondPosMod = 2010,
    kCommHisCondGwType = 2011,
    kCommPrevAnswer = 2012, // no service: the previous answer
    kCommHisCondCommFz = 2013,
};

// One service: (p1, p2, n) to its answer.
using TDllCommHandler =
    std::function<std::string(const std::string& p1, const std::string& p2, std::int32_t n)>;

// True for the codes that are services (2001-2011 and 2013).
bool IsDllCommService(std::int32_t code);
// Registers (or with an empty handler removes) the service of a code; false, nothing changed,
// for a code that is no service.
bool SetDllCommHandler(std::int32_t code, TDllCommHandler handler);

// The service in C++ form, for the built-in condition dialogs: the same answer string.
std::string DllCommCall(std::int32_t code, const std::string& p1, const std::string& p2,
                        std::int32_t n);

// The batch-filter setting window; until one is installed the aide answers false.
using TDllBatFltSetHandler = std::function<bool(TBatFltSet& setting)>;
void SetDllBatFltSetHandler(TDllBatFltSetHandler handler);

// A message for an error raised by a host service called from a library.
inline constexpr const char* kMsgDllServiceFailed = "插件服务调用出错!\r\n";

extern "C" {
// The addresses handed to libraries. Nothing is thrown out of them: an error inside a service
// is reported and the answer is empty (false).
const char* DllCommCallFunc(std::int32_t code, const char* p1, const char* p2, std::int32_t n);
bool DllBatFltSet(TBatFltSet* setting);
}

} // namespace numsieve
