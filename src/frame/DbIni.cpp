/*
 * Keeps INI-like settings as rows of one encrypted SQLite table. TDbIni picks the file, opens it
 * and owns the connection; each TDBIniFile is a view on the rows of one Name and borrows that
 * connection. Views on one store share its mutex, which every read and write takes before touching
 * the database. A store without a connection answers reads with defaults or nothing, while writes
 * raise an error.
 */
#include "frame/DbIni.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/ShareFunc.h"
#include "core/SqliteDb.h"
#include "frame/NamedLock.h"
#include "frame/ZvFunc.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

// The store key the program carries; the shipped stores are encrypted with it.
constexpr const char* kDefaultStoreKey = "q7Vt#2mZ!pK9x@Lr4wN8$dGh6^bJ3&fYs5*cTe";

// Run on each writable open, and without effect when the table and index exist. The unique index
// allows one row per Name, Section and Ident, which the lookup in WriteString relies on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS Ini (ID INTEGER PRIMARY KEY, Ident TEXT, Name TEXT, "
    "Section TEXT, Time INTEGER, Value TEXT);"
    "CREATE UNIQUE INDEX IF NOT EXISTS \"key\" ON Ini (Name, Section, Ident);";

std::string FilePart(const std::string& file) {
    return fs::path(file).filename().string();
}

bool Exists(const std::string& file) {
    // With an error code, a path that cannot be examined counts as missing and does not throw.
    std::error_code ec;
    return fs::exists(file, ec);
}

} // namespace

std::string StoreKey() {
    // Uses the settings already loaded; before they are, the file is opened directly, so a store
    // can be opened early in startup.
    if (App().SysIniFile)
        return App().SysIniFile->ReadString(kStoreKeySection, kStoreKeyIdent, kDefaultStoreKey);
    TExtIniFile settings(TShareFunc::GetAbsolutePath("numsieve.ini"));
    return settings.ReadString(kStoreKeySection, kStoreKeyIdent, kDefaultStoreKey);
}

std::string StorePassword(const std::string& key) {
    return Sha1(key).substr(0, 30);
}

std::string TDbIni::GetNewDbFile(const std::string& file) {
    std::string part = FilePart(file);
    std::transform(part.begin(), part.end(), part.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string v1 = file + ".v1";
    // The name is compared in lower case, so "ZVPRT.CFG" also gives its .v1 file, even when only
    // the plain file exists.
    if (part == "zvprt.cfg" || Exists(v1)) return v1;
    // Older page-encryption files are never met here, so F itself is opened when it exists.
    return Exists(file) ? file : v1;
}

TDbIni::TDbIni(const std::string& file, TIfMissing ifMissing, const std::string& key) {
    const std::string password = StorePassword(key);
    if (ifMissing == TIfMissing::Absent) {
        std::string chosen = GetNewDbFile(file);
        // With no file, db_ stays null and opened_ empty, which is how Available and FileName
        // report an absent store.
        if (Exists(chosen)) Open(chosen, false, password);
        return;
    }
    std::string chosen = GetNewDbFile(file);
    // An existing .v1 file is the final choice, so no lock is needed to decide.
    if (chosen == file + ".v1" && Exists(chosen)) {
        Open(chosen, true, password);
        return;
    }
    // Deciding and creating happen under the store's lock, so that two processes starting
    // together make one file.
    TNamedLock lock("ZV_DB_" + FilePart(file));
    // The choice is made again under the lock, because another process may have created the file
    // since the first look.
    Open(GetNewDbFile(file), true, password);
}

TDbIni::~TDbIni() = default;

void TDbIni::Open(const std::string& file, bool create, const std::string& password) {
    TSqliteOptions o;
    o.key = password;
    o.cipherPageSize = 4096;
    o.cacheSize = 10000;
    // Waits up to 15 seconds for a lock held by another connection before a statement fails.
    o.busyTimeoutMs = 15000;
    auto db = std::make_unique<TSqliteDb>(
        file, create ? TSqliteOpen::ReadWriteCreate : TSqliteOpen::ReadOnly, o);
    // Only a writable open may create the table. A read-only file without it is closed again on
    // return, as db is still a local.
    if (create)
        db->Exec(kSchema);
    else if (!db->TableExists("Ini"))
        return; // an empty shipped store: every read gives the default
    // Handed over last, so a non-null db_ means that the Ini table is there.
    db_ = std::move(db);
    opened_ = file;
}

std::unique_ptr<TDBIniFile> TDbIni::CreateIniFile(const std::string& name) {
    // The folder is cut off, so "a/x.ini" and "b/x.ini" in one store are views on the same rows.
    return std::make_unique<TDBIniFile>(*this, FilePart(name));
}

// Call it with the store's mutex held, since it reads db_ and returns a reference to the shared
// connection.
TSqliteDb& TDBIniFile::Writable() {
    if (!store_.db_) throw EFileError("the store \"" + name_ + "\" is not available for writing");
    return *store_.db_;
}

std::string TDBIniFile::ReadString(const std::string& section, const std::string& ident,
                                   const std::string& def) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    if (!store_.db_) return def;
    TSqliteStmt q = store_.db_->Prepare(
        "SELECT Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
    q.Bind(1, name_).Bind(2, section).Bind(3, ident);
    // def stands in only for a missing row; a stored empty value comes back as empty.
    return q.Step() ? q.Text(0) : def;
}

void TDBIniFile::WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    TSqliteDb& db = Writable();
    // Looking and writing in one immediate transaction: another process waits for it rather
    // than writing in between.
    TSqliteTransaction tx(db);
    TSqliteStmt find =
        db.Prepare("SELECT ID, Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
    find.Bind(1, name_).Bind(2, section).Bind(3, ident);
    if (find.Step()) {
        // Leaves without Commit, which loses nothing because nothing was changed.
        if (find.Text(1) == value) return; // equal: nothing written
        // Updating by ID keeps the row's ID and Time, so the key stays at its place in the lists
        // ordered by ID.
        TSqliteStmt upd = db.Prepare("UPDATE Ini SET Value = ?1 WHERE ID = ?2");
        upd.Bind(1, value).Bind(2, find.Int64(0));
        upd.Run();
    } else {
        TSqliteStmt ins = db.Prepare(
            "INSERT INTO Ini (Ident, Name, Section, Time, Value) VALUES (?1, ?2, ?3, ?4, ?5)");
        ins.Bind(1, ident).Bind(2, name_).Bind(3, section);
        ins.Bind(4, static_cast<std::int64_t>(std::time(nullptr))).Bind(5, value);
        ins.Run();
    }
    // An exception from either Run skips this line, so a failed write is not committed.
    tx.Commit();
}

void TDBIniFile::ReadSection(const std::string& section, std::vector<std::string>& idents) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    if (!store_.db_) return;
    // New rows normally get the highest ID, so the idents come in the order they were first
    // written.
    TSqliteStmt q =
        store_.db_->Prepare("SELECT Ident FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY ID");
    q.Bind(1, name_).Bind(2, section);
    while (q.Step()) idents.push_back(q.Text(0));
}

void TDBIniFile::ReadSections(std::vector<std::string>& sections) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    if (!store_.db_) return;
    // Each section is listed once, placed by its oldest remaining row.
    TSqliteStmt q = store_.db_->Prepare(
        "SELECT Section FROM Ini WHERE Name = ?1 GROUP BY Section ORDER BY MIN(ID)");
    q.Bind(1, name_);
    while (q.Step()) sections.push_back(q.Text(0));
}

void TDBIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    if (!store_.db_) return;
    TSqliteStmt q = store_.db_->Prepare(
        "SELECT Ident, Value FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY ID");
    q.Bind(1, name_).Bind(2, section);
    while (q.Step()) lines.push_back(q.Text(0) + "=" + q.Text(1));
}

void TDBIniFile::EraseSection(const std::string& section) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    // Limited to this view's Name, so a section of the same name in another view stays. Deleting
    // nothing is not an error, but a store without a connection raises one here.
    TSqliteStmt q = Writable().Prepare("DELETE FROM Ini WHERE Name = ?1 AND Section = ?2");
    q.Bind(1, name_).Bind(2, section);
    q.Run();
}

void TDBIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    std::lock_guard<std::mutex> lock(store_.mutex_);
    // One statement is atomic by itself in SQLite, so no explicit transaction is opened, unlike
    // the look and write in WriteString.
    TSqliteStmt q =
        Writable().Prepare("DELETE FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
    q.Bind(1, name_).Bind(2, section).Bind(3, ident);
    q.Run();
}

} // namespace numsieve
