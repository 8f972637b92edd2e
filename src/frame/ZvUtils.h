#pragma once
// The data folder and the user store, the user id, the log registry, the ticket-output
// hand-over and the FAQ link.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace numsieve {

class TDBIniFile;

// The common data folder: $XDG_DATA_HOME, else ~/.local/share; with a trailing "/".
std::string CommonAppDataFolder();
// The data folder of a program: common data folder + "zv/" + program + "/".
std::string AppDataPathOf(const std::string& programName);
// The data folder set by InitAppPath ("" before).
const std::string& AppDataPath();
// Where named locks live: the data folder, or the default one before InitAppPath.
std::string LockFolder();

// Sets the data folder (creating it), opens the user store ("user", view "user"), reads or
// makes the user id and registers the logs. Raises EFileError when the user store cannot be
// opened. The GUI then hands UserIni() to the remembering open dialog.
void InitAppPath(const std::string& programName);
// The program name given to InitAppPath.
const std::string& AppProgramName();
std::string GetAppPathFile(const std::string& name);
// AppDataPath + "~" + GenId + "_" + name, registered for deletion at exit.
std::string GetAppPathTempFile(const std::string& name);

// The user store's view "user"; nullptr before InitAppPath.
TDBIniFile* UserIni();
// Reads the user id from the user store, else takes the client id, else makes one.
void readUserID();
const std::string& UserID();

// Log registry: named logs that a writer can find. Nothing writes through them here.
struct TLogEntry {
    std::string Name;
    std::string FileName;
    std::string FileNameNoSlash;
    std::string ComputerName;
    std::string ProgramName;
    int ProcessId = 0;
    std::string UserName;
    std::string Separator;
    int Levels = 0;
    int Reserved = 0;
    int MaxKb = 0;
};
// A name that is already registered only gets the new file name.
void RegisterLog(const std::string& name, const std::string& fileName, const std::string& separator,
                 int levels, int reserved, int maxKb);
const TLogEntry* FindLog(const std::string& name);

// The game number the ticket-output program expects: 11 -> 130011, 19 -> 130019,
// 33 -> 110033, 51 -> 220051, 52 -> 210053, else 0.
int GetPrintLotID(int gameId);
// The setting that names the ticket-output program (empty: not available).
inline constexpr const char* kTicketProgramIdent = "TicketProgram";
// Hands the bet file to the ticket-output program: starts it with the game number and the file
// name with every blank replaced by "|". 0 when started; -1 when the program is not set, not
// there, or did not start.
int PrintFileToMachine(int gameNumber, const std::string& fileName);

// The setting that holds the maker's mobile web host ("https://host"); empty: no FAQ link.
inline constexpr const char* kMobileWebHostIdent = "MobileWebHost";
// The FAQ address: host + "/faq/api/v1/me/q?uid=" + the percent-encoded Base64 of the JSON
// {"u":clientId,"m":m,"s":program,"t":time} (non-ASCII as \u escapes).
std::string BuildFaqUrl(const std::string& host, const std::string& clientId, const std::string& m,
                        const std::string& program, const std::string& time);
// Opens the FAQ address through the URL hook; returns it ("" when no host is set).
std::string OpenFaqUrl();
// How the frame opens an address in the browser (the GUI installs it).
using TOpenUrlHook = std::function<void(const std::string&)>;
void SetOpenUrlHook(TOpenUrlHook hook);

// The picture `name` of section "image" of the user store; false when not there or broken.
bool LoadCfgPicture(const std::string& name, std::string& jpeg);

// A setting of section SYSTEM: from SysIniFile when it is made, else from the settings file.
std::string ReadSystemSetting(const std::string& ident, const std::string& def);

// Start and end of this unit: the program's date and time formats and the program store;
// at the end the user store, the program store and the cached ids go.
void InitZvUtils();
void FinalizeZvUtils();

} // namespace numsieve
