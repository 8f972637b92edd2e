#include "frame/ExceptReport.h"
#include "core/Errors.h"
#include "frame/ExceptReportSender.h"
#include "frame/ExceptReportSignal.h"
#include "support/TempDir.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace numsieve::ExceptReport {
namespace {

[[gnu::noinline]] void ThrowFromNamedFunction() {
    throw EFileError("无法写入文件 result.txt");
}

TEST(ExceptReport, ThrowSiteStackIsKeptUntilTheHandlerAsks) {
    EnableThrowTracking(true);
    TErrorInfo info;
    try {
        ThrowFromNamedFunction();
    } catch (...) {
        // Later throws of other types on this thread do not replace the record asked for.
        info = DescribeError(std::current_exception());
    }
    EnableThrowTracking(false);
    EXPECT_EQ(info.ClassName, "numsieve::EFileError");
    EXPECT_EQ(info.Message, "无法写入文件 result.txt");
    EXPECT_TRUE(info.IsErrorObject);
    ASSERT_FALSE(info.Stack.empty());
    EXPECT_EQ(info.Address, info.Stack.front());
    EXPECT_NE(FormatStack(info.Stack).find("ThrowFromNamedFunction"), std::string::npos)
        << FormatStack(info.Stack);

    // A type that is not an error object has only its class name; tracking off records nothing.
    try {
        throw 42;
    } catch (...) {
        TErrorInfo i = DescribeError(std::current_exception());
        EXPECT_EQ(i.ClassName, "int");
        EXPECT_FALSE(i.IsErrorObject);
        EXPECT_TRUE(i.Stack.empty());
    }
}

TEST(ExceptReport, UserMessageEndsWithOnePoint) {
    struct Case {
        const char* name;
        const char* message;
        bool errorObject;
        const char* tail;
    } cases[] = {
        {"point added", "文件已损坏", true, "\n\n文件已损坏."},
        {"no second point", "Disk full.", true, "\n\nDisk full."},
        {"line breaks normalised", "a\r\nb\rc\r\n", true, "\n\na\nb\nc."},
        {"class name without message", "", false, "\n\nnumsieve::X."},
    };
    for (const Case& c : cases) {
        TErrorInfo e;
        e.Message = c.message;
        e.IsErrorObject = c.errorObject;
        e.ClassName = "numsieve::X";
        const std::string text = UserMessage(e);
        EXPECT_EQ(text.rfind("程序运行过程中出现异常，建议重新启动应用程序,\n", 0), 0u) << c.name;
        EXPECT_TRUE(text.ends_with(c.tail)) << c.name << ": " << text;
    }
    EXPECT_EQ(ReportAsText("msg.", "R"), "msg.\n\nR");
    EXPECT_EQ(ReportAsText("msg.\n", "R"), "msg.\n\nR");
}

TEST(ExceptReport, SectionsComeInTheirOrder) {
    TErrorInfo e;
    e.ClassName = "numsieve::EConvertError";
    e.Message = "bad";
    e.IsErrorObject = true;
    e.ThreadId = 4242;
    e.FromWorker = true;
    e.ThreadDesc = "download worker";
    TReportEnv env;
    env.AppTitle = "numsieve";
    env.AppFile = "/opt/numsieve/numsieve";
    env.Now = "2026-01-02 3:04:05";
    env.ScreenWidth = 1920;
    env.ScreenHeight = 1080;
    env.ScreenDepth = 24;
    env.Controls = {"QLineEdit \"edtSupFlt1\"", "TfrmMain \"frmMain\""};
    const std::string report = ReportHead(e, env) + ReportBody(e, env);
    const char* order[] = {
        "Exception log with detailed tech info. Generated on 2026-01-02 3:04:05.",
        " Application title: numsieve",
        " Application file: /opt/numsieve/numsieve",
        "Exception class: numsieve::EConvertError",
        "Exception message: bad",
        "Thread: download worker",
        "Main thread ID = ",
        "Exception thread ID = 4242",
        "Exception stack",
        "Stack list, generated 2026-01-02 3:04:05",
        "Call stack for main thread",
        "System   : ",
        "Processor: ",
        "Memory: ",
        "Display  : 1920x1080 pixels, 24 bpp",
        "List of loaded modules:",
        "Unit versioning information:",
        "Active Controls hierarchy:",
        "QLineEdit \"edtSupFlt1\"",
        "TfrmMain \"frmMain\"",
    };
    std::size_t at = 0;
    for (const char* s : order) {
        const std::size_t found = report.find(s, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s << "\n" << report;
        at = found;
    }
    EXPECT_EQ(report.rfind(std::string(78, '-') + "\n", 0), 0u);
    EXPECT_EQ(report.find("Exception address"), std::string::npos);
    EXPECT_NE(report.find("] /"), std::string::npos); // module lines with their base
}

TEST(ExceptReport, SystemLinesFromProcTexts) {
    const std::string cpu = "processor\t: 0\nvendor_id\t: GenuineIntel\n"
                            "model name\t: Intel(R) Core(TM) i7 CPU\ncpu MHz\t\t: 2399.6\n"
                            "flags\t\t: fpu mmx sse sse2 pni ssse3 sse4_1 sse4_2 lm nx\n";
    EXPECT_EQ(ProcessorLine(cpu), "Processor: Intel(R) Core(TM) i7 CPU, GenuineIntel, 2400 MHz"
                                  " MMX SSE SSE2 SSE3 SSSE3 SSE41 SSE42 64 bits DEP");
    EXPECT_EQ(MemoryLine("MemTotal:       16318480 kB\nMemFree: 100 kB\n"
                         "MemAvailable:   8159240 kB\n"),
              "Memory: 15936; free 7968");
    EXPECT_EQ(SystemLine("Linux", "6.1.0-18-amd64", "#1 SMP Debian",
                         "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "System   : Linux Debian GNU/Linux 12 (bookworm), Version: 6.1, Build: 0, "
              "\"#1 SMP Debian\"");
    EXPECT_EQ(ProcessorLine(""), "Processor: , , 0 MHz");
}

TEST(ExceptReport, FatalSignalLeavesACrashFileForTheNextStart) {
    test::TTempDir dir;
    const std::string file = dir.File("crash.rpt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallFatalSignalHandler(file);
        ::raise(SIGSEGV);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);

    auto report = TakePendingCrashReport(file);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->ClassName, "Signal SIGSEGV");
    EXPECT_NE(report->Message.find("signal 11 (SIGSEGV)"), std::string::npos);
    EXPECT_EQ(report->ThreadId, child);
    // Frames are given as module and offset from the recorded memory map.
    EXPECT_NE(report->StackText.find("test_frame +0x"), std::string::npos) << report->StackText;
    EXPECT_FALSE(std::filesystem::exists(file)); // shown once
    EXPECT_FALSE(TakePendingCrashReport(file).has_value());

    test::WriteAll(file, "not a crash report");
    EXPECT_FALSE(TakePendingCrashReport(file).has_value());
}

TEST(ExceptReportSender, OnlyHttpsOrLoopbackAddressesAreUsed) {
    struct Case {
        const char* host;
        const char* url;
    } cases[] = {
        {"", ""},
        {"https://api.example.org", "https://api.example.org/bug/numsieve"},
        {"https://api.example.org/", "https://api.example.org/bug/numsieve"},
        {"HTTPS://api.example.org:8443/v1", "HTTPS://api.example.org:8443/v1/bug/numsieve"},
        {"http://api.example.org", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/bug/numsieve"},
        {"http://localhost:9", "http://localhost:9/bug/numsieve"},
        {"http://127.0.0.1.example.org", ""},
        {"https://user:secret@api.example.org", ""},
        {"ftp://api.example.org", ""},
        {"api.example.org", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportUrl(c.host), c.url) << c.host;
}

struct TCountingSender : IReportSender {
    int calls = 0;
    bool PostForm(const std::string&, const std::vector<TFormField>&, std::string&) override {
        ++calls;
        return true;
    }
};

TEST(ExceptReportSender, EmptyHostSendsNothing) {
    TCountingSender sender;
    EXPECT_FALSE(SendReport(sender, "", "uid", "body"));
    EXPECT_FALSE(SendReport(sender, "http://api.example.org", "uid", "body"));
    EXPECT_EQ(sender.calls, 0);
}

TEST(ExceptReportSender, MultipartPostReachesTheServerOnce) {
    httplib::Server server;
    std::atomic<int> posts{0};
    std::string zv, mobile, body, contentType;
    server.Post("/bug/numsieve", [&](const httplib::Request& req, httplib::Response& res) {
        ++posts;
        contentType = req.get_header_value("Content-Type");
        zv = req.get_file_value("zv").content;
        mobile = req.get_file_value("mobile").content;
        body = req.get_file_value("body").content;
        res.set_content("ok", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    TCurlReportSender sender(10);
    const std::string report = "Exception class: X\n报告正文\n";
    EXPECT_TRUE(SendReport(sender, "http://127.0.0.1:" + std::to_string(port), "user-1", report));
    // A plain server behind an https address: the TLS handshake fails, nothing is posted.
    EXPECT_FALSE(SendReport(sender, "https://127.0.0.1:" + std::to_string(port), "user-1", report));
    server.stop();
    t.join();
    EXPECT_EQ(posts.load(), 1);
    EXPECT_EQ(contentType.rfind("multipart/form-data", 0), 0u);
    EXPECT_EQ(zv, "user-1");
    EXPECT_EQ(mobile, "");
    EXPECT_EQ(body, report);
}

} // namespace
} // namespace numsieve::ExceptReport
