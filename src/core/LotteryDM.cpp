/*
 * Opens the encrypted draw database, brings its tables up to date and runs draw-update scripts on
 * it. A connection string is cut down to a file name, the earlier connection is closed, and the
 * new one reaches conShare only after the schema has been committed. The password travels apart
 * from the connection string and is read from the settings at open time. Update scripts run on the
 * module held in App(), so that must be set before they are applied.
 */
#include "core/LotteryDM.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

constexpr const char* kDefaultDbPassword = "kqm# r&T! *HW";
constexpr const char* kDataSource = "Data Source=";

// Issue, result and media-name columns are TEXT so that leading zeros survive and issues
// compare as texts; EndTime holds "yyyy-MM-dd HH:mm:ss".
std::string Schema() {
    std::string kj = "CREATE TABLE IF NOT EXISTS FL_KJStat (LotIssue TEXT NOT NULL, "
                     "MissSumR INTEGER, MissSumRB INTEGER, InheritNumR INTEGER, "
                     "InheritNumRB INTEGER";
    // One column per number, 35 front and 12 back, which matches the ranges in LotInit. Changing a
    // loop bound affects new files only, because IF NOT EXISTS leaves an existing table as it is.
    for (int n = 1; n <= 35; ++n) kj += ", MissR" + std::to_string(n) + " INTEGER";
    for (int n = 1; n <= 12; ++n) kj += ", MissB" + std::to_string(n) + " INTEGER";
    kj += ");";
    return "CREATE TABLE IF NOT EXISTS FL_Issue (LotIssue TEXT NOT NULL, LotteryID INTEGER, "
           "EndTime TEXT, Result TEXT, Result2 TEXT, Result3 TEXT, Sale NUMERIC, "
           "Count1 INTEGER, Count2 INTEGER, Count3 INTEGER, Bonus1 NUMERIC, Bonus2 NUMERIC, "
           "Bonus3 NUMERIC, Memo TEXT, since INTEGER);"
           "CREATE UNIQUE INDEX IF NOT EXISTS ux_FL_Issue ON FL_Issue (LotIssue);" +
           kj +
           "CREATE UNIQUE INDEX IF NOT EXISTS ux_FL_KJStat ON FL_KJStat (LotIssue);"
           "CREATE TABLE IF NOT EXISTS FL_MediaCommend (LotIssue TEXT NOT NULL, "
           "MediaName TEXT NOT NULL, Commend TEXT, FsCount INTEGER, MatchNum INTEGER, "
           "BaseHit INTEGER);"
           "CREATE UNIQUE INDEX IF NOT EXISTS ux_FL_MediaCommend ON FL_MediaCommend "
           "(LotIssue, MediaName);"
           "CREATE TABLE IF NOT EXISTS tmp_ShotQueryResult (ChipID INTEGER, ChipStr TEXT, "
           "WinName TEXT, WinGrade INTEGER, WinBonus NUMERIC);"
           "CREATE TABLE IF NOT EXISTS FL_Player (LotIssue TEXT, ItemID INTEGER, "
           "MatchID INTEGER, HostTeam TEXT, VisitTeam TEXT);"
           "CREATE TABLE IF NOT EXISTS FT_MatchInfo (MatchID INTEGER, MatchType INTEGER, "
           "HostTeam INTEGER, VisitTeam INTEGER);";
}

bool HasColumn(TSqliteDb& db, const std::string& table, const std::string& column) {
    TSqliteStmt q = db.Prepare("PRAGMA table_info(" + table + ")");
    while (q.Step())
        if (StrUtil::Trim(q.Text("name")) == column) return true;
    return false;
}

} // namespace

std::string DrawDbPassword() {
    // Once start-up has loaded the settings, that object is used; before that, a temporary one
    // reads the same numsieve.ini, so a database can be opened without SysFileInit.
    if (App().SysIniFile)
        return App().SysIniFile->ReadString(kDbPasswordSection, kDbPasswordIdent,
                                            kDefaultDbPassword);
    TExtIniFile settings(TShareFunc::GetAbsolutePath("numsieve.ini"));
    return settings.ReadString(kDbPasswordSection, kDbPasswordIdent, kDefaultDbPassword);
}

// "Data Source=data/zav.db;" becomes "data/zav.db". The semicolon is cut only after the prefix was
// found, so a bare file name comes back merely trimmed.
std::string TdmLottery::DataSource(const std::string& connectionString) {
    std::string s = StrUtil::Trim(connectionString);
    if (s.rfind(kDataSource, 0) == 0) {
        s.erase(0, std::char_traits<char>::length(kDataSource));
        if (!s.empty() && s.back() == ';') s.pop_back();
    }
    return s;
}

bool TdmLottery::Open(const std::string& connectionString) {
    return Open(connectionString, DrawDbPassword());
}

bool TdmLottery::Open(const std::string& connectionString, const std::string& password) {
    const std::string file = DataSource(connectionString);
    if (file.empty()) throw EFileError("no draw database is named");
    // The old connection and its datasets are closed after the name check: an empty name leaves
    // them open, while a later failure leaves the module without a database.
    conShare.Close();
    qryPrivate.Close();
    dstPrivate.Close();
    qryPublic.Close();
    dstPublic.Close();
    qryIssue.Close();
    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    // A bare file name has no parent folder to create. The error code is not tested, so a folder
    // that could not be made shows up when the file is opened.
    if (!parent.empty()) fs::create_directories(parent, ec);

    TSqliteOptions o;
    o.key = password;
    // SQLCipher can read a file only with the page size it was written with, so changing this
    // value locks out existing databases.
    o.cipherPageSize = 4096;
    o.cacheSize = 4000;
    auto db = std::make_unique<TSqliteDb>(file, TSqliteOpen::ReadWriteCreate, o);
    {
        // Schema, added column and index are committed together. The block ends the transaction
        // object before db is moved into conShare.
        TSqliteTransaction tr(*db);
        db->Exec(Schema());
        // A table from before the data-version column gets it here.
        if (!HasColumn(*db, "FL_Issue", "since"))
            db->Exec("ALTER TABLE FL_Issue ADD since INTEGER");
        // The index has to come after the column check, since it would fail on an older table that
        // still lacks the column.
        db->Exec("CREATE INDEX IF NOT EXISTS index_since ON FL_Issue (since)");
        tr.Commit();
    }
    conShare.db_ = std::move(db);
    conShare.connectionString_ = connectionString;
    return true;
}

TdmLottery& DmLottery() {
    if (!App().dmLottery) throw EFileError("the draw database is not open");
    return *App().dmLottery;
}

std::string GetAdoConnectionString(const std::string& name) {
    return kDataSource + TShareFunc::GetAbsolutePath("data/" + name + ".db") + ";";
}

bool UpdateQrData(const std::string& fileName) {
    std::error_code ec;
    if (fileName.empty() || !fs::is_regular_file(fileName, ec)) return false;
    std::string text;
    try {
        text = TShareFunc::ReadFromTextFile(fileName);
    } catch (const EEngineError&) {
        return false;
    }
    // This call is outside the try block, so a missing module raises EFileError, while a missing
    // or unreadable file just gives false.
    return DmLottery().RunUpdateScript(TdmAdoBase::SplitScriptText(text));
}

bool UpdateQrDataText(const std::string& text) {
    return DmLottery().RunUpdateScript(TdmAdoBase::SplitScriptText(text));
}

} // namespace numsieve
