/*
 * Keeps the installed progress factory and forwards the cancel flag to the application state.
 */
#include "frame/Progress.h"

#include "core/AppState.h"

#include <atomic>

namespace numsieve {
namespace {
std::atomic<TProgressFactory> g_factory{nullptr};
} // namespace

bool ProgressCanceled() {
    return App().ProgressCanceled.load(std::memory_order_relaxed);
}
void SetProgressCanceled(bool value) {
    App().ProgressCanceled.store(value, std::memory_order_relaxed);
}

IProgressPtr NewfrmProgress() {
    // The pointer is loaded once, so the value tested is the value called even if another thread
    // replaces the factory meanwhile.
    if (auto f = g_factory.load()) return f();
    return std::make_shared<TNullProgress>();
}

void SetProgressFactory(TProgressFactory factory) {
    g_factory.store(factory);
}

} // namespace numsieve
