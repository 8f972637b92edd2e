/*
 * Converts dates between struct tm and text, starts programs and reports the program's version.
 * PictureOf turns the locale's strftime formats into the picture notation that FormatDateTime
 * interprets. DateToStr and TimeToStr apply the shared g_format pictures under its mutex, while
 * StrToDate reads a fixed year-month-day order whatever g_format holds.
 */
#include "frame/ZvSysUtils.h"

#include "core/ProgramFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef NUMSIEVE_VERSION
// Used when the build defines no version of its own.
#define NUMSIEVE_VERSION "0.0.0"
#endif
#ifndef NUMSIEVE_BUILD
#define NUMSIEVE_BUILD 0
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace numsieve {
namespace {

std::mutex g_formatMutex;
TFormatSettings g_format;

// strftime conversions to picture notation.
std::string PictureOf(const char* fmt) {
    std::string out;
    for (const char* p = fmt; *p; ++p) {
        // Ordinary characters are copied, and so is a lone % at the very end, which has no
        // conversion letter after it.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        if (*p == 'E' || *p == 'O') ++p;
        switch (*p) {
        case 'Y':
            out += "yyyy";
            break;
        case 'y':
            out += "yy";
            // The case is swapped between the notations: strftime's m is the month and M the
            // minute, while in a picture MM is the month and mm the minute. "%m/%d/%Y" becomes
            // "MM/dd/yyyy".
            break;
        case 'm':
            out += "MM";
            break;
        case 'd':
            out += "dd";
            break;
        case 'e':
            out += "d";
            break;
        case 'H':
            out += "HH";
            break;
        case 'k':
            out += "H";
            break;
        case 'I':
            out += "hh";
            break;
        case 'l':
            out += "h";
            break;
        case 'M':
            out += "mm";
            break;
        case 'S':
            out += "ss";
            break;
        case 'p':
            out += "tt";
            break;
        case 'D':
            out += "MM/dd/yy";
            break;
        case 'F':
            out += "yyyy-MM-dd";
            break;
        case 'T':
            out += "HH:mm:ss";
            break;
        case 'R':
            out += "HH:mm";
            break;
        case 'r':
            out += "hh:mm:ss tt";
            break;
        default:
            break;
        }
    }
    return out;
}

// The width is a minimum: 5 gives "05" at width 2, and 12 still gives "12" at width 1.
void Num(std::string& out, int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
}

} // namespace

void GetDateTimeFormat(std::string& dateFormat, std::string& timeFormat) {
    // A separate locale object leaves the process's own locale alone. The empty name takes the
    // user's environment settings, with "C" as the fallback.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    dateFormat = PictureOf(nl_langinfo_l(D_FMT, loc));
    timeFormat = PictureOf(nl_langinfo_l(T_FMT, loc));
    // Must come after both PictureOf calls, since the nl_langinfo_l strings belong to loc.
    freelocale(loc);
}

void SetDateTimeFormat() {
    std::lock_guard<std::mutex> lock(g_formatMutex);
    g_format = TFormatSettings{};
}

const TFormatSettings& FormatSettings() {
    return g_format;
}

std::string FormatDateTime(const std::string& pic, const std::tm& t) {
    std::string out;
    std::size_t i = 0;
    while (i < pic.size()) {
        char c = pic[i];
        // Counts the run of equal characters, because its length picks the form: for 5 March, "M"
        // gives "3" and "MM" gives "03".
        std::size_t n = 1;
        while (i + n < pic.size() && pic[i + n] == c) ++n;
        switch (c) {
        case 'y':
            if (n >= 4)
                Num(out, t.tm_year + 1900, 4);
            else
                Num(out, (t.tm_year + 1900) % 100, n >= 2 ? 2 : 1);
            break;
        case 'M':
            Num(out, t.tm_mon + 1, n >= 2 ? 2 : 1);
            break;
        case 'd':
            Num(out, t.tm_mday, n >= 2 ? 2 : 1);
            break;
        case 'H':
            Num(out, t.tm_hour, n >= 2 ? 2 : 1);
            break;
        case 'h':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            Num(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, n >= 2 ? 2 : 1);
            break;
        case 'm':
            Num(out, t.tm_min, n >= 2 ? 2 : 1);
            break;
        case 's':
            Num(out, t.tm_sec, n >= 2 ? 2 : 1);
            break;
        case 't':
            out += t.tm_hour < 12 ? "AM" : "PM";
            break;
        default:
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}

std::string DateToStr(const std::tm& t) {
    std::lock_guard<std::mutex> lock(g_formatMutex);
    return FormatDateTime(g_format.ShortDateFormat, t);
}

std::string TimeToStr(const std::tm& t) {
    std::lock_guard<std::mutex> lock(g_formatMutex);
    return FormatDateTime(g_format.LongTimeFormat, t);
}

std::string DateTimeToStr(const std::tm& t) {
    // g_formatMutex is not recursive, and each call takes it, so it must not be held here.
    return DateToStr(t) + " " + TimeToStr(t);
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

bool StrToDate(const std::string& text, std::tm& t) {
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    int consumed = 0;
    // %n stores how many characters were read and does not add to the count of 5. Comparing it
    // with the text size rejects trailing text: "2024-03-05x" reads 10 of 11 characters.
    // "2024-3-5" is accepted.
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &y, &s1, &m, &s2, &d, &consumed) != 5 ||
        static_cast<std::size_t>(consumed) != text.size() || s1 != '-' || s2 != '-')
        return false;
    // February is given 29 days here; the leap year test below then refuses the 29th in years such
    // as 1900 but not 2000.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || y < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    // t is written only once the date has passed, so a failure leaves it unchanged.
    t = std::tm{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    // Lets mktime work out whether daylight saving applies.
    t.tm_isdst = -1;
    return true;
}

bool RunExe(const std::string& file, const std::vector<std::string>& args, bool) {
    if (file.empty()) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the list by this null. The other entries point into file and
    // args, which outlive the call.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder = fs::path(file).parent_path().string();
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // A file name with a folder is run as it is; a bare name is looked up on PATH.
    int rc = folder.empty()
                 ? posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself. Success means the child was started, not that
    // it ended well.
    if (rc != 0) return false;
    // Reap the child whenever it ends, so that it leaves no zombie behind.
    std::thread([pid] {
        // The wait blocks in a detached thread, so the caller goes on at once; the exit status is
        // dropped.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string GetFileVersion(const std::string& file, bool withBuild) {
    if (!file.empty()) {
        std::error_code ec;
        // The link names the running executable, and the given path is resolved before the
        // comparison so that links and relative forms match too.
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        fs::path given = fs::weakly_canonical(file, ec);
        if (ec || self.empty() || given != self) return {};
    }
    std::string v = NUMSIEVE_VERSION;
    int dots = 0;
    for (char c : v) dots += c == '.';
    while (dots < 2) {
        v += ".0";
        ++dots;
    }
    if (dots > 2) v = v.substr(0, v.find('.', v.find('.', v.find('.') + 1) + 1));
    if (withBuild) {
        v += '.';
        v += std::to_string(NUMSIEVE_BUILD);
    }
    return v;
}

// _exit skips atexit handlers, static destructors and the flushing of stdio buffers, so anything
// that must be saved or deleted has to be dealt with before this call.
void KillSelf(int exitCode) {
    ::_exit(exitCode);
}

} // namespace numsieve
