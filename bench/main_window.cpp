// Start-up time: from main() to a shown main window, with an empty program folder (no draw
// database). Each run is a fresh process, so fonts, plug-ins and settings load as at a real
// start; the program is this bench itself, started again in child mode.
#include "core/ProgramFolder.h"
#include "gui/frame/AppServices.h"
#include "gui/frame/Application.h"
#include "gui/mainwin/MainForm.h"
#include "support/Bench.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Measures start-up by running this program again as a child process and reading one number from
// its output. main creates an empty home folder for each of seven runs, RunChild starts the child
// with stdout tied to a pipe, and Child builds the application, shows the window, handles pending
// events and prints the elapsed milliseconds. The clock starts in Child, so the process launch is
// not counted.
int Child(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    numsieve::ProgramFolder::Init(argc, argv);
    numsieve::gui::TApplication app(argc, argv);
    numsieve::gui::TAppServices services(app);
    services.ShowSplash();
    services.OpenUserStore();
    numsieve::gui::TfrmMain w;
    w.show();
    QApplication::processEvents();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    return 0;
}

double RunChild(const std::string& self, const std::string& home) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // main sees this variable in the new process and branches to Child; without it the child
        // would start children of its own.
        setenv("NUMSIEVE_BENCH_CHILD", "1", 1);
        setenv("NUMSIEVE_HOME", home.c_str(), 1);
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(self.c_str(), self.c_str(), static_cast<char*>(nullptr));
        // execl returns only on failure. _exit leaves without flushing stdio buffers copied from
        // the parent, and the empty output makes RunChild return -1.
        _exit(127);
    }
    // The read loop ends only when every write end is closed, so the parent has to close its own
    // first.
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out.empty() ? -1 : std::atof(out.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (getenv("NUMSIEVE_BENCH_CHILD")) return Child(argc, argv);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        char tmpl[] = "/tmp/numsieve-bench-XXXXXX";
        const char* home = mkdtemp(tmpl);
        if (!home) return 1;
        times.push_back(RunChild(self, home));
        std::filesystem::remove_all(home);
    }
    std::sort(times.begin(), times.end());
    numsieve::bench::Report("main_window_shown", times[times.size() / 2], "ms");
    return 0;
}
