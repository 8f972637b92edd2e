#pragma once
// Timing helpers for the bench programs: run a body several times, print the median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace numsieve::bench {

// Runs body `runs` times and returns the median wall time in seconds.
inline double MedianSeconds(int runs, const std::function<void()>& body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto s = std::chrono::steady_clock::now();
        body();
        auto e = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double>(e - s).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Prints one figure: "name: value unit".
inline void Report(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

// Keeps the optimiser from discarding a computed value.
template <class T> inline void DoNotOptimize(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

} // namespace numsieve::bench
