/*
 * Writes a crash file from inside a fatal signal handler and turns it back into a TErrorInfo in a
 * later run. InstallFatalSignalHandler stores the path and sets up the memory that Handler needs;
 * Handler then calls WriteCrashFile, which works with plain system calls and fixed buffers because
 * few library functions may be used in a signal handler. TakePendingCrashReport reads the file,
 * deletes it and parses it. The labels and their order are a contract between WriteCrashFile and
 * ParseCrashReport, so change both together.
 */
#include "frame/ExceptReportSignal.h"

#include <boost/stacktrace/safe_dump_to.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace numsieve::ExceptReport {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kPathMax = 4096;

// Everything the handler touches is set up before it can run.
char g_path[kPathMax] = {};
bool g_installed = false;
// A separate stack lets Handler run even when the normal one has overflowed.
alignas(16) char g_altStack[64 * 1024];
// The actions found at installation, in the order of kSignals, for RemoveFatalSignalHandler to put
// back.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
const void* g_frames[128];

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "SIGNAL";
    }
}

// write may take only part of the text, so the loop goes on with the rest. An interrupted call is
// repeated; after another failure the text is dropped, since the handler has nowhere to report it.
void Put(int fd, const char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void PutHex(int fd, unsigned long long v) {
    // Room for "0x", 16 digits and the NUL.
    char buf[19];
    buf[0] = '0';
    buf[1] = 'x';
    int len = 0;
    char tmp[16];
    do {
        tmp[len++] = "0123456789abcdef"[v & 0xF];
        v >>= 4;
    } while (v && len < 16);
    // Digits were produced lowest first and are reversed here: for 0x1f, tmp holds "f1". Zero
    // still prints as "0x0", because the loop above runs at least once.
    for (int i = 0; i < len; ++i) buf[2 + i] = tmp[len - 1 - i];
    buf[2 + len] = '\0';
    Put(fd, buf);
}

void PutDec(int fd, long long v) {
    char tmp[24];
    int len = 0;
    bool neg = v < 0;
    // Negating in unsigned arithmetic avoids overflow for the smallest long long.
    unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : v;
    do {
        tmp[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    char buf[26];
    int k = 0;
    if (neg) buf[k++] = '-';
    while (len) buf[k++] = tmp[--len];
    buf[k] = '\0';
    Put(fd, buf);
}

// The signal raised at the end is blocked while this handler for the same signal runs, so the
// default action takes effect once it returns.
void Handler(int sig, siginfo_t* info, void*) {
    WriteCrashFile(sig, info ? info->si_addr : nullptr);
    // Let the default action end the process with the right status.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

void WriteCrashFile(int sig, const void* faultAddress) {
    // An empty path means not installed or removed, and then nothing is written.
    if (!g_path[0]) return;
    // Replaces an older crash file; only the owner can read the new one.
    int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    Put(fd, "numsieve crash report\nSignal: ");
    PutDec(fd, sig);
    Put(fd, " ");
    Put(fd, SignalName(sig));
    Put(fd, "\nFault address: ");
    PutHex(fd, reinterpret_cast<unsigned long long>(faultAddress));
    Put(fd, "\nThread ID: ");
    PutDec(fd, CurrentThreadId());
    Put(fd, "\nStack:\n");
    // The size is given in bytes, while the result counts frames.
    std::size_t n = boost::stacktrace::safe_dump_to(0, g_frames, sizeof g_frames);
    for (std::size_t i = 0; i < n && g_frames[i]; ++i) {
        PutHex(fd, reinterpret_cast<unsigned long long>(g_frames[i]));
        Put(fd, "\n");
    }
    // Load addresses can differ from run to run, so the raw frames only make sense together with
    // this process's own map.
    Put(fd, "Memory map:\n");
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buf[4096];
        for (;;) {
            ssize_t r = ::read(maps, buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            ssize_t off = 0;
            while (off < r) {
                ssize_t w = ::write(fd, buf + off, static_cast<std::size_t>(r - off));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                off += w;
            }
        }
        ::close(maps);
    }
    ::close(fd);
}

void InstallFatalSignalHandler(const std::string& crashFile) {
    // The path needs room for its NUL; one that is too long is ignored and the earlier state
    // stays.
    if (crashFile.size() >= kPathMax) return;
    std::memset(g_path, 0, sizeof g_path);
    std::memcpy(g_path, crashFile.data(), crashFile.size());
    // A repeated call only changes the path. Going on would store Handler itself in g_previous.
    if (g_installed) return;
    // The first unwind loads the unwinder library; do it now, not inside the handler.
    boost::stacktrace::safe_dump_to(0, g_frames, sizeof g_frames);
    // The alternate stack applies to the calling thread alone.
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = &Handler;
    // SA_SIGINFO supplies the fault address and SA_ONSTACK selects the alternate stack.
    // SA_RESETHAND restores the default action on entry, so the same signal does not start Handler
    // again.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_installed = true;
}

void RemoveFatalSignalHandler() {
    if (!g_installed) return;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
    g_path[0] = '\0';
}

namespace {

struct TMapping {
    unsigned long long start = 0, end = 0, offset = 0;
    std::string path;
};

std::vector<TMapping> ParseMaps(std::istringstream& in) {
    std::vector<TMapping> maps;
    std::string line;
    while (std::getline(in, line)) {
        TMapping m;
        char perms[8] = {};
        int pathAt = 0;
        // The suppressed fields and %n do not count in the result, so four means that range,
        // permissions and offset were read. pathAt receives the position where the path begins.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &m.start, &m.end, perms,
                        &m.offset, &pathAt) < 4)
            continue;
        // Anonymous mappings have no path; pathAt then reaches the end of the line and the path
        // stays empty.
        if (pathAt > 0 && static_cast<std::size_t>(pathAt) < line.size())
            m.path = line.substr(pathAt);
        maps.push_back(std::move(m));
    }
    return maps;
}

} // namespace

// Missing lines leave the defaults in place, so a file that was cut short still gives a usable
// result.
TErrorInfo ParseCrashReport(const std::string& text) {
    TErrorInfo info;
    std::istringstream in(text);
    std::string line;
    std::vector<unsigned long long> frames;
    std::string sigName = "SIGNAL";
    long sigNo = 0;
    std::string fault = "0x0";
    while (std::getline(in, line)) {
        if (line.rfind("Signal: ", 0) == 0) {
            char name[32] = {};
            std::sscanf(line.c_str() + 8, "%ld %31s", &sigNo, name);
            if (name[0]) sigName = name;
        } else if (line.rfind("Fault address: ", 0) == 0) {
            fault = line.substr(15);
        } else if (line.rfind("Thread ID: ", 0) == 0) {
            info.ThreadId = std::strtol(line.c_str() + 11, nullptr, 10);
        } else if (line == "Stack:") {
            // Stops after the "Memory map:" line, which leaves the stream at the first mapping,
            // where ParseMaps reads on.
            while (std::getline(in, line) && line != "Memory map:")
                frames.push_back(std::strtoull(line.c_str(), nullptr, 16));
            break;
        }
    }
    const std::vector<TMapping> maps = ParseMaps(in);
    info.ClassName = "Signal " + sigName;
    info.Message = "The program was ended by signal " + std::to_string(sigNo) + " (" + sigName +
                   ") at address " + fault + " in its last run";
    // Marks the text as a real message, so UserMessage and ReportHead show it and not just the
    // class name.
    info.IsErrorObject = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%2zu# [0x%llx] ", i, frames[i]);
        std::string entry = buf;
        const TMapping* hit = nullptr;
        for (const TMapping& m : maps)
            if (frames[i] >= m.start && frames[i] < m.end) hit = &m;
        if (hit && !hit->path.empty()) {
            // Converts the address to an offset in the mapped file: frame 0x5010 in a mapping that
            // starts at 0x5000 with offset 0x2000 gives +0x2010.
            std::snprintf(buf, sizeof buf, " +0x%llx", frames[i] - hit->start + hit->offset);
            entry += hit->path + buf;
        } else {
            entry += "??";
        }
        info.StackText += entry + "\n";
    }
    if (info.StackText.empty()) info.StackText = "(no stack recorded)\n";
    return info;
}

std::optional<TErrorInfo> TakePendingCrashReport(const std::string& crashFile) {
    std::ifstream f(crashFile, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    // The file is removed before its content is checked, so a report is delivered at most once and
    // a file with other content does not come up again at the next start.
    f.close();
    ::unlink(crashFile.c_str());
    const std::string text = ss.str();
    // Must match the first line that WriteCrashFile puts out; an empty file fails here too.
    if (text.rfind("numsieve crash report\n", 0) != 0) return std::nullopt;
    return ParseCrashReport(text);
}

} // namespace numsieve::ExceptReport
