/*
 * Runs SQL against the one shared draw database and hands results back as TDbValue rows.
 * Parameters go in through BindParams, and TDbQuery::Open copies the whole result into memory, so
 * its statement ends with the call. The GetFirstVal family and GetSomeValStr work on qryPrivate
 * unless the caller passes a query, and replace the rows that query held. Statement lists run in
 * one transaction where a failing line is dropped; script lines also go through PrepareScriptLine
 * and CompileScriptLine, which limit them by verb, table and function. conShare has to be
 * connected first, since Db() throws otherwise.
 */
#include "core/LotAdoDM.h"

#include "core/Errors.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"

// Has to stand before sqlite3.h, because a macro only affects header text that is read after it.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace numsieve {
namespace {

bool EqualNoCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The database's own tables, the only ones ClearTable empties.
constexpr std::array<const char*, 7> kKnownTables = {
    "FL_Issue",  "FL_KJStat",    "FL_MediaCommend", "tmp_ShotQueryResult",
    "FL_Player", "FT_MatchInfo", "_KjResult"};

// These are also the only tables a script line may read, so a subselect over FL_Player is refused
// just like a write to it.
constexpr std::array<const char*, 3> kScriptTables = {"FL_Issue", "FL_KJStat", "FL_MediaCommend"};

// Functions a script line may call: pure value functions, nothing that touches files,
// extensions or the schema.
constexpr std::array<const char*, 24> kScriptFunctions = {
    "abs",   "coalesce", "ifnull", "nullif",   "length",    "lower",    "upper", "ltrim",
    "rtrim", "trim",     "substr", "replace",  "round",     "max",      "min",   "typeof",
    "instr", "date",     "time",   "datetime", "julianday", "strftime", "quote", "hex"};

// Ignores case, as SQL does for function names. LIKE reaches the authorizer as the function
// "like", which is not listed, so a script line using it is refused; the same goes for count and
// sum.
bool IsScriptFunction(const char* name) {
    if (!name) return false;
    for (const char* f : kScriptFunctions)
        if (strcasecmp(name, f) == 0) return true;
    return false;
}

// An attached or temporary database goes by another name, so a table in it fails here even when
// its own name is on the list.
bool IsMain(const char* db) {
    return db && strcasecmp(db, "main") == 0;
}

// Denies everything an update line has no business doing: other tables, other databases,
// schema changes, pragmas, attaching files, transactions, unknown functions.
int ScriptAuthorizer(void*, int action, const char* a1, const char* a2, const char* db,
                     const char*) {
    // SQLite calls this while it compiles a statement, once for each action the statement needs.
    // For the table actions a1 is the table; for SQLITE_FUNCTION a1 is null and the function name
    // is in a2.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_DELETE:
    case SQLITE_UPDATE:
    case SQLITE_READ:
        return IsMain(db) && a1 && TdmAdoBase::IsScriptTable(a1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return IsScriptFunction(a2) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// The first word of a line (letters only), upper-cased, and where the rest begins.
std::string Word(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && static_cast<unsigned char>(s[pos]) <= 0x20) ++pos;
    std::string w;
    while (pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos])))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[pos++])));
    return w;
}

// INSERT INTO, UPDATE or DELETE FROM; which tables is the authorizer's job.
bool HasScriptVerb(const std::string& line) {
    // pos carries over from the first word to the second, so DELETE FROM takes two calls. INSERT
    // OR REPLACE INTO is refused because its second word is OR.
    std::size_t pos = 0;
    const std::string first = Word(line, pos);
    if (first == "UPDATE") return true;
    if (first == "INSERT") return Word(line, pos) == "INTO";
    if (first == "DELETE") return Word(line, pos) == "FROM";
    return false;
}

// Copies the row the statement stands on, so the values outlive the next Step. Blobs are stored as
// Text, since TDbValue has no kind for them.
std::vector<TDbValue> ReadRow(const TSqliteStmt& q, int n) {
    std::vector<TDbValue> row;
    row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        switch (q.ColumnType(i)) {
        case TSqliteType::Integer:
            row.emplace_back(q.Int64(i));
            break;
        case TSqliteType::Real:
            row.emplace_back(q.Double(i));
            break;
        case TSqliteType::Text:
        case TSqliteType::Blob:
            row.emplace_back(q.Text(i));
            break;
        case TSqliteType::Null:
            row.emplace_back();
            break;
        }
    }
    return row;
}

} // namespace

// --- TDbValue

std::string TDbValue::AsString() const {
    switch (Kind) {
    case TKind::Null:
        return {};
    case TKind::Integer:
        return std::to_string(I);
    case TKind::Real: {
        char buf[40];
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. A whole value
        // loses its point, so 15.0 becomes 15.
        std::snprintf(buf, sizeof buf, "%.15g", D);
        return buf;
    }
    case TKind::Text:
        return S;
    }
    return {};
}

std::int64_t TDbValue::AsInt64(std::int64_t def) const {
    switch (Kind) {
    case TKind::Null:
        return def;
    case TKind::Integer:
        return I;
    case TKind::Real:
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(D);
    case TKind::Text: {
        std::string t = StrUtil::Trim(S);
        if (t.empty()) return def;
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // The number must use up the whole trimmed text: " 12 " gives 12, while "12.5" and "12a"
        // give def.
        return end && *end == 0 ? v : def;
    }
    }
    return def;
}

double TDbValue::AsDouble(double def) const {
    switch (Kind) {
    case TKind::Null:
        return def;
    case TKind::Integer:
        return static_cast<double>(I);
    case TKind::Real:
        return D;
    case TKind::Text: {
        std::string t = StrUtil::Trim(S);
        if (t.empty()) return def;
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        return end && *end == 0 ? v : def;
    }
    }
    return def;
}

bool TDbValue::operator==(const TDbValue& o) const {
    // Kinds are not converted, so Integer 1 differs from Real 1.0. Two Nulls are equal here,
    // unlike NULL = NULL in SQL.
    if (Kind != o.Kind) return false;
    switch (Kind) {
    case TKind::Null:
        return true;
    case TKind::Integer:
        return I == o.I;
    case TKind::Real:
        return D == o.D;
    case TKind::Text:
        return S == o.S;
    }
    return false;
}

void BindParams(TSqliteStmt& stmt, const TDbParams& params) {
    int position = 0;
    for (const TDbParam& p : params) {
        // Nameless parameters count from 1 by themselves and take no notice of named ones. A
        // statement that mixes both therefore needs its nameless markers first, as in "a = ? AND b
        // = :x".
        const int index = p.Name.empty() ? ++position : stmt.ParamIndex(p.Name.c_str());
        switch (p.Value.Kind) {
        case TDbValue::TKind::Null:
            stmt.BindNull(index);
            break;
        case TDbValue::TKind::Integer:
            stmt.Bind(index, p.Value.I);
            break;
        case TDbValue::TKind::Real:
            stmt.Bind(index, p.Value.D);
            break;
        case TDbValue::TKind::Text:
            stmt.Bind(index, p.Value.S);
            break;
        }
    }
}

// --- TDbQuery

void TDbQuery::Open() {
    // Closing first means that an exception from any step below leaves the query closed and empty,
    // not showing the previous rows.
    Close();
    TSqliteStmt q = module_.conShare.Db().PrepareOne(SQL);
    BindParams(q, Params);
    const int n = q.ColumnCount();
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(q.ColumnName(i));
    std::vector<std::vector<TDbValue>> rows;
    while (q.Step()) rows.push_back(ReadRow(q, n));
    // Names and rows are collected in locals and moved in only after the last Step succeeded, so a
    // failure halfway never leaves a partial result.
    names_ = std::move(names);
    rows_ = std::move(rows);
    recNo_ = 0;
    active_ = true;
}

void TDbQuery::Open(const std::string& sql, const TDbParams& params) {
    // Both are kept in the query, so a later Open() without arguments runs the same statement
    // again.
    SQL = sql;
    Params = params;
    Open();
}

void TDbQuery::Close() {
    active_ = false;
    names_.clear();
    rows_.clear();
    recNo_ = 0;
}

int TDbQuery::FindField(const std::string& name) const {
    // Searches from the left, so when a join yields two columns of one name the first one is
    // found; the other is reachable by index only.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (strcasecmp(names_[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

int TDbQuery::FieldIndex(const std::string& name) const {
    int i = FindField(name);
    if (i < 0) throw EFileError("no field " + name + " in the query");
    return i;
}

// --- TDbConnection

TSqliteDb& TDbConnection::Db() {
    if (!db_) throw EFileError("the draw database is not open");
    return *db_;
}

// --- TdmAdoBase

TdmAdoBase::TdmAdoBase() = default;

TdmAdoBase::~TdmAdoBase() {
    // The query members hold copied rows, not live statements, so the connection can be closed
    // before they are destroyed.
    if (conShare.Connected()) conShare.Close();
}

void TdmAdoBase::Pump() {
    if (!OnPump) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ >= std::chrono::milliseconds(40)) {
        // The time is stored before the callback runs, so a Pump reached from inside OnPump does
        // not call it again straight away.
        lastPump_ = now;
        OnPump();
    }
}

bool TdmAdoBase::ExecuteUpdate(const std::string& sql, const TDbParams& params) {
    if (StrUtil::TrimView(sql).empty()) return false;
    try {
        TSqliteStmt q = conShare.Db().PrepareOne(sql);
        BindParams(q, params);
        q.Run();
        return true;
    } catch (const EEngineError&) {
        return false;
    }
}

int TdmAdoBase::ExecuteUpdate(const std::vector<std::string>& lines) {
    try {
        TSqliteDb& db = conShare.Db();
        TSqliteTransaction tr(db);
        int count = 0;
        for (const std::string& raw : lines) {
            const std::string line = StrUtil::Trim(raw);
            // Drops blank lines, comments and anything starting with a digit or sign. isalpha may
            // accept bytes from 0x80 up in some locales, hence the second test.
            if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0])) ||
                static_cast<unsigned char>(line[0]) >= 0x80)
                continue;
            try {
                TSqliteStmt q = db.PrepareOne(line);
                q.Run();
                ++count;
            } catch (const EEngineError&) {
                // A failing line is left out; the others go on.
            }
            Pump();
            // Errors such as a full disk can make SQLite roll back by itself. Later lines would
            // then commit one by one, outside any transaction, so the run ends and reports 0.
            if (!db.InTransaction()) return 0; // the engine gave the transaction up
        }
        tr.Commit();
        return count;
    } catch (const EEngineError&) {
        return 0;
    }
}

std::string TdmAdoBase::PrepareScriptLine(const std::string& line) {
    std::string s = StrUtil::Trim(line);
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'') {
            inString = !inString; // a doubled quote toggles twice
            continue;
        }
        // The length test keeps the four-byte window inside the text. In "UPDATE FL_Issue SET
        // N='flid' WHERE FLID=5" the literal is passed over and only FLID becomes LotIssue.
        if (!inString && i + 4 <= s.size() && strncasecmp(s.c_str() + i, "flid", 4) == 0) {
            s.replace(i, 4, "LotIssue");
            break;
        }
    }
    return s;
}

std::vector<std::string> TdmAdoBase::SplitScriptText(const std::string& text) {
    std::vector<std::string> lines = StrUtil::Split(text, '\n');
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
}

bool TdmAdoBase::IsScriptTable(const std::string& table) {
    for (const char* t : kScriptTables)
        if (EqualNoCase(table, t)) return true;
    return false;
}

std::unique_ptr<TSqliteStmt> TdmAdoBase::CompileScriptLine(const std::string& line) {
    // The verb test is needed beside the authorizer, which lets SQLITE_SELECT through: without it
    // a plain SELECT on an allowed table would count as an update line.
    if (line.empty() || !HasScriptVerb(line)) return nullptr;
    TSqliteDb& db = conShare.Db();
    // The authorizer belongs to the connection, not to one statement, so it is installed just for
    // this compile.
    sqlite3_set_authorizer(db.Handle(), ScriptAuthorizer, nullptr);
    std::unique_ptr<TSqliteStmt> stmt;
    try {
        stmt = std::make_unique<TSqliteStmt>(db.PrepareOne(line));
    } catch (const EEngineError&) {
        stmt.reset();
    }
    // Has to run for refused lines too, which is why the exception is caught above. Left in place,
    // it would deny the transaction's own COMMIT and the program's queries on other tables.
    sqlite3_set_authorizer(db.Handle(), nullptr, nullptr);
    return stmt;
}

bool TdmAdoBase::RunUpdateScript(const std::vector<std::string>& lines, int* count) {
    // Set to 0 at once, so that every early return below reports no lines.
    if (count) *count = 0;
    bool last = false;
    int ran = 0;
    try {
        TSqliteDb& db = conShare.Db();
        TSqliteTransaction tr(db);
        for (const std::string& raw : lines) {
            const std::string line = PrepareScriptLine(raw);
            if (line.empty()) continue;
            std::unique_ptr<TSqliteStmt> stmt = CompileScriptLine(line);
            if (!stmt) continue;
            try {
                stmt->Run();
                // Only lines that compiled touch last. A good line, a failing one and then a
                // refused one give false with a count of 1.
                last = true;
                ++ran;
            } catch (const EEngineError&) {
                last = false;
            }
            // Drops the statement before OnPump runs and before the commit, so neither meets one
            // still open on the connection.
            stmt.reset();
            Pump();
            if (!db.InTransaction()) return false; // the engine gave the transaction up
        }
        tr.Commit();
    } catch (const EEngineError&) {
        return false;
    }
    // Reached only after the commit, so the count never includes lines that were not kept.
    if (count) *count = ran;
    return last;
}

int TdmAdoBase::ExecuteUpdateBySqlFile(const std::string& fileName) {
    std::error_code ec;
    // The error_code form reports an unreadable path as false instead of throwing.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return 0;
    int count = 0;
    try {
        RunUpdateScript(SplitScriptText(TShareFunc::ReadFromTextFile(fileName)), &count);
    } catch (const EEngineError&) {
        return 0;
    }
    return count;
}

TDbValue TdmAdoBase::GetFirstVal(const std::string& sql, const TDbParams& params, TDbQuery* query) {
    // A caller still using rows in qryPrivate has to pass a query of its own, or this call
    // replaces them.
    TDbQuery& q = query ? *query : qryPrivate;
    q.Close();
    q.Open(sql, params);
    // A missing row looks the same as a stored 0, while a stored NULL comes back as Null.
    if (q.IsEmpty() || q.FieldCount() == 0) return TDbValue(0);
    return q.Value(0, 0);
}

std::int64_t TdmAdoBase::GetFirstValInt64(const std::string& sql, const TDbParams& params,
                                          TDbQuery* query, std::int64_t def) {
    TDbQuery& q = query ? *query : qryPrivate;
    q.Open(sql, params);
    if (q.IsEmpty() || q.FieldCount() == 0) return def;
    // def also covers a text that is not a whole number, through AsInt64.
    return q.Value(0, 0).AsInt64(def);
}

double TdmAdoBase::GetFirstValDbl(const std::string& sql, const TDbParams& params, TDbQuery* query,
                                  double def) {
    TDbQuery& q = query ? *query : qryPrivate;
    q.Open(sql, params);
    if (q.IsEmpty() || q.FieldCount() == 0) return def;
    return q.Value(0, 0).AsDouble(def);
}

std::string TdmAdoBase::GetFirstValStr(const std::string& sql, const TDbParams& params,
                                       const std::string& def, TDbQuery* query) {
    TDbQuery& q = query ? *query : qryPrivate;
    q.Open(sql, params);
    // Null is tested here because AsString would turn it into "" and def would be lost. A stored
    // empty text stays empty.
    if (q.IsEmpty() || q.FieldCount() == 0 || q.Value(0, 0).IsNull()) return def;
    return q.Value(0, 0).AsString();
}

std::string TdmAdoBase::GetSomeValStr(const std::string& sql, const TDbParams& params,
                                      const std::string& separator, TDbQuery* query, bool trim) {
    TDbQuery& q = query ? *query : qryPrivate;
    q.Open(sql, params);
    std::string result;
    if (q.FieldCount() == 0) return result;
    const int col = q.FieldIndex(q.FieldName(0));
    for (std::size_t r = 0; r < q.RecordCount(); ++r) {
        if (r > 0) result += separator;
        // A Null row still takes its place: the values a, Null, b joined by a comma give "a,,b".
        const std::string v = q.Value(r, col).AsString();
        result += trim ? StrUtil::Trim(v) : v;
    }
    return result;
}

bool TdmAdoBase::ClearTable(const std::string& tableName) {
    // A table name cannot be bound as a parameter, so the statement is built from the list's own
    // spelling and never from the caller's text.
    for (const char* t : kKnownTables)
        if (EqualNoCase(tableName, t)) return ExecuteUpdate(std::string("DELETE FROM ") + t);
    return false;
}

} // namespace numsieve
