/*
 * Determines the folder for the program's own files and keeps it in g_folder with a trailing "/".
 * Init goes through the possible sources in order and passes the first match to Set, which makes
 * the path absolute and creates it. Only the per-user folder is seeded from the executable's
 * folder. Init should run before the first Get, because Get otherwise settles on the current
 * folder.
 */
#include "core/ProgramFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve::ProgramFolder {
namespace {

std::string g_folder;

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Creating files in a directory takes both write and search permission, hence the two flags.
bool Writable(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

std::string XdgFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored; HOME comes next, and "/tmp" when that is
    // unset or empty.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "numsieve").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".local/share/numsieve").string();
}

void SeedFrom(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from / "data", ec)) return;
    // Existing files are skipped, so what the user changed survives later starts. Errors go to ec
    // and do not stop the start.
    fs::copy(from / "data", to / "data",
             fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    fs::create_directories(to / "Com/Flt", ec);
    if (fs::exists(from / "Com/Flt", ec) && !fs::exists(to / "Com/Flt", ec))
        fs::copy(from / "Com/Flt", to / "Com/Flt",
                 fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
}

} // namespace

std::string ExecutableDir() {
    std::error_code ec;
    // On Linux this link names the running binary regardless of the current folder or how the
    // program was called.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return WithSlash(fs::current_path(ec).string());
    return WithSlash(exe.parent_path().string());
}

void Set(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    fs::create_directories(p, ec);
    // The normalisation works on the text alone: "/opt/a/../b" becomes "/opt/b/".
    g_folder = WithSlash(p.lexically_normal().string());
}

void Init(int& argc, char** argv) {
    std::string chosen;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        int consumed = 0;
        if (arg == "--home" && i + 1 < argc) {
            chosen = argv[i + 1];
            consumed = 2;
        } else if (arg.rfind("--home=", 0) == 0) {
            chosen = arg.substr(7);
            consumed = 1;
        }
        if (consumed) {
            // The bound lets the closing null pointer move along too. With argc 4 and "--home",
            // "/x", "a" after the program name, "a" moves to index 1, the null to index 2, and
            // argc becomes 2.
            for (int k = i; k + consumed <= argc; ++k) argv[k] = argv[k + consumed];
            argc -= consumed;
            break;
        }
    }
    if (chosen.empty()) {
        const char* env = std::getenv("NUMSIEVE_HOME");
        if (env && *env) chosen = env;
    }
    if (!chosen.empty()) {
        Set(chosen);
        return;
    }
    fs::path exeDir = ExecutableDir();
    if (Writable(exeDir)) {
        Set(exeDir.string());
        return;
    }
    std::string xdg = XdgFolder();
    Set(xdg);
    SeedFrom(exeDir, xdg);
}

const std::string& Get() {
    if (g_folder.empty()) {
        std::error_code ec;
        g_folder = WithSlash(fs::current_path(ec).string());
    }
    return g_folder;
}

} // namespace numsieve::ProgramFolder
