/*
 * Keeps process-wide state for the rest of the program: the data folder (held in App()), the user
 * store with its view, the user id, the log registry and the URL hook. InitAppPath sets the
 * folder, opens the store, registers the logs and then settles the user id, so UserIni(), UserID()
 * and FindLog() have something to give only after it has run. FinalizeZvUtils takes this down
 * again. Settings come through ReadSystemSetting, which serves both the hand-over to the external
 * ticket program and the FAQ address.
 */
#include "frame/ZvUtils.h"

#include "core/AppState.h"
#include "core/ExtIniFile.h"
#include "core/ShareFunc.h"
#include "frame/DbIni.h"
#include "frame/GenId.h"
#include "frame/IniUtils.h"
#include "frame/ZvDb.h"
#include "frame/ZvFunc.h"
#include "frame/ZvPrtId.h"
#include "frame/ZvSysUtils.h"
#include "frame/ZvTempFile.h"
#include "frame/ZvZlib.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

std::mutex g_mutex;
std::string g_programName;
std::unique_ptr<TDbIni> g_userStore;
// Made by g_userStore and declared after it, so static destruction also drops the view before the
// store.
std::unique_ptr<TDBIniFile> g_userIni;
std::string g_userId;
std::vector<TLogEntry> g_logs;
TOpenUrlHook g_openUrl;

// An empty string becomes "/", and a slash already there is not doubled.
std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string HostName() {
    // One byte less than the buffer is offered, so the name stays NUL-terminated even when it is
    // cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    const char* env = std::getenv("HOSTNAME");
    return env ? env : "";
}

std::string UserName() {
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
    const char* env = std::getenv("USER");
    return env ? env : "";
}

// With the error_code overload an unreadable link gives an empty path, hence an empty name instead
// of an exception.
std::string ProgramFileName() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).filename().string();
}

} // namespace

std::string CommonAppDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME such as "data" is ignored, because the result would depend on the
    // current directory; the search then goes on with HOME, the password entry and "/tmp".
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return WithSlash(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/tmp";
    }
    return WithSlash((fs::path(home) / ".local/share").string());
}

// With HOME=/home/u and no XDG_DATA_HOME, "numsieve" gives /home/u/.local/share/zv/numsieve/. The
// folder is not created here.
std::string AppDataPathOf(const std::string& programName) {
    return CommonAppDataFolder() + "zv/" + programName + "/";
}

const std::string& AppDataPath() {
    return App().AppDataPath;
}

std::string LockFolder() {
    const std::string& p = App().AppDataPath;
    // For the program name "numsieve" the fallback is the same path InitAppPath sets, so locks
    // taken before and after it meet in one folder.
    return p.empty() ? AppDataPathOf("numsieve") : p;
}

void InitAppPath(const std::string& programName) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_programName = programName;
        App().AppDataPath = AppDataPathOf(programName);
        std::error_code ec;
        // The error code is not looked at; a folder that could not be made shows up when the user
        // store below fails to open.
        fs::create_directories(App().AppDataPath, ec);
        // On a repeated call the old view must go before the assignment below destroys the store
        // that made it.
        g_userIni.reset();
        g_userStore = std::make_unique<TDbIni>(App().AppDataPath + "user");
        g_userIni = g_userStore->CreateIniFile("user");
        for (const char* log : {"info", "stack", "error"})
            RegisterLog(log, App().AppDataPath + log + ".log", " | ", 127, 0, 10000);
    }
    // Needs g_userIni in place, since it reads the id through UserIni() and may write a new one
    // back.
    readUserID();
}

const std::string& AppProgramName() {
    return g_programName;
}

std::string GetAppPathFile(const std::string& name) {
    return AppDataPath() + name;
}

// Only composes and registers the name; the caller creates the file. It lies in the data folder,
// not in the private temporary folder that GetTempFile uses.
std::string GetAppPathTempFile(const std::string& name) {
    std::string file = AppDataPath() + "~" + GenId() + "_" + name;
    TZvTempFileList::Instance().Add(file);
    return file;
}

TDBIniFile* UserIni() {
    return g_userIni.get();
}

// Tries the stored id, then the client id, then a new one. A client id is used without being
// stored, so it is asked for again on the next call; only a newly made id is written. Without a
// user store that new id lasts only until the next call.
void readUserID() {
    TDBIniFile* ini = UserIni();
    std::string id = ini ? ini->ReadString("sys", "id", "") : std::string();
    if (id.empty()) id = GetClientID();
    if (id.empty()) {
        std::string g = NewGuid();
        // The first and last characters of the GUID text are cut off before hashing.
        id = Sha1(g.substr(1, g.size() - 2));
        if (ini) ini->WriteString("sys", "id", id);
    }
    g_userId = id;
}

const std::string& UserID() {
    return g_userId;
}

void RegisterLog(const std::string& name, const std::string& fileName, const std::string& separator,
                 int levels, int reserved, int maxKb) {
    // "/home/u/info.log" becomes "homeuinfo.log"; backslashes are dropped too.
    std::string noSlash;
    for (char c : fileName)
        if (c != '/' && c != '\\') noSlash += c;
    for (auto& e : g_logs)
        if (e.Name == name) {
            // For a known name the separator, levels, reserved and maxKb arguments are ignored.
            e.FileName = fileName;
            e.FileNameNoSlash = noSlash;
            return;
        }
    TLogEntry e;
    e.Name = name;
    e.FileName = fileName;
    e.FileNameNoSlash = noSlash;
    // Host, program, process id and user are captured once, at first registration, and are not
    // refreshed later.
    e.ComputerName = HostName();
    e.ProgramName = ProgramFileName();
    e.ProcessId = static_cast<int>(::getpid());
    e.UserName = UserName();
    e.Separator = separator;
    e.Levels = levels;
    e.Reserved = reserved;
    e.MaxKb = maxKb;
    g_logs.push_back(std::move(e));
}

// The pointer goes into g_logs: registering a new name may move the entries and FinalizeZvUtils
// clears them, so look the log up again instead of keeping it.
const TLogEntry* FindLog(const std::string& name) {
    for (const auto& e : g_logs)
        if (e.Name == name) return &e;
    return nullptr;
}

// The leading digits differ between games, so the number is looked up, not computed. A caller must
// treat 0 as "no such game".
int GetPrintLotID(int gameId) {
    switch (gameId) {
    case 11:
        return 130011;
    case 19:
        return 130019;
    case 33:
        return 110033;
    case 51:
        return 220051;
    case 52:
        return 210053;
    default:
        return 0;
    }
}

std::string ReadSystemSetting(const std::string& ident, const std::string& def) {
    if (App().SysIniFile) return App().SysIniFile->ReadString("SYSTEM", ident, def);
    // Opened anew on each call, so an edit to the settings file takes effect without a restart as
    // long as SysIniFile is not set.
    TExtIniFile settings(TShareFunc::GetAbsolutePath("numsieve.ini"));
    return settings.ReadString("SYSTEM", ident, def);
}

int PrintFileToMachine(int gameNumber, const std::string& fileName) {
    std::string program = ReadSystemSetting(kTicketProgramIdent, "");
    if (program.empty()) return -1;
    program = TShareFunc::GetAbsolutePath(program);
    std::error_code ec;
    // A directory can pass the X_OK test as well, hence the check for a regular file. The
    // error_code overload turns a failed lookup into -1 instead of an exception.
    if (!fs::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) return -1;
    // "/tmp/my bet.txt" is handed over as "/tmp/my|bet.txt"; the receiving program has to turn the
    // bars back into blanks.
    std::string handed = fileName;
    for (char& c : handed)
        if (c == ' ') c = '|';
    if (!RunExe(program, {std::to_string(gameNumber), handed})) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

std::string BuildFaqUrl(const std::string& host, const std::string& clientId, const std::string& m,
                        const std::string& program, const std::string& time) {
    // ordered_json keeps the keys in the order u, m, s, t; the plain json type would sort them.
    nlohmann::ordered_json j;
    j["u"] = clientId;
    j["m"] = m;
    j["s"] = program;
    j["t"] = time;
    // Compact, ASCII-only output. The replace handler substitutes invalid UTF-8, where the default
    // handler would throw.
    std::string b64 = Base64Encode(j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    std::string enc;
    // These three are the only Base64 characters that need escaping in a query value; a bare "+"
    // is commonly read as a blank. "a+/=" becomes "a%2B%2F%3D".
    for (char c : b64) {
        if (c == '+')
            enc += "%2B";
        else if (c == '/')
            enc += "%2F";
        else if (c == '=')
            enc += "%3D";
        else
            enc += c;
    }
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/faq/api/v1/me/q?uid=" + enc;
}

std::string OpenFaqUrl() {
    std::string host = ReadSystemSetting(kMobileWebHostIdent, "");
    // The comparison is case-sensitive, and a host without a scheme counts as not set.
    if (host.rfind("https://", 0) != 0 && host.rfind("http://", 0) != 0) return {};
    std::string m = UserIni() ? UserIni()->ReadString("m", "m", "") : std::string();
    std::string url = BuildFaqUrl(host, GetClientID(), m, g_programName, DateTimeToStr(LocalNow()));
    // Copied under the lock and called outside it, so a hook that itself calls SetOpenUrlHook does
    // not deadlock. The address is returned even when no hook is installed.
    TOpenUrlHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_openUrl;
    }
    if (hook) hook(url);
    return url;
}

void SetOpenUrlHook(TOpenUrlHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_openUrl = std::move(hook);
}

bool LoadCfgPicture(const std::string& name, std::string& jpeg) {
    TDBIniFile* ini = UserIni();
    return ini && ReadPicture(*ini, "image", name, jpeg);
}

void InitZvUtils() {
    SetDateTimeFormat();
    ZvDB();
}

// Whatever wraps UserIni() must be released before this call, as the TAppServices destructor does
// with its user view. The program name and the URL hook are left as they are.
void FinalizeZvUtils() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_userIni.reset();
        g_userStore.reset();
        g_userId.clear();
        g_logs.clear();
    }
    FreeZvDB();
    ClearClientID();
    // From here on LockFolder() answers with the default folder again.
    App().AppDataPath.clear();
}

} // namespace numsieve
