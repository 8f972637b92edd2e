#pragma once
// The data module over the draw database: one shared connection, the shared query objects and
// the generic operations every caller runs its statements through. Every value reaches SQL as a
// bound parameter; no value is ever pasted into a statement's text.
#include "core/SqliteDb.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace numsieve {

// One value of a row or of a parameter.
struct TDbValue {
    enum class TKind { Null, Integer, Real, Text };
    TKind Kind = TKind::Null;
    std::int64_t I = 0;
    double D = 0;
    std::string S;

    TDbValue() = default;
    TDbValue(int v) : Kind(TKind::Integer), I(v) {}
    TDbValue(std::int64_t v) : Kind(TKind::Integer), I(v) {}
    TDbValue(double v) : Kind(TKind::Real), D(v) {}
    TDbValue(std::string v) : Kind(TKind::Text), S(std::move(v)) {}
    TDbValue(const char* v) : Kind(TKind::Text), S(v) {}

    bool IsNull() const { return Kind == TKind::Null; }
    // Null gives "", numbers their decimal text.
    std::string AsString() const;
    // Null gives def; a text is read as a number when it holds one, else def.
    std::int64_t AsInt64(std::int64_t def = 0) const;
    double AsDouble(double def = 0) const;
    bool operator==(const TDbValue& o) const;
};

// A parameter: a name with its marker (":issue"), or an empty name for the next position.
struct TDbParam {
    std::string Name;
    TDbValue Value;
    TDbParam(std::string name, TDbValue value) : Name(std::move(name)), Value(std::move(value)) {}
};
using TDbParams = std::vector<TDbParam>;

// Binds the parameters to a prepared statement; raises EFileError for an unknown name.
void BindParams(TSqliteStmt& stmt, const TDbParams& params);

class TdmAdoBase;

// A query whose rows are read in full when it opens and kept until it is closed or opened
// again, with a cursor for callers that walk it.
class TDbQuery {
public:
    explicit TDbQuery(TdmAdoBase& module) : module_(module) {}
    TDbQuery(const TDbQuery&) = delete;
    TDbQuery& operator=(const TDbQuery&) = delete;

    std::string SQL;
    TDbParams Params;

    // Runs SQL with Params; raises EFileError (the query stays closed).
    void Open();
    void Open(const std::string& sql, const TDbParams& params = {});
    void Close();
    bool Active() const { return active_; }

    std::size_t RecordCount() const { return rows_.size(); }
    bool IsEmpty() const { return rows_.empty(); }
    int FieldCount() const { return static_cast<int>(names_.size()); }
    const std::string& FieldName(int col) const { return names_.at(col); }
    // The column's index by name, without regard to case; -1 when there is none.
    int FindField(const std::string& name) const;
    // As FindField, but raises EFileError when there is none.
    int FieldIndex(const std::string& name) const;
    const TDbValue& Value(std::size_t row, int col) const { return rows_.at(row).at(col); }
    const TDbValue& Value(std::size_t row, const std::string& name) const {
        return Value(row, FieldIndex(name));
    }

    void First() { recNo_ = 0; }
    void Next() {
        if (recNo_ < rows_.size()) ++recNo_;
    }
    bool Eof() const { return recNo_ >= rows_.size(); }
    std::size_t RecNo() const { return recNo_; }
    void MoveTo(std::size_t row) { recNo_ = row < rows_.size() ? row : rows_.size(); }
    // The field of the current row.
    const TDbValue& FieldByName(const std::string& name) const { return Value(recNo_, name); }

private:
    TdmAdoBase& module_;
    bool active_ = false;
    std::vector<std::string> names_;
    std::vector<std::vector<TDbValue>> rows_;
    std::size_t recNo_ = 0;
};

// The shared connection of the draw database.
class TDbConnection {
public:
    bool Connected() const { return db_ != nullptr; }
    // Raises EFileError when not connected.
    TSqliteDb& Db();
    void Close() { db_.reset(); }
    const std::string& ConnectionString() const { return connectionString_; }

private:
    friend class TdmLottery;
    std::unique_ptr<TSqliteDb> db_;
    std::string connectionString_;
};

class TdmAdoBase {
public:
    TdmAdoBase();
    virtual ~TdmAdoBase();
    TdmAdoBase(const TdmAdoBase&) = delete;
    TdmAdoBase& operator=(const TdmAdoBase&) = delete;

    TDbConnection conShare;
    TDbQuery qryPrivate{*this};
    TDbQuery dstPrivate{*this};
    TDbQuery qryPublic{*this};
    TDbQuery dstPublic{*this};

    // Runs one statement; false for an empty text, a failure (swallowed) or a second statement.
    bool ExecuteUpdate(const std::string& sql, const TDbParams& params = {});
    // Runs the lines, trimmed, that begin with a Latin letter, in one transaction; a failing
    // line is skipped. The number of lines that ran.
    int ExecuteUpdate(const std::vector<std::string>& lines);
    // Runs the update-script lines of the file that pass the script check; 0 when the file
    // does not exist.
    int ExecuteUpdateBySqlFile(const std::string& fileName);

    // The first field of the first row (qryPrivate unless a query is given); the integer 0 when
    // there is no row. Query errors raise EFileError.
    TDbValue GetFirstVal(const std::string& sql, const TDbParams& params = {},
                         TDbQuery* query = nullptr);
    // The same converted; def when there is no row or the value is null.
    std::int64_t GetFirstValInt64(const std::string& sql, const TDbParams& params,
                                  TDbQuery* query = nullptr, std::int64_t def = 0);
    double GetFirstValDbl(const std::string& sql, const TDbParams& params,
                          TDbQuery* query = nullptr, double def = 0);
    std::string GetFirstValStr(const std::string& sql, const TDbParams& params,
                               const std::string& def, TDbQuery* query = nullptr);
    // The first column of every row, in query order, joined by separator (none after the last).
    std::string GetSomeValStr(const std::string& sql, const TDbParams& params,
                              const std::string& separator, TDbQuery* query = nullptr,
                              bool trim = false);
    // Empties one of the database's own tables; false for any other name.
    bool ClearTable(const std::string& tableName);

    // Called about every 40 ms during long statement lists, so the window stays responsive.
    std::function<void()> OnPump;

    // Runs draw-update script lines: each is prepared by PrepareScriptLine and runs only when
    // it passes the script check; one transaction for all. Returns the result of the last line
    // run (false when none ran); count gets the number of lines that ran without error.
    bool RunUpdateScript(const std::vector<std::string>& lines, int* count = nullptr);
    // The line trimmed, with its first "flid" outside string literals (any case) replaced by
    // "LotIssue".
    static std::string PrepareScriptLine(const std::string& line);
    // The lines of a script text (CR LF or LF line breaks).
    static std::vector<std::string> SplitScriptText(const std::string& text);
    // The three tables that update scripts may change.
    static bool IsScriptTable(const std::string& table);

protected:
    void Pump();

private:
    // Compiles one script line under the script check; an empty result when it is refused.
    std::unique_ptr<TSqliteStmt> CompileScriptLine(const std::string& line);
    std::chrono::steady_clock::time_point lastPump_{};
};

} // namespace numsieve
