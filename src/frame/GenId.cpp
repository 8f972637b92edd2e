/*
 * Builds two kinds of identifier. GenId joins local time, a machine value, the thread number and a
 * running counter as fixed-width hex, so the length of its text never varies; NewGuid uses random
 * bits alone and shares nothing with it. The machine value is worked out once per process, from
 * the machine id file, else the host name, else an environment variable. The counter is one atomic
 * shared by the threads.
 */
#include "frame/GenId.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sys/syscall.h>
#include <unistd.h>

namespace numsieve {
namespace {

std::uint32_t ComputeMachinePart() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in >> id) {
        // A negative result means the first six characters are not all hex digits; the host name
        // is then tried instead.
        long long v = MachinePartFromGuid(id);
        if (v >= 0) return static_cast<std::uint32_t>(v);
    }
    // The last byte is never offered to gethostname, so the text stays zero-terminated even when a
    // long name is cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) {
        const char* env = std::getenv("HOSTNAME");
        return MachinePartFromName(env ? env : "");
    }
    return MachinePartFromName(host);
}

std::atomic<std::uint32_t>& Counter() {
    // Starting from the clock instead of zero makes a restarted process unlikely to repeat the
    // counts of the run before it.
    static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() / 1000000)};
    return counter;
}

} // namespace

std::uint32_t MachinePartFromName(const std::string& name) {
    std::uint32_t v = 0x010101;
    for (unsigned char c : name) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            continue;
        // For "a" this gives 0x010101 * 36 + 10 = 0x24242e. Skipped characters leave v as it was,
        // and an empty name yields 0x010101.
        v = (v * 36u + static_cast<std::uint32_t>(d)) & 0xFFFFFFu;
    }
    return v;
}

long long MachinePartFromGuid(const std::string& guid) {
    if (guid.size() < 6) return -1;
    long long v = 0;
    for (int i = 0; i < 6; ++i) {
        char c = guid[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        v = v * 16 + d;
    }
    return v;
}

std::uint32_t MachinePart() {
    static const std::uint32_t part = ComputeMachinePart();
    return part;
}

std::string GenId() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local time as seconds since 1970, as the identifier's first group is defined.
    auto seconds = static_cast<std::uint32_t>(static_cast<long long>(now) + local.tm_gmtoff);
    auto thread = static_cast<std::uint32_t>(::syscall(SYS_gettid)) & 0xFFFFu;
    // fetch_add returns the old value, hence the + 1. After ffffff the six digits go on from
    // 000000.
    std::uint32_t count = (Counter().fetch_add(1) + 1) & 0xFFFFFFu;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08x%06x%04x%06x", seconds, MachinePart() & 0xFFFFFFu, thread,
                  count);
    return buf;
}

} // namespace numsieve

namespace numsieve {

std::string NewGuid() {
    std::random_device rd;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t v = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // variant 1
    char buf[40];
    std::snprintf(buf, sizeof buf,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return buf;
}

} // namespace numsieve
