#pragma once
// Time as the engine sees it; injected so that tests can fix it.
#include <chrono>
#include <cstdint>

namespace numsieve {

class IClock {
public:
    virtual ~IClock() = default;
    // Wall-clock time, local, as seconds since 1970-01-01.
    virtual std::int64_t NowSeconds() = 0;
    // A monotonic tick in milliseconds, for intervals and seeds.
    virtual std::uint64_t TickMs() = 0;
};

class TSystemClock : public IClock {
public:
    std::int64_t NowSeconds() override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::uint64_t TickMs() override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
};

} // namespace numsieve
