#pragma once
// A small owning wrapper over one SQLite (SQLCipher) connection and its prepared statements.
// Every value reaches SQL as a bound parameter; errors become EFileError naming the file and
// SQLite's message (never the key).
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace numsieve {

enum class TSqliteOpen { ReadOnly, ReadWrite, ReadWriteCreate };
enum class TSqliteType { Integer, Real, Text, Blob, Null };

struct TSqliteOptions {
    // SQLCipher passphrase; empty opens a plain database.
    std::string key;
    // Page size of an encrypted database (0: the library's default).
    int cipherPageSize = 0;
    // Page cache in pages (0: the library's default).
    int cacheSize = 0;
    // How long a statement waits for another connection's lock before it fails.
    int busyTimeoutMs = 10000;
};

class TSqliteStmt {
public:
    TSqliteStmt(TSqliteStmt&& other) noexcept;
    TSqliteStmt& operator=(TSqliteStmt&& other) noexcept;
    TSqliteStmt(const TSqliteStmt&) = delete;
    TSqliteStmt& operator=(const TSqliteStmt&) = delete;
    ~TSqliteStmt();

    // Parameters are numbered from 1 (?1, ?2 ...) or named (":name").
    TSqliteStmt& Bind(int index, const std::string& text);
    TSqliteStmt& Bind(int index, const char* text);
    TSqliteStmt& Bind(int index, std::int64_t value);
    TSqliteStmt& Bind(int index, int value) {
        return Bind(index, static_cast<std::int64_t>(value));
    }
    TSqliteStmt& Bind(int index, double value);
    TSqliteStmt& BindBlob(int index, const std::string& bytes);
    TSqliteStmt& BindNull(int index);
    template <class T> TSqliteStmt& Bind(const char* name, const T& value) {
        return Bind(ParamIndex(name), value);
    }
    int ParamIndex(const char* name) const;

    // Runs to the next row: true while a row is there, false when done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Ready to run again with new bindings.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int col) const;
    // The stored type of the value in the current row.
    TSqliteType ColumnType(int col) const;
    // The column's index by name (case-insensitive); raises EFileError when there is none.
    int Column(const std::string& name) const;
    bool IsNull(int col) const;
    std::string Text(int col) const;
    std::int64_t Int64(int col) const;
    double Double(int col) const;
    std::string Text(const std::string& name) const { return Text(Column(name)); }
    std::int64_t Int64(const std::string& name) const { return Int64(Column(name)); }
    double Double(const std::string& name) const { return Double(Column(name)); }
    bool IsNull(const std::string& name) const { return IsNull(Column(name)); }

private:
    friend class TSqliteDb;
    TSqliteStmt(sqlite3* db, sqlite3_stmt* stmt, const std::string* file)
        : db_(db), stmt_(stmt), file_(file) {}
    void Check(int rc, const char* what) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const std::string* file_ = nullptr;
};

class TSqliteDb {
public:
    // Opens the file; with a key, checks at once that the key opens it. Raises EFileError.
    TSqliteDb(const std::string& file, TSqliteOpen mode, const TSqliteOptions& options = {});
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    // Runs statements without parameters (schema, pragmas, transactions).
    void Exec(const std::string& sql);
    TSqliteStmt Prepare(const std::string& sql);
    // As Prepare, but raises EFileError when anything but blanks follows the first statement.
    TSqliteStmt PrepareOne(const std::string& sql);
    bool TableExists(const std::string& table);
    std::int64_t LastInsertRowId() const;
    // Rows changed by the last statement.
    int Changes() const;
    // True while a transaction is open on the connection.
    bool InTransaction() const;

    const std::string& FileName() const { return file_; }
    sqlite3* Handle() const { return db_; }

private:
    std::string file_;
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on creation; rolls back unless Commit() was called. Inside a transaction
// that is already open it joins that one: it neither begins, commits nor rolls back.
class TSqliteTransaction {
public:
    explicit TSqliteTransaction(TSqliteDb& db);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
    void Commit();

private:
    TSqliteDb& db_;
    bool own_ = false;
    bool done_ = false;
};

} // namespace numsieve
