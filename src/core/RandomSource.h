#pragma once
// Randomness as the engine sees it; injected so that tests can replay it.
#include <cstdint>
#include <random>
#include <utility>

namespace numsieve {

class IRandom {
public:
    virtual ~IRandom() = default;
    // A uniformly distributed integer in [0, bound); bound > 0.
    virtual std::uint64_t Below(std::uint64_t bound) = 0;
};

class TSystemRandom : public IRandom {
public:
    TSystemRandom() : gen_(std::random_device{}()) {}
    explicit TSystemRandom(std::uint64_t seed) : gen_(seed) {}
    std::uint64_t Below(std::uint64_t bound) override {
        return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

// The one shuffle of the program: Fisher-Yates, every order equally likely.
template <class Container> void UnbiasedShuffle(Container& items, IRandom& random) {
    const std::size_t n = items.size();
    for (std::size_t i = n; i > 1; --i) {
        std::size_t j = static_cast<std::size_t>(random.Below(i));
        using std::swap;
        swap(items[i - 1], items[j]);
    }
}

} // namespace numsieve
