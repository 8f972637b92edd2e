/*
 * Tests the exception dialog with real errors, thrown inside the Qt event loop or handed over by a
 * worker thread, and checks what is shown, copied and posted. Install() sets up the handler with a
 * host, a user id, a sender and a restart callback that merely records. While a test waits in the
 * event loop, a timer polls for the current dialog, notes its contents and closes it. Posts go to
 * a small HTTP server on its own thread, whose list of bodies is guarded by a mutex.
 */
#include "gui/frame/ExceptionDialog.h"
#include "GuiTestUtil.h"
#include "core/Errors.h"
#include "frame/ExceptReport.h"
#include "frame/ExceptReportSender.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace numsieve::gui {
namespace {

// A local report server on 127.0.0.1 that keeps every posted body.
class TReportServer {
public:
    TReportServer() {
        // This callback runs on a server thread while the test thread calls Bodies(), so both take
        // the lock.
        server_.Post("/bug/numsieve", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(req.get_file_value("body").content);
            res.set_content("ok", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known and Host() is valid once
        // the constructor returns. The system picks a free port, which keeps parallel runs apart.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TReportServer() {
        // stop() makes the listening call return so that join() can finish. Destroying a thread
        // that is still joinable would end the process.
        server_.stop();
        thread_.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, so the caller can read it while further posts arrive.
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
};

// What the restart callback was given, recorded instead of starting a program. A count above one
// would reveal a repeated restart.
struct TRestart {
    QString program;
    QStringList arguments;
    int calls = 0;
};

class ExceptionDialogTest : public ::testing::Test {
protected:
    void Install(const std::string& host) {
        TExceptionSettings s;
        // The host is captured by value because the lambda is kept in the settings after Install()
        // has returned.
        s.ApiHost = [host] { return host; };
        s.UserId = [] { return std::string("user-7"); };
        s.Sender = std::make_shared<ExceptReport::TCurlReportSender>(10);
        // Captures the fixture, so TearDown has to remove the handler before the fixture is
        // destroyed.
        s.Restart = [this](const QString& p, const QStringList& a) {
            restart_.program = p;
            restart_.arguments = a;
            ++restart_.calls;
        };
        TExceptionHandler::InitializeHandler(std::move(s));
    }
    void TearDown() override { TExceptionHandler::UnInitializeHandler(); }
    TRestart restart_;
};

// Throws from inside an event handler, as a command of the program would.
void ThrowFromTheEventLoop(const std::string& message) {
    // The throw waits until the event loop runs, after this function has returned; hence the
    // message is captured by value.
    QTimer::singleShot(0, [message] { throw EFileError(message); });
}

// A copy of what the dialog showed, since the dialog cannot be relied on once it is closed.
struct TSeen {
    QString title, text, okCaption;
    bool sendHidden = false, detailsHidden = false, complete = false;
    std::string details;
};

// Waits for the dialog's report (and the condition), records it, closes the dialog.
void CloseDialogWhen(TSeen& seen, std::function<bool()> also) {
    // The timer outlives this call, so it is allocated on the heap and deletes itself when done.
    // It writes through a reference to seen, which must therefore exist until the dialog has been
    // closed.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, also] {
        TzvExceptionDialog* d = TExceptionHandler::CurrentDialog();
        // Returning early leaves the timer running, so the same tests are made again 10 ms later.
        if (!d || !d->isVisible() || !d->ReportComplete() || !also()) return;
        // Stopped before the dialog is read and closed, so no later tick can record it twice.
        timer->stop();
        timer->deleteLater();
        seen.title = d->windowTitle();
        seen.text = d->TextMemo->toPlainText();
        seen.okCaption = d->OkBtn->text();
        seen.sendHidden = !d->SendBtn->isVisible();
        seen.detailsHidden = !d->DetailsBtn->isVisible();
        seen.complete = true;
        seen.details = d->DetailsMemo->toPlainText().toStdString();
        d->reject(); // the system menu's close: the program goes on
    });
    timer->start(10);
}

TEST_F(ExceptionDialogTest, ThrownErrorShowsTheDialogAndPostsTheReportOnce) {
    TReportServer server;
    Install(server.Host());
    QApplication::setApplicationDisplayName("numsieve");
    TSeen seen;
    // Keeps the dialog open until the server has the report, so closing it cannot cut the post
    // short.
    CloseDialogWhen(seen, [&] { return server.Bodies().size() == 1; });
    ThrowFromTheEventLoop("无法打开投注结果文件");
    ASSERT_TRUE(test::WaitFor([&] { return seen.complete; }, 15000));
    QTest::qWait(300); // a second post would have arrived by now
    EXPECT_EQ(seen.title, "numsieve - 程序异常");
    EXPECT_TRUE(seen.text.startsWith("程序运行过程中出现异常，建议重新启动应用程序,\n"));
    EXPECT_TRUE(seen.text.endsWith("\n\n无法打开投注结果文件.")) << seen.text.toStdString();
    EXPECT_EQ(seen.okCaption, "软件\n重启");
    EXPECT_TRUE(seen.sendHidden);
    EXPECT_TRUE(seen.detailsHidden);
    const std::vector<std::string> bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    const std::string& body = bodies.front();
    EXPECT_EQ(body, seen.details);
    // The search for a heading starts where the previous one was found, which checks the order as
    // well as the presence: "Processor: " before "System   : " would fail.
    std::size_t at = 0;
    for (const char* s :
         {"Exception log with detailed tech info.", "Exception class: numsieve::EFileError",
          "Exception message: 无法打开投注结果文件", "Exception address: 0x", "Main thread ID = ",
          "Exception thread ID = ", "Exception stack", "Stack list, generated ",
          "System   : ", "Processor: ", "Memory: ", "Display  : ", "List of loaded modules:",
          "Unit versioning information:", "Active Controls hierarchy:"}) {
        const std::size_t found = body.find(s, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s;
        at = found;
    }
    // The throw site, not the handler, heads the exception stack.
    EXPECT_NE(body.find("ThrowFromTheEventLoop"), std::string::npos);
    // The dialog was closed with reject(), which must not restart the program.
    EXPECT_EQ(restart_.calls, 0);
}

TEST_F(ExceptionDialogTest, EmptyApiHostSendsNothing) {
    TReportServer server;
    Install("");
    TSeen seen;
    CloseDialogWhen(seen, [] { return true; });
    ThrowFromTheEventLoop("x");
    ASSERT_TRUE(test::WaitFor([&] { return seen.complete; }));
    QTest::qWait(300);
    EXPECT_TRUE(server.Bodies().empty());
}

TEST_F(ExceptionDialogTest, SecondErrorWhileTheDialogIsUpGoesToAPlainBox) {
    Install("");
    int dialogs = 0;
    QString plainText;
    TzvExceptionDialog* first = nullptr;
    auto* timer = new QTimer;
    // Works in two phases. The first tick that finds a finished report raises the second error;
    // later ticks wait for the plain box to be answered and then close the dialog.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        TzvExceptionDialog* d = TExceptionHandler::CurrentDialog();
        if (!d || !d->isVisible() || !d->ReportComplete()) return;
        if (!first) {
            first = d;
            ++dialogs;
            test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
                plainText = box->text();
                // Still the one report dialog underneath.
                EXPECT_EQ(TExceptionHandler::CurrentDialog(), first);
                box->accept();
            });
            // This only queues the throw, so the callback has to return before the event loop can
            // reach it.
            ThrowFromTheEventLoop("第二个错误");
            return;
        }
        if (plainText.isEmpty()) return;
        timer->stop();
        timer->deleteLater();
        d->reject();
    });
    timer->start(10);
    ThrowFromTheEventLoop("第一个错误");
    // Waits for both ends: the plain box has given its text and the report dialog is gone.
    ASSERT_TRUE(
        test::WaitFor([&] { return !plainText.isEmpty() && !TExceptionHandler::CurrentDialog(); }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(plainText, "第二个错误");
}

TEST_F(ExceptionDialogTest, WorkerErrorsAreShownWithTheMainThreadsStack) {
    Install("");
    TSeen seen;
    CloseDialogWhen(seen, [] { return true; });
    // The worker is joined before the event loop runs, so HandOverWorkerError has to return
    // without waiting for the main thread, or the join would hang.
    std::thread([] {
        try {
            // Caught inside the thread, because an exception that leaves a thread function ends
            // the process.
            throw EConvertError("坏的数据");
        } catch (...) {
            ExceptReport::HandOverWorkerError(std::current_exception(), "draw download");
        }
    }).join();
    ASSERT_TRUE(test::WaitFor([&] { return seen.complete; }));
    EXPECT_NE(seen.details.find("Thread: draw download"), std::string::npos);
    EXPECT_NE(seen.details.find("Call stack for main thread"), std::string::npos);
    // Unlike the report for an error thrown on the main thread, this one has no exception address
    // line.
    EXPECT_EQ(seen.details.find("Exception address"), std::string::npos);
}

TEST_F(ExceptionDialogTest, CopyScrollBarsAndRestart) {
    TExceptionSettings s;
    s.Restart = [this](const QString& p, const QStringList& a) {
        restart_.program = p;
        restart_.arguments = a;
        ++restart_.calls;
    };
    // The dialog is built directly, without InitializeHandler, so UnInitializeHandler in TearDown
    // also has to cope with no handler having been installed.
    TzvExceptionDialog d(s);
    ExceptReport::TErrorInfo e;
    e.ClassName = "numsieve::EFileError";
    e.Message = "short.";
    e.IsErrorObject = true;
    d.Prepare(e);
    d.show();
    d.CreateReport();
    // Pending layout events must run first, or the scroll bar's visibility would not yet reflect
    // the text.
    QApplication::processEvents();
    // The report is long, the message short: no scroll bar on the message.
    EXPECT_FALSE(d.TextMemo->verticalScrollBar()->isVisible());
    EXPECT_TRUE(d.TextMemo->toPlainText().endsWith("short."));

    // The key goes to the dialog itself, and the copy holds the whole report: message, a blank
    // line, then the details.
    QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
    const QString clip = QGuiApplication::clipboard()->text();
    EXPECT_EQ(clip, d.GetReportAsText());
    EXPECT_TRUE(clip.startsWith(d.TextMemo->toPlainText() + "\n\n" +
                                d.DetailsMemo->toPlainText().left(78)));

    // The button shown as "restart" must call the callback once, with the running program's own
    // path and arguments that begin with "--home".
    d.OkBtn->click();
    EXPECT_EQ(restart_.calls, 1);
    EXPECT_EQ(restart_.program, QCoreApplication::applicationFilePath());
    ASSERT_GE(restart_.arguments.size(), 2);
    EXPECT_EQ(restart_.arguments[0], "--home");
}

} // namespace
} // namespace numsieve::gui
