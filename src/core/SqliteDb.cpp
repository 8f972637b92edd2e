/*
 * Opens a SQLite connection, prepares statements on it and turns failing result codes into
 * EFileError. Statements come from TSqliteDb and go through binding, stepping and column reading,
 * with Reset before the next round. Each statement borrows the connection handle and a pointer to
 * the file name inside its TSqliteDb, so it must not be used once that object is gone. A
 * transaction guard holds a reference to the same connection and relies on its autocommit state to
 * tell whether it is nested.
 */
#include "core/SqliteDb.h"

#include "core/Errors.h"

// Must come before sqlite3.h, because SQLCipher's header declares sqlite3_key only when this is
// defined.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>
#include <strings.h>

namespace numsieve {
namespace {

// The connection's message describes its latest call, so raise right after the failure with no
// other SQLite call in between. Without a connection the text comes from rc alone.
[[noreturn]] void Raise(sqlite3* db, const std::string& file, const char* what, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw EFileError(std::string(what) + " \"" + file + "\": " + msg);
}

} // namespace

// The source is left with a null statement, and finalizing null does nothing, so its destructor
// cannot free the statement twice.
TSqliteStmt::TSqliteStmt(TSqliteStmt&& o) noexcept : db_(o.db_), stmt_(o.stmt_), file_(o.file_) {
    o.stmt_ = nullptr;
}

TSqliteStmt& TSqliteStmt::operator=(TSqliteStmt&& o) noexcept {
    // Without this test a self-move would finalize the very statement it is about to keep.
    if (this != &o) {
        sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        file_ = o.file_;
        o.stmt_ = nullptr;
    }
    return *this;
}

TSqliteStmt::~TSqliteStmt() {
    sqlite3_finalize(stmt_);
}

void TSqliteStmt::Check(int rc, const char* what) const {
    if (rc != SQLITE_OK) Raise(db_, *file_, what, rc);
}

TSqliteStmt& TSqliteStmt::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the text may be a temporary, such as the
    // one built by the const char* overload.
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "cannot bind a value for");
    return *this;
}

// The text must not be null; BindNull is the way to store NULL.
TSqliteStmt& TSqliteStmt::Bind(int index, const char* text) {
    return Bind(index, std::string(text));
}

TSqliteStmt& TSqliteStmt::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value), "cannot bind a value for");
    return *this;
}

TSqliteStmt& TSqliteStmt::Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value), "cannot bind a value for");
    return *this;
}

TSqliteStmt& TSqliteStmt::BindBlob(int index, const std::string& bytes) {
    // An empty string still has a non-null data pointer, so it is stored as a blob of length zero
    // and not as NULL.
    Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT),
          "cannot bind a value for");
    return *this;
}

TSqliteStmt& TSqliteStmt::BindNull(int index) {
    Check(sqlite3_bind_null(stmt_, index), "cannot bind a value for");
    return *this;
}

int TSqliteStmt::ParamIndex(const char* name) const {
    // SQLite expects the prefix as part of the name (":id", not "id") and answers 0 for an unknown
    // one, since real indexes start at 1.
    int i = sqlite3_bind_parameter_index(stmt_, name);
    if (i == 0) throw EFileError(std::string("no parameter ") + name + " for \"" + *file_ + "\"");
    return i;
}

bool TSqliteStmt::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Raise(db_, *file_, "cannot access", rc);
}

void TSqliteStmt::Run() {
    while (Step()) {
    }
}

void TSqliteStmt::Reset() {
    // The result is ignored because sqlite3_reset only repeats the error of the last step, which
    // Step has already raised.
    sqlite3_reset(stmt_);
    // A reset alone keeps the old values; after this, a parameter that is not bound again is NULL.
    sqlite3_clear_bindings(stmt_);
}

int TSqliteStmt::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string TSqliteStmt::ColumnName(int col) const {
    const char* n = sqlite3_column_name(stmt_, col);
    return n ? n : "";
}

// Ask for the type before reading the column as another type: once SQLite has converted the value,
// the reported type is undefined.
TSqliteType TSqliteStmt::ColumnType(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
        return TSqliteType::Integer;
    case SQLITE_FLOAT:
        return TSqliteType::Real;
    case SQLITE_TEXT:
        return TSqliteType::Text;
    case SQLITE_BLOB:
        return TSqliteType::Blob;
    default:
        return TSqliteType::Null;
    }
}

// Searches the columns on each call, and the first match wins when names repeat. In a long row
// loop, look the index up once and use the index overloads.
int TSqliteStmt::Column(const std::string& name) const {
    int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i)
        if (strcasecmp(sqlite3_column_name(stmt_, i), name.c_str()) == 0) return i;
    throw EFileError("no column " + name + " in a query of \"" + *file_ + "\"");
}

bool TSqliteStmt::IsNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

std::string TSqliteStmt::Text(int col) const {
    // The text must be fetched before its length: this call may convert the value to UTF-8, and
    // the byte count then refers to the converted form. NULL gives an empty string.
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

std::int64_t TSqliteStmt::Int64(int col) const {
    return sqlite3_column_int64(stmt_, col);
}

double TSqliteStmt::Double(int col) const {
    return sqlite3_column_double(stmt_, col);
}

TSqliteDb::TSqliteDb(const std::string& file, TSqliteOpen mode, const TSqliteOptions& options)
    : file_(file) {
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case TSqliteOpen::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case TSqliteOpen::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case TSqliteOpen::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // A failed open can still leave a handle in db_, which supplies the error message and has to
    // be closed.
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    // A constructor that throws never reaches its destructor, so the catch block must close the
    // connection itself.
    try {
        if (rc != SQLITE_OK) Raise(db_, file_, "cannot open", rc);
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        if (!options.key.empty()) {
            // The key has to be set before anything reads the file, and the page size after the
            // key but before the first read. A wrong key is not noticed here, only by the schema
            // query below.
            rc = sqlite3_key(db_, options.key.data(), static_cast<int>(options.key.size()));
            if (rc != SQLITE_OK) Raise(db_, file_, "cannot open", rc);
            if (options.cipherPageSize > 0)
                Exec("PRAGMA cipher_page_size = " + std::to_string(options.cipherPageSize));
        }
        if (options.cacheSize > 0) Exec("PRAGMA cache_size = " + std::to_string(options.cacheSize));
        // Reading the schema proves the key (or that the file is a database at all).
        Exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

TSqliteDb::~TSqliteDb() {
    // With statements still unfinalized, close_v2 postpones the real close until the last of them
    // is finalized.
    sqlite3_close_v2(db_);
}

void TSqliteDb::Exec(const std::string& sql) {
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Raise(db_, file_, "cannot access", rc);
}

TSqliteStmt TSqliteDb::Prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Raise(db_, file_, "cannot access", rc);
    return TSqliteStmt(db_, stmt, &file_);
}

// SQLite compiles just the first statement and points tail behind it. "SELECT 1; " passes, while
// "SELECT 1; SELECT 2" is refused, and so is a trailing comment, as its characters are above 0x20.
TSqliteStmt TSqliteDb::PrepareOne(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) Raise(db_, file_, "cannot access", rc);
    // Wrapped before the checks below, so that a throw finalizes the statement.
    TSqliteStmt result(db_, stmt, &file_);
    const char* end = sql.c_str() + sql.size();
    for (const char* p = tail; p && p < end; ++p)
        if (static_cast<unsigned char>(*p) > 0x20)
            throw EFileError("more than one statement for \"" + file_ + "\"");
    // Blank or comment-only SQL compiles without an error but yields no statement.
    if (!stmt) throw EFileError("no statement for \"" + file_ + "\"");
    return result;
}

bool TSqliteDb::TableExists(const std::string& table) {
    TSqliteStmt q = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q.Bind(1, table);
    return q.Step();
}

std::int64_t TSqliteDb::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int TSqliteDb::Changes() const {
    return sqlite3_changes(db_);
}

bool TSqliteDb::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

// IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
// through the work. own_ is set only after BEGIN has succeeded.
TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : db_(db) {
    if (db_.InTransaction()) return;
    db_.Exec("BEGIN IMMEDIATE");
    own_ = true;
}

// Calls sqlite3_exec directly because Exec can throw, and an exception leaving a destructor ends
// the program.
TSqliteTransaction::~TSqliteTransaction() {
    // The engine may have rolled back on its own after a severe error.
    if (own_ && !done_ && db_.InTransaction())
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::Commit() {
    // If COMMIT throws, done_ stays false and the destructor still rolls back. A joined
    // transaction leaves the commit to its outer owner, and a second call does nothing.
    if (own_ && !done_) db_.Exec("COMMIT");
    done_ = true;
}

} // namespace numsieve
