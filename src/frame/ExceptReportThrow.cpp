// Throw-site tracking: the C++ runtime's throw entry is wrapped so that the stack of every thrown
// error is kept per thread until a handler asks for it. Recording is a fixed-size unwind, no
// allocation, and happens only while tracking is on.
#include "frame/ExceptReport.h"

#include <atomic>
#include <boost/stacktrace/safe_dump_to.hpp>
#include <cstdlib>
#include <dlfcn.h>

namespace numsieve::ExceptReport {
namespace {

constexpr std::size_t kMaxFrames = 64;

struct TThrowRecord {
    const void* frames[kMaxFrames];
    std::size_t count = 0;
    const std::type_info* type = nullptr;
};

thread_local TThrowRecord t_last;
std::atomic<bool> g_tracking{false};

} // namespace

void EnableThrowTracking(bool on) {
    g_tracking.store(on);
}
bool ThrowTrackingEnabled() {
    return g_tracking.load();
}

TRawStack LastThrowStack(const std::type_info* type) {
    const TThrowRecord& r = t_last;
    if (r.count == 0 || (type && r.type && *type != *r.type)) return {};
    return TRawStack(r.frames, r.frames + r.count);
}

namespace detail {
void RecordThrow(const std::type_info* type) {
    if (!g_tracking.load(std::memory_order_relaxed)) return;
    TThrowRecord& r = t_last;
    // Skip this function and the wrapper: the first frame is the throwing function.
    std::size_t n = boost::stacktrace::safe_dump_to(2, r.frames, sizeof r.frames);
    while (n > 0 && r.frames[n - 1] == nullptr) --n;
    r.count = n;
    r.type = type;
}
} // namespace detail

} // namespace numsieve::ExceptReport

using TThrowFn = void (*)(void*, std::type_info*, void (*)(void*));

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destructor)(void*)) {
    static const TThrowFn real = reinterpret_cast<TThrowFn>(dlsym(RTLD_NEXT, "__cxa_throw"));
    numsieve::ExceptReport::detail::RecordThrow(type);
    if (!real) std::abort();
    real(object, type, destructor);
    std::abort(); // the real one never returns
}
