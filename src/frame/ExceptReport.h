#pragma once
// The technical report of an unhandled error: raw stacks, the throw-site trace, system data from
// /proc and uname, the loaded modules, and the report text in its fixed section order. No Qt: the
// GUI hands in what only it knows (screen, focused controls, application title).
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace numsieve::ExceptReport {

// Return addresses of a stack, innermost first.
using TRawStack = std::vector<const void*>;

// The calling thread's stack, without this function's own frame and `skip` more.
TRawStack CaptureStack(std::size_t skip = 0);
// One line per frame: index, address, function and source place where known.
std::string FormatStack(const TRawStack& stack);

// Records the stack of every thrown C++ error on the throwing thread, so that a handler that
// catches it later still has the throw site. Off until enabled.
void EnableThrowTracking(bool on);
bool ThrowTrackingEnabled();
// The stack of the last error thrown on the calling thread when its type is `type` (any type
// when null); empty when none was recorded.
TRawStack LastThrowStack(const std::type_info* type);

// The id the kernel gives the calling thread, and the process's main thread id.
long CurrentThreadId();
long MainThreadId();

// What is known of an error.
struct TErrorInfo {
    std::string ClassName;
    std::string Message;
    bool IsErrorObject = false; // a std::exception: it has a message
    const void* Address = nullptr;
    long ThreadId = 0;
    bool FromWorker = false;
    std::string ThreadDesc;
    TRawStack Stack;
    // A stack already written out as text (a report left by a fatal signal).
    std::string StackText;
};

// Class name, message and the throw-site stack of a caught error. Call it inside the catch
// block or with the error's exception_ptr on the thread that caught it.
TErrorInfo DescribeError(std::exception_ptr error);
// A demangled C++ type name.
std::string Demangle(const char* name);

// Everything the report needs from outside the engine.
struct TReportEnv {
    std::string AppTitle;
    std::string AppFile;
    std::string Now; // date and time text
    int ScreenWidth = 0, ScreenHeight = 0, ScreenDepth = 0;
    // Focused control outward: "class "name"".
    std::vector<std::string> Controls;
    // The main thread's own stack, for errors that came from another thread.
    TRawStack MainStack;
    int MaxColumns = 78;
    char BlockDelimiter = '-';
};

std::string Separator(const TReportEnv& env);
// The message shown to the user: head, the error's message (or class name) with a point at the
// end, line breaks as "\n".
std::string UserMessage(const TErrorInfo& error);
// Separator, intro, separator, exception class, message, thread or address, separator.
std::string ReportHead(const TErrorInfo& error, const TReportEnv& env);
// The rest: thread ids, stacks, system, modules, controls; each part followed by a separator.
std::string ReportBody(const TErrorInfo& error, const TReportEnv& env);
// The user message ending in a line break, a line break, then the report.
std::string ReportAsText(const std::string& userMessage, const std::string& report);

// System lines from the texts of /proc/cpuinfo, /proc/meminfo, /etc/os-release and uname.
std::string ProcessorLine(std::string_view cpuinfo);
std::string MemoryLine(std::string_view meminfo);
std::string SystemLine(std::string_view sysname, std::string_view release, std::string_view version,
                       std::string_view osRelease);
std::string DisplayLine(int width, int height, int depth);

struct TModule {
    unsigned long long Base = 0;
    std::string Path;
};
std::vector<TModule> LoadedModules();
// "[base] path" and the module's version line.
std::string ModuleLines(const std::vector<TModule>& modules, const std::string& programFile);

// Other threads of the process: "id name".
struct TThreadEntry {
    long Id = 0;
    std::string Name;
};
std::vector<TThreadEntry> ProcessThreads();

// Errors of threads that are not the GUI thread are handed to the installed handler (the GUI
// shows them on its own thread); without one they are dropped. `thread` describes the thread.
using TWorkerErrorHandler = std::function<void(const TErrorInfo& error)>;
void SetWorkerErrorHandler(TWorkerErrorHandler handler);
// Call inside a worker's catch block.
void HandOverWorkerError(std::exception_ptr error, const std::string& thread);

} // namespace numsieve::ExceptReport
