#include "filter/DllCommCall.h"

#include "core/AppState.h"
#include "core/LotIssue.h"
#include "core/ShareFunc.h"

#include <array>
#include <exception>

namespace numsieve {

namespace {

constexpr std::int32_t kFirstCode = kCommFltStat;
constexpr std::int32_t kLastCode = kCommHisCondCommFz;

// Services by code; the ones the engine answers itself are filled on first use.
struct TRegistry {
    std::array<TDllCommHandler, kLastCode - kFirstCode + 1> handlers;
    // The answer of the last service; the text handed out points into it.
    std::string answer;
    TDllBatFltSetHandler batAide;

    TRegistry() {
        handlers[kCommLotIssues - kFirstCode] = [](const std::string&, const std::string&,
                                                   std::int32_t) {
            return TLotIssue::GetLotIssues(true);
        };
        handlers[kCommCurIssue - kFirstCode] = [](const std::string&, const std::string&,
                                                  std::int32_t) { return App().CurIssue; };
        handlers[kCommKjResult - kFirstCode] = [](const std::string& p1, const std::string&,
                                                  std::int32_t) {
            return TLotIssue::GetKjResultByIssue(p1, 0, true);
        };
    }
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

void ReportServiceError(const char* what) {
    try {
        TShareFunc::ShowMsg(std::string(kMsgDllServiceFailed) + what);
    } catch (...) {
        // The report itself failed; the caller still gets its empty answer.
    }
}

} // namespace

bool IsDllCommService(std::int32_t code) {
    return code >= kFirstCode && code <= kLastCode && code != kCommPrevAnswer;
}

bool SetDllCommHandler(std::int32_t code, TDllCommHandler handler) {
    if (!IsDllCommService(code)) return false;
    Registry().handlers[static_cast<std::size_t>(code - kFirstCode)] = std::move(handler);
    return true;
}

std::string DllCommCall(std::int32_t code, const std::string& p1, const std::string& p2,
                        std::int32_t n) {
    TRegistry& reg = Registry();
    if (!IsDllCommService(code)) return reg.answer;
    const TDllCommHandler& handler = reg.handlers[static_cast<std::size_t>(code - kFirstCode)];
    // A service may itself call back (a window asking another); the answer is set last.
    std::string answer = handler ? handler(p1, p2, n) : std::string();
    reg.answer = std::move(answer);
    return reg.answer;
}

void SetDllBatFltSetHandler(TDllBatFltSetHandler handler) {
    Registry().batAide = std::move(handler);
}

extern "C" const char* DllCommCallFunc(std::int32_t code, const char* p1, const char* p2,
                                       std::int32_t n) {
    TRegistry& reg = Registry();
    try {
        // The library's texts are copied before any service runs.
        DllCommCall(code, p1 ? p1 : "", p2 ? p2 : "", n);
    } catch (const std::exception& e) {
        reg.answer.clear();
        ReportServiceError(e.what());
    } catch (...) {
        reg.answer.clear();
        ReportServiceError("");
    }
    return reg.answer.c_str();
}

extern "C" bool DllBatFltSet(TBatFltSet* setting) {
    if (!setting) return false;
    try {
        const TDllBatFltSetHandler& aide = Registry().batAide;
        return aide ? aide(*setting) : false;
    } catch (const std::exception& e) {
        ReportServiceError(e.what());
    } catch (...) {
        ReportServiceError("");
    }
    return false;
}

} // namespace numsieve
