/*
 * Turns a caught exception into a plain-text diagnostic report. DescribeError gathers type,
 * message and throw-site stack into a TErrorInfo, ReportHead and ReportBody render that together
 * with the caller's TReportEnv, and ReportAsText puts the user message in front. ReportBody does
 * the reading of /proc and uname and passes the raw text to the line formatters, so these can be
 * run on any text. Errors of worker threads take another way in: HandOverWorkerError describes
 * them on the worker and calls a handler kept under a mutex.
 */
#include "frame/ExceptReport.h"

#include <boost/stacktrace.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dirent.h>
#include <fstream>
#include <link.h>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#ifndef NUMSIEVE_VERSION
#define NUMSIEVE_VERSION "0"
#endif

namespace numsieve::ExceptReport {
namespace {

// The first snprintf call only measures, the second writes: for "%d" and 1234, n is 4 and the size
// passed is 5, so the closing NUL lands on the string's own terminator. The arguments go through C
// varargs, hence strings must be given as c_str(). A formatting error (negative n) yields an empty
// string.
std::string Format(const char* fmt, auto... args) {
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, args...);
    return s;
}

// Reads to the end of the stream instead of asking for the size, because /proc files report a size
// of 0. A file that cannot be opened gives an empty string, which the parsers below treat as
// missing fields.
std::string ReadTextFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value of the first "key : value" (or key=value) line of a /proc or os-release text.
std::string FieldOf(std::string_view text, std::string_view key, char sep) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On a last line without a line break, pos ends up past the text and the loop stops.
        pos = end + 1;
        // Splitting at the first separator keeps later ones in the value: "a: b:c" gives "b:c".
        std::size_t at = line.find(sep);
        if (at == std::string_view::npos) continue;
        // The key must match exactly, including case. The first match wins, so with one block per
        // processor in cpuinfo the first block supplies the values.
        if (Trim(line.substr(0, at)) != key) continue;
        std::string_view v = Trim(line.substr(at + 1));
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return {};
}

// Compares whole words, since a substring search would find "sse" inside "ssse3".
bool HasFlag(const std::string& flags, std::string_view flag) {
    std::istringstream in(flags);
    std::string f;
    while (in >> f)
        if (f == flag) return true;
    return false;
}

// Guards g_workerHandler, which one thread may replace while a worker copies it.
std::mutex g_handlerMutex;
TWorkerErrorHandler g_workerHandler;

} // namespace

TRawStack CaptureStack(std::size_t skip) {
    // The extra 1 hides CaptureStack itself. Deeper stacks are cut at 128 frames.
    boost::stacktrace::stacktrace st(skip + 1, 128);
    TRawStack out;
    out.reserve(st.size());
    for (const auto& f : st) out.push_back(f.address());
    return out;
}

// Names and source places are looked up here and not during capture, so CaptureStack only has to
// store addresses.
std::string FormatStack(const TRawStack& stack) {
    if (stack.empty()) return "(no stack recorded)\n";
    std::string out;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        boost::stacktrace::frame f(stack[i]);
        std::string name = f.name();
        std::string line = Format("%2zu# [%p] ", i, stack[i]);
        line += name.empty() ? "??" : name;
        std::string file = f.source_file();
        if (!file.empty()) line += " at " + file + ":" + std::to_string(f.source_line());
        out += line + "\n";
    }
    return out;
}

// Uses the same numbering as the entries of /proc/self/task, which lets ReportBody compare the
// two.
long CurrentThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}
long MainThreadId() {
    // On Linux the main thread's kernel id equals the process id.
    return static_cast<long>(::getpid());
}

std::string Demangle(const char* name) {
    if (!name) return {};
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it has to be released with free. A name it
    // cannot demangle is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                             std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

// Rethrows the error to learn its type. With a null pointer nothing is thrown: ClassName stays
// empty and LastThrowStack is asked for an error of any type. ThreadId is that of the calling
// thread.
TErrorInfo DescribeError(std::exception_ptr error) {
    TErrorInfo info;
    info.ThreadId = CurrentThreadId();
    const std::type_info* type = nullptr;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference yields the dynamic type, for example std::runtime_error and not
        // std::exception. The type_info outlives the catch block, so the pointer can be used after
        // it.
        type = &typeid(e);
        info.ClassName = Demangle(type->name());
        info.Message = e.what();
        info.IsErrorObject = true;
    } catch (...) {
        // Has to be asked while the catch block is active. After "throw 5" the class name becomes
        // "int".
        type = abi::__cxa_current_exception_type();
        info.ClassName = type ? Demangle(type->name()) : "unknown";
    }
    // Rethrowing resumes the same object without a new throw record.
    info.Stack = LastThrowStack(type);
    // The innermost frame serves as the error's address; without a recorded stack it stays null.
    if (!info.Stack.empty()) info.Address = info.Stack.front();
    return info;
}

std::string Separator(const TReportEnv& env) {
    // MaxColumns must not be negative, because the cast would turn it into a huge length.
    return std::string(static_cast<std::size_t>(env.MaxColumns), env.BlockDelimiter) + "\n";
}

std::string UserMessage(const TErrorInfo& error) {
    std::string msg = error.IsErrorObject ? error.Message : error.ClassName;
    std::string norm;
    for (std::size_t i = 0; i < msg.size(); ++i) {
        // Both "\r\n" and a lone "\r" become one "\n"; the extra step skips the second half of the
        // pair.
        if (msg[i] == '\r') {
            norm += '\n';
            if (i + 1 < msg.size() && msg[i + 1] == '\n') ++i;
        } else {
            norm += msg[i];
        }
    }
    while (!norm.empty() && norm.back() == '\n') norm.pop_back();
    // Trailing breaks are already gone, so the point follows the text: "bad input\r\n" becomes
    // "bad input.", and an empty message becomes ".".
    if (norm.empty() || norm.back() != '.') norm += '.';
    return "程序运行过程中出现异常，建议重新启动应用程序,\n"
           "如依然出现请检查过滤条件是否有误(可清空勾选过滤条件重新开软件).\n\n" +
           norm;
}

std::string ReportHead(const TErrorInfo& error, const TReportEnv& env) {
    std::string out = Separator(env);
    out += Format("Exception log with detailed tech info. Generated on %s.\n", env.Now.c_str());
    out += "You may send it to the application vendor, helping him to understand what had "
           "happened.\n";
    out += Format(" Application title: %s\n", env.AppTitle.c_str());
    out += Format(" Application file: %s\n", env.AppFile.c_str());
    out += Separator(env);
    out += Format("Exception class: %s\n", error.ClassName.c_str());
    // The message is an argument and never the format itself, so percent signs in it print as they
    // are.
    if (error.IsErrorObject) out += Format("Exception message: %s\n", error.Message.c_str());
    if (error.FromWorker)
        out += Format("Thread: %s\n", error.ThreadDesc.c_str());
    else
        out += Format("Exception address: %p\n", error.Address);
    out += Separator(env);
    return out;
}

std::string ReportBody(const TErrorInfo& error, const TReportEnv& env) {
    const std::string sep = Separator(env);
    std::string out;
    out += Format("Main thread ID = %ld\n", MainThreadId());
    out += Format("Exception thread ID = %ld\n", error.ThreadId);
    out += sep;

    out += "Exception stack\n";
    out += Format("Stack list, generated %s\n", env.Now.c_str());
    // Ready-made text takes precedence: it describes the stack of an earlier run, whose addresses
    // cannot be resolved in this process.
    out += error.StackText.empty() ? FormatStack(error.Stack) : error.StackText;
    out += sep;

    // Here the exception stack belongs to the worker, so the main thread's stack must come from
    // the caller in MainStack.
    if (error.FromWorker) {
        out += "Call stack for main thread\n";
        out += Format("Stack list, generated %s\n", env.Now.c_str());
        out += FormatStack(env.MainStack);
        out += sep;
    }

    for (const TThreadEntry& t : ProcessThreads()) {
        // These two threads are already covered above; the others are listed by id and name.
        if (t.Id == MainThreadId() || t.Id == error.ThreadId) continue;
        out += Format("Call stack for thread %ld %s \"%s\"\n", t.Id, "thread", t.Name.c_str());
        out += "(only the raising and the main thread are traced)\n";
    }
    out += sep;

    struct utsname u {};
    if (::uname(&u) == 0)
        out += SystemLine(u.sysname, u.release, u.version, ReadTextFile("/etc/os-release")) + "\n";
    out += ProcessorLine(ReadTextFile("/proc/cpuinfo")) + "\n";
    out += MemoryLine(ReadTextFile("/proc/meminfo")) + "\n";
    out += DisplayLine(env.ScreenWidth, env.ScreenHeight, env.ScreenDepth) + "\n";
    out += sep;

    out += "List of loaded modules:\n";
    out += ModuleLines(LoadedModules(), env.AppFile);
    out += "Unit versioning information:\n";
    out += sep;

    out += "Active Controls hierarchy:\n";
    for (const std::string& c : env.Controls) out += c + "\n";
    out += sep;
    return out;
}

std::string ReportAsText(const std::string& userMessage, const std::string& report) {
    std::string out = userMessage;
    if (out.empty() || out.back() != '\n') out += '\n';
    // A message "a." and a report "R" give "a.\n\nR", and so does "a.\n": one empty line stands
    // between them.
    return out + "\n" + report;
}

std::string ProcessorLine(std::string_view cpuinfo) {
    std::string name = FieldOf(cpuinfo, "model name", ':');
    if (name.empty()) name = FieldOf(cpuinfo, "Processor", ':'); // other architectures
    std::string vendor = FieldOf(cpuinfo, "vendor_id", ':');
    std::string mhzText = FieldOf(cpuinfo, "cpu MHz", ':');
    // Rounds to whole MHz, so "2899.998" gives 2900; a missing field gives 0.
    long mhz = mhzText.empty() ? 0 : std::lround(std::strtod(mhzText.c_str(), nullptr));
    std::string line = Format("Processor: %s, %s, %ld MHz", name.c_str(), vendor.c_str(), mhz);
    const std::string flags = FieldOf(cpuinfo, "flags", ':');
    // Pairs the kernel's flag name with the printed text; "pni", for instance, is the kernel's
    // name for SSE3. The output follows the order of this table, not that of cpuinfo.
    static const std::pair<const char*, const char*> features[] = {
        {"mmx", " MMX"},     {"mmxext", " MMXex"}, {"sse", " SSE"},      {"sse2", " SSE2"},
        {"pni", " SSE3"},    {"ssse3", " SSSE3"},  {"sse4_1", " SSE41"}, {"sse4_2", " SSE42"},
        {"sse4a", " SSE4A"}, {"xop", " SSE5"},     {"3dnow", " 3DNow!"}, {"3dnowext", " 3DNow!ex"},
        {"lm", " 64 bits"},  {"nx", " DEP"}};
    for (const auto& [flag, text] : features)
        if (HasFlag(flags, flag)) line += text;
    if (FieldOf(cpuinfo, "fdiv_bug", ':') == "yes") line += " [FDIV Bug]";
    return line;
}

std::string MemoryLine(std::string_view meminfo) {
    auto mb = [&](std::string_view key) {
        std::string v = FieldOf(meminfo, key, ':');
        // strtoll stops at the unit, so "16384000 kB" gives 16000. A missing field gives 0.
        return std::strtoll(v.c_str(), nullptr, 10) / 1024; // kB -> MB
    };
    long long total = mb("MemTotal");
    long long avail = mb("MemAvailable");
    // Kernels without MemAvailable yield 0 above, and MemFree stands in.
    if (avail == 0) avail = mb("MemFree");
    return Format("Memory: %lld; free %lld", total, avail);
}

std::string SystemLine(std::string_view sysname, std::string_view release, std::string_view version,
                       std::string_view osRelease) {
    std::string product = FieldOf(osRelease, "PRETTY_NAME", '=');
    int major = 0, minor = 0, patch = 0;
    // Parsing stops at the first part that does not fit and the rest stays 0: "5.15.0-91-generic"
    // gives 5, 15 and 0. The copy supplies the NUL terminator that a string_view does not promise.
    std::sscanf(std::string(release).c_str(), "%d.%d.%d", &major, &minor, &patch);
    return Format("System   : %s %s, Version: %d.%d, Build: %x, \"%s\"",
                  std::string(sysname).c_str(), product.c_str(), major, minor,
                  static_cast<unsigned>(patch), std::string(version).c_str());
}

std::string DisplayLine(int width, int height, int depth) {
    return Format("Display  : %dx%d pixels, %d bpp", width, height, depth);
}

std::vector<TModule> LoadedModules() {
    std::vector<TModule> out;
    // The callback is a plain C function pointer and cannot capture, so the vector travels through
    // the data argument. Returning 0 keeps the walk going; another value would end it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* list = static_cast<std::vector<TModule>*>(data);
            list->push_back({static_cast<unsigned long long>(info->dlpi_addr),
                             info->dlpi_name ? info->dlpi_name : ""});
            return 0;
        },
        &out);
    return out;
}

std::string ModuleLines(const std::vector<TModule>& modules, const std::string& programFile) {
    std::string out;
    for (const TModule& m : modules) {
        // The loader reports the main program with an empty name, so programFile is printed in its
        // place.
        const bool self = m.Path.empty();
        const std::string path = self ? programFile : m.Path;
        // Pads to at least eight digits; longer addresses are printed in full.
        out += Format("[%.8llx] %s\n", m.Base, path.c_str());
        if (self) {
            // file version, product, company, description
            out += Format("%s%s %s %s %s\n", NUMSIEVE_VERSION, "", "numsieve", "zv", "numsieve");
            continue;
        }
        // Shared objects carry their version in the file name after ".so.".
        const std::size_t so = path.rfind(".so.");
        // The offset 4 skips ".so." itself: "libz.so.1.2" gives "1.2". A name ending in plain
        // ".so" has no version to show.
        if (so != std::string::npos)
            out += Format("%s%s %s %s %s\n", path.substr(so + 4).c_str(), "", "", "", "");
        else
            out += "(no module version info)\n";
    }
    return out;
}

std::vector<TThreadEntry> ProcessThreads() {
    std::vector<TThreadEntry> out;
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        // Skips "." and "..", as thread entries are numeric.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        TThreadEntry t;
        t.Id = std::strtol(e->d_name, nullptr, 10);
        // A thread may end between the listing and this read; it then stays in the list with an
        // empty name.
        std::string comm =
            ReadTextFile(("/proc/self/task/" + std::string(e->d_name) + "/comm").c_str());
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
        t.Name = comm;
        out.push_back(std::move(t));
    }
    ::closedir(dir);
    return out;
}

// An empty function removes the handler. A call already under way works on its own copy, so the
// old handler may still run after this returns.
void SetWorkerErrorHandler(TWorkerErrorHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_workerHandler = std::move(handler);
}

void HandOverWorkerError(std::exception_ptr error, const std::string& thread) {
    // Must run on the worker, because the thread id and the recorded throw stack belong to the
    // calling thread.
    TErrorInfo info = DescribeError(error);
    info.FromWorker = true;
    info.ThreadDesc = thread;
    TWorkerErrorHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        // Copied under the lock and called outside it, so a handler may itself call
        // SetWorkerErrorHandler without a deadlock. It runs on the worker's thread.
        handler = g_workerHandler;
    }
    if (handler) handler(info);
}

} // namespace numsieve::ExceptReport
