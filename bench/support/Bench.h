#pragma once
// Timing helpers for the bench programs: run a body several times, print the median.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// The whole space as one multiple bet: 35 front and 12 back numbers.
inline constexpr const char* kFullSpaceText =
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 "
    "31 32 33 34 35 + 01 02 03 04 05 06 07 08 09 10 11 12";

// A scratch folder under $TMPDIR (else /tmp) for files of one bench run, removed at the end.
class TBenchDir {
public:
    TBenchDir() {
        const char* env = std::getenv("TMPDIR");
        std::string templ = std::string(env && *env ? env : "/tmp") + "/numsieve-bench-XXXXXX";
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~TBenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TBenchDir(const TBenchDir&) = delete;
    TBenchDir& operator=(const TBenchDir&) = delete;
    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Keeps the optimiser from discarding a computed value.
template <class T> inline void DoNotOptimize(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

} // namespace numsieve::bench
