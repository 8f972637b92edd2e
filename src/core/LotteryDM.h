#pragma once
// The draw database: the SQLCipher file data/zav.db with the draw history, the per-draw miss
// statistics, the media recommendations and the work tables; the module dmLottery over it, and
// the draw-update scripts of the draw-data service.
#include "core/LotAdoDM.h"

#include <string>

namespace numsieve {

// The setting that holds the draw-database password (section SYSTEM of the settings file). It
// is only ever read: never written to the settings file, a message or a log.
inline constexpr const char* kDbPasswordSection = "SYSTEM";
inline constexpr const char* kDbPasswordIdent = "DbPassword";

// The password in force: the setting, else the built-in default.
std::string DrawDbPassword();

class TdmLottery : public TdmAdoBase {
public:
    TdmLottery() = default;

    // The query the draw-list windows bind to their grids.
    TDbQuery qryIssue{*this};

    // Opens (and on first use creates, with every table) the database the connection string
    // names, with the password setting. Raises EFileError on failure; the message names the
    // file and the cause, never the password.
    bool Open(const std::string& connectionString);
    bool Open(const std::string& connectionString, const std::string& password);

    // The file a connection string names ("Data Source=<file>;" or a bare file name).
    static std::string DataSource(const std::string& connectionString);
};

// The module of the running program; raises EFileError when none is set.
TdmLottery& DmLottery();

// The connection string of data/<name>.db in the program folder. It carries no password.
std::string GetAdoConnectionString(const std::string& name);

// Apply a draw-update script, a file of lines or one text of CR LF-separated lines, on the
// module of the running program. False when no line ran, else the result of the last line.
bool UpdateQrData(const std::string& fileName);
bool UpdateQrDataText(const std::string& text);

} // namespace numsieve
