/*
 * Exercises the draw database module on real SQLite files, from creating the tables to running
 * update scripts and opening with a password. Single statements report success as a bool,
 * statement lists report how many lines succeeded, and value queries raise EFileError on a bad
 * statement. Update scripts take a narrower path: a line is prepared, checked against what scripts
 * may do, and then run or refused on its own. Tests on the shared fixture get a ready database,
 * while the opening tests build their own folder because Open itself is under test. The program
 * folder and App() are shared state, so those tests set what they need first.
 */
#include "core/LotteryDM.h"
#include "DrawDbSupport.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LotteryInit.h"
#include "core/ProgramFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve {
namespace {

using test::TDrawDbTest;

// Adds nothing to the base fixture, so these tests begin with the tables in place and without the
// script's rows. A test that needs draws loads them itself.
class DrawDb : public TDrawDbTest {};

TEST_F(DrawDb, FirstOpenCreatesEveryTableEncrypted) {
    for (const char* t : {"FL_Issue", "FL_KJStat", "FL_MediaCommend", "tmp_ShotQueryResult",
                          "FL_Player", "FT_MatchInfo"})
        EXPECT_TRUE(Db().TableExists(t)) << t;
    // The data-version column and its index come with the table.
    EXPECT_EQ(Count("SELECT count(*) FROM sqlite_master WHERE name = 'index_since'"), 1);
    // No row exists yet, but SQLite still has to resolve the column name when it prepares the
    // statement, so success proves that the column is there.
    EXPECT_TRUE(dm.ExecuteUpdate("UPDATE FL_Issue SET since = 1"));
    // No plain SQLite header: the file is encrypted.
    EXPECT_NE(test::ReadAll(DbFile()).substr(0, 15), "SQLite format 3");
}

TEST_F(DrawDb, IssuesAndTextsKeepLeadingZerosAndUniqueKeys) {
    ASSERT_TRUE(dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue, Result) VALUES (:i, :r)",
                                 {{":i", "0012345"}, {":r", "01 02 03 04 05"}}));
    // The zeros survive only when the value is stored and returned as text. A numeric column would
    // give 12345.
    EXPECT_EQ(dm.GetFirstValStr("SELECT LotIssue FROM FL_Issue", {}, ""), "0012345");
    EXPECT_EQ(dm.GetFirstValStr("SELECT Result FROM FL_Issue", {}, ""), "01 02 03 04 05");
    // A second row of the same issue, or of the same issue and media name, is refused.
    EXPECT_FALSE(dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES (?)", {{"", "0012345"}}));
    EXPECT_TRUE(dm.ExecuteUpdate("INSERT INTO FL_KJStat (LotIssue) VALUES ('0012345')"));
    EXPECT_FALSE(dm.ExecuteUpdate("INSERT INTO FL_KJStat (LotIssue) VALUES ('0012345')"));
    // Pairs with an empty name are bound by position to the ? marks, unlike the named :i and :r
    // above. The key is the pair of issue and media name, so "m" may appear again under another
    // issue.
    const char* media = "INSERT INTO FL_MediaCommend (LotIssue, MediaName) VALUES (?, ?)";
    EXPECT_TRUE(dm.ExecuteUpdate(media, {{"", "0012345"}, {"", "m"}}));
    EXPECT_TRUE(dm.ExecuteUpdate(media, {{"", "0012346"}, {"", "m"}}));
    EXPECT_FALSE(dm.ExecuteUpdate(media, {{"", "0012345"}, {"", "m"}}));
    // Issues order as texts.
    EXPECT_TRUE(dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES ('9'), ('10')"));
    // Compared as texts, "10" comes before "9" because '1' is less than '9'. Issue numbers of
    // equal length, as in the fixture, therefore sort the same way as numbers.
    EXPECT_EQ(dm.GetSomeValStr("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue", {}, ","),
              "0012345,10,9");
}

TEST_F(DrawDb, SingleStatementOperations) {
    // Empty and blank texts count as failure, not as a statement with nothing to do.
    EXPECT_FALSE(dm.ExecuteUpdate(""));
    EXPECT_FALSE(dm.ExecuteUpdate("   "));
    EXPECT_FALSE(dm.ExecuteUpdate("INSERT INTO nowhere VALUES (1)"));
    // Only one statement runs through ExecuteUpdate: a second one fails the whole call.
    EXPECT_FALSE(
        dm.ExecuteUpdate("INSERT INTO FL_Player (ItemID) VALUES (1); DELETE FROM FL_Issue"));
    // The INSERT before the semicolon is valid by itself, so a count of 0 shows that the text was
    // refused before its first part took effect.
    EXPECT_EQ(Count("SELECT count(*) FROM FL_Player"), 0);

    // The -1 is a fallback that does not come into play here: with no row, GetFirstVal returns a
    // value that reads as 0. The text variant below does fall back to its default, both for NULL
    // and for no row.
    EXPECT_EQ(dm.GetFirstVal("SELECT LotIssue FROM FL_Issue").AsInt64(-1), 0); // no row: 0
    EXPECT_EQ(dm.GetFirstValStr("SELECT NULL", {}, "def"), "def");
    EXPECT_EQ(dm.GetFirstValStr("SELECT 'x' WHERE 0", {}, "def"), "def");
    EXPECT_EQ(dm.GetFirstValInt64("SELECT NULL", {}, nullptr, 7), 7);
    // The value is larger than a 32-bit integer can hold, so it must pass through in 64 bits.
    EXPECT_EQ(dm.GetFirstValInt64("SELECT 3000000000", {}), 3000000000LL);
    EXPECT_DOUBLE_EQ(dm.GetFirstValDbl("SELECT 1.0 / 4", {}), 0.25);
    // Reading differs from ExecuteUpdate here: a bad statement raises an error, because a returned
    // 0 could not be told from real data.
    EXPECT_THROW(dm.GetFirstVal("SELECT * FROM nowhere"), EFileError);

    ASSERT_EQ(dm.ExecuteUpdate(std::vector<std::string>{
                  "INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('1', ' a ')",
                  "INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('2', 'b')",
                  "INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('3', 'c')"}),
              3);
    const std::string sql = "SELECT Memo FROM FL_Issue ORDER BY LotIssue";
    // Values are joined unchanged unless the last argument asks for trimming: " a " keeps its
    // spaces here and loses them in the next check. There is no separator after the last value.
    EXPECT_EQ(dm.GetSomeValStr(sql, {}, "\r\n"), " a \r\nb\r\nc");
    EXPECT_EQ(dm.GetSomeValStr(sql, {}, "\r\n", nullptr, true), "a\r\nb\r\nc");
    EXPECT_EQ(dm.GetSomeValStr(sql + " LIMIT 0", {}, "\r\n"), "");
    // The query keeps its rows until its next use.
    dm.GetSomeValStr(sql, {}, ",", &dm.qryPublic);
    EXPECT_TRUE(dm.qryPublic.Active());
    EXPECT_EQ(dm.qryPublic.RecordCount(), 3u);
    // Rows count from 0, so 1 is the second row, and the column Memo is found under "memo"
    // regardless of case.
    EXPECT_EQ(dm.qryPublic.Value(1, "memo").AsString(), "b");
}

// Lines are trimmed and run if they then begin with a letter, so blank lines, comments and lines
// starting with digits or brackets are passed over. The returned number counts successful lines,
// and a failing line does not stop those after it.
TEST_F(DrawDb, StatementListRunsLinesThatBeginWithALetter) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int count;
    } cases[] = {
        {"blank, comment, insert",
         {"", "-- INSERT INTO FL_Player (ItemID) VALUES (9)",
          "  INSERT INTO FL_Player (ItemID) VALUES (1)  "},
         1},
        {"a failing line is skipped",
         {"INSERT INTO FL_Player (ItemID) VALUES (2)", "INSERT INTO nowhere VALUES (1)",
          "INSERT INTO FL_Player (ItemID) VALUES (3)"},
         2},
        {"digits and symbols first", {"1 INSERT", "(SELECT 1)"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dm.ExecuteUpdate(c.lines), c.count) << c.name;
    // The cases share one table, so their rows add up. The 9 from the commented line must not be
    // among them.
    EXPECT_EQ(dm.GetSomeValStr("SELECT ItemID FROM FL_Player ORDER BY ItemID", {}, ","), "1,2,3");
    // Inside the caller's transaction the list joins it.
    Db().Exec("BEGIN");
    // SQLite does not allow a BEGIN inside an open transaction, so the list must notice the
    // caller's and leave it open. The ROLLBACK then brings the three rows back, which would fail
    // if the list had committed.
    EXPECT_EQ(dm.ExecuteUpdate(std::vector<std::string>{"DELETE FROM FL_Player"}), 1);
    EXPECT_TRUE(Db().InTransaction());
    Db().Exec("ROLLBACK");
    EXPECT_EQ(Count("SELECT count(*) FROM FL_Player"), 3);
}

TEST_F(DrawDb, ClearTableOnlyForTheDatabasesTables) {
    ASSERT_TRUE(dm.ExecuteUpdate("INSERT INTO tmp_ShotQueryResult (ChipID) VALUES (1), (2)"));
    EXPECT_TRUE(dm.ClearTable("tmp_ShotQueryResult"));
    EXPECT_EQ(Count("SELECT count(*) FROM tmp_ShotQueryResult"), 0);
    EXPECT_FALSE(dm.ClearTable("sqlite_master"));
    // The whole text has to match a table name. A name with a second statement attached matches
    // none, so nothing runs and FL_KJStat is still there.
    EXPECT_FALSE(dm.ClearTable("FL_Issue; DROP TABLE FL_KJStat"));
    EXPECT_TRUE(Db().TableExists("FL_KJStat"));
}

TEST_F(DrawDb, SelectIntoWorkTableAsTheDrawDialogsDo) {
    LoadFixture("draws_small.sql");
    dm.ExecuteUpdate("DROP TABLE _KjResult"); // first use: the drop fails silently
    // The length condition leaves out the undrawn 2024010, so five rows are copied.
    ASSERT_TRUE(dm.ExecuteUpdate(
        "CREATE TABLE _KjResult AS SELECT LotIssue, Result || ' + ' || Result2 AS Result "
        "FROM FL_Issue WHERE length(trim(Result)) >= 6"));
    dm.qryIssue.Open("SELECT LotIssue, Result FROM _KjResult ORDER BY LotIssue DESC");
    ASSERT_EQ(dm.qryIssue.RecordCount(), 5u);
    EXPECT_EQ(dm.qryIssue.FieldByName("Result").AsString(), "02 03 04 05 06 + 11 12");
    // SQLite refuses to drop a table while a statement is still reading it, so the drop below
    // depends on qryIssue having finished fetching its rows, even though it still holds them.
    EXPECT_TRUE(dm.ClearTable("_KjResult"));
    EXPECT_TRUE(dm.ExecuteUpdate("DROP TABLE _KjResult"));
}

// --- update scripts

class UpdateScript : public TDrawDbTest {
protected:
    void SetUp() override {
        TDrawDbTest::SetUp();
        LoadFixture("draws_small.sql");
    }
    // Everything a refused line could have touched.
    std::string Digest() {
        // Row counts show inserts and deletes, the summed text lengths show changed results and
        // memos, and the name list shows created or dropped tables. total() skips NULL sums and
        // gives 0.0 for an empty table, so undrawn issues do not turn the whole digest into NULL.
        TSqliteStmt q = Db().Prepare(
            "SELECT (SELECT count(*) || ',' || total(length(Result) + length(Memo)) FROM FL_Issue)"
            " || '|' || (SELECT count(*) FROM FL_KJStat)"
            " || '|' || (SELECT count(*) FROM FL_MediaCommend)"
            " || '|' || (SELECT count(*) FROM tmp_ShotQueryResult)"
            " || '|' || (SELECT count(*) FROM FL_Player)"
            " || '|' || (SELECT group_concat(name) FROM sqlite_master)");
        q.Step();
        // user_version is not kept in a table, so it is read separately and appended.
        return q.Text(0) + "|" + std::to_string(Count("PRAGMA user_version"));
    }
};

// A script line has to be one INSERT, UPDATE or DELETE on a table that scripts may change. That is
// why harmless-looking lines are listed too: a write to FL_Player or tmp_ShotQueryResult, a plain
// SELECT, and a subquery that merely reads another table. Forms of the permitted verbs that could
// replace rows, name another schema or start with WITH are refused as well.
TEST_F(UpdateScript, RefusedLinesChangeNothing) {
    const std::string outside = dir.File("attached.db");
    const std::string refused[] = {
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2024011'); DELETE FROM FL_Issue",
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2024011'); ATTACH '" + outside + "' AS x",
        "ATTACH DATABASE '" + outside + "' AS x",
        "PRAGMA user_version = 5",
        "DROP TABLE FL_MediaCommend",
        "ALTER TABLE FL_Issue ADD COLUMN x",
        "CREATE TABLE t (a)",
        "INSERT INTO tmp_ShotQueryResult (ChipID) VALUES (1)",
        "UPDATE FL_Player SET ItemID = 1",
        "DELETE FROM sqlite_master",
        "DELETE FROM FL_Issue WHERE LotIssue IN (SELECT name FROM sqlite_master)",
        "INSERT INTO FL_Issue (LotIssue) SELECT ChipStr FROM tmp_ShotQueryResult",
        "UPDATE FL_Issue SET Memo = load_extension('" + outside + "') WHERE LotIssue = '2024001'",
        "INSERT INTO temp.FL_Issue (LotIssue) VALUES ('2024011')",
        "REPLACE INTO FL_Issue (LotIssue) VALUES ('2024011')",
        "INSERT OR REPLACE INTO FL_Issue (LotIssue) VALUES ('2024001')",
        "WITH x AS (SELECT 1) DELETE FROM FL_Issue",
        "SELECT * FROM FL_Issue",
        "BEGIN",
        "VACUUM",
        "DETACH x",
    };
    // Taken once for the whole loop, since no line may change anything. The first line that does
    // is named in the failure message.
    const std::string before = Digest();
    for (const std::string& line : refused) {
        EXPECT_FALSE(UpdateQrDataText(line)) << line;
        EXPECT_EQ(Digest(), before) << line;
    }
    // The digest covers the draw database alone, so a file made through ATTACH has to be looked
    // for on disk.
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(UpdateScript, GoodLinesApplyAroundRefusedAndFailingOnes) {
    const std::string script =
        "INSERT INTO FL_Issue (FLID, EndTime, Result, Result2) VALUES "
        "('2024011', '2024-01-11 20:30:00', '07 08 09 10 11', '01 12')\r\n"
        "\r\n"
        "PRAGMA user_version = 9\r\n"
        "UPDATE FL_Issue SET Memo = 'flid' WHERE flid = '2024011'\r\n"
        "DELETE FROM FL_MediaCommend WHERE MediaName = 'C'; DROP TABLE FL_Issue\r\n"
        "delete from FL_MediaCommend where MediaName = 'B';\r\n"
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')\r\n"; // duplicate: fails, last
    EXPECT_FALSE(UpdateQrDataText(script));                       // the last line run failed
    EXPECT_EQ(dm.GetFirstValStr("SELECT Result FROM FL_Issue WHERE LotIssue = '2024011'", {}, ""),
              "07 08 09 10 11");
    EXPECT_EQ(dm.GetFirstValStr("SELECT Memo FROM FL_Issue WHERE LotIssue = '2024011'", {}, ""),
              "flid");
    EXPECT_EQ(Count("PRAGMA user_version"), 0);
    EXPECT_EQ(dm.GetSomeValStr("SELECT MediaName FROM FL_MediaCommend ORDER BY MediaName", {}, ","),
              "A,A,Bad,C");
    EXPECT_TRUE(Db().TableExists("FL_Issue"));
    // The same call returns true when its last line succeeds, which shows that the false above
    // came from the duplicate.
    EXPECT_TRUE(UpdateQrDataText("UPDATE FL_Issue SET Memo = 'm' WHERE LotIssue = '2024011'"));
}

// The search for FLID ignores case and skips quoted text. In 'it''s flid' the doubled quote does
// not end the literal; if it were read as the end, the flid inside could be renamed and the stored
// text altered. Later occurrences outside quotes stay as written.
TEST_F(UpdateScript, OnlyTheFirstFlidOutsideLiteralsIsRenamed) {
    struct Case {
        const char* line;
        const char* prepared;
    } cases[] = {
        {"  UPDATE FL_Issue SET Memo='x' WHERE FLID='1'  ",
         "UPDATE FL_Issue SET Memo='x' WHERE LotIssue='1'"},
        {"UPDATE FL_Issue SET Memo='flid' WHERE fLiD='1'",
         "UPDATE FL_Issue SET Memo='flid' WHERE LotIssue='1'"},
        {"UPDATE FL_Issue SET Memo='it''s flid' WHERE flid='1' OR flid='2'",
         "UPDATE FL_Issue SET Memo='it''s flid' WHERE LotIssue='1' OR flid='2'"},
        {"DELETE FROM FL_KJStat", "DELETE FROM FL_KJStat"},
    };
    for (const Case& c : cases) EXPECT_EQ(TdmAdoBase::PrepareScriptLine(c.line), c.prepared);
    // The second flid names no column: that line fails and changes nothing.
    EXPECT_FALSE(UpdateQrDataText(
        "UPDATE FL_Issue SET Memo = 'z' WHERE FLID = '2024001' OR flid = '2024003'"));
    // The memo is still the loaded one, so the failed line changed neither of the two issues it
    // names.
    EXPECT_EQ(dm.GetFirstValStr("SELECT Memo FROM FL_Issue WHERE LotIssue = '2024001'", {}, ""),
              "first");
}

TEST_F(UpdateScript, ScriptFiles) {
    // A missing file and an empty one are treated alike: false from UpdateQrData, 0 from
    // ExecuteUpdateBySqlFile, and no exception from either.
    EXPECT_FALSE(UpdateQrData(dir.File("missing.sql")));
    EXPECT_EQ(dm.ExecuteUpdateBySqlFile(dir.File("missing.sql")), 0);
    const std::string empty = dir.File("empty.sql");
    test::WriteAll(empty, "");
    EXPECT_FALSE(UpdateQrData(empty));
    EXPECT_EQ(dm.ExecuteUpdateBySqlFile(empty), 0);

    const std::string file = dir.File("update.sql");
    test::WriteAll(file, "INSERT INTO FL_Issue (flid) VALUES ('2024012')\n"
                         "PRAGMA user_version = 3\n"
                         "INSERT INTO FL_Player (ItemID) VALUES (1)\n"
                         "INSERT INTO FL_Issue (flid) VALUES ('2024013')\n");
    EXPECT_EQ(dm.ExecuteUpdateBySqlFile(file), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM FL_Issue WHERE LotIssue IN ('2024012', '2024013')"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM FL_Player"), 0);
    EXPECT_EQ(Count("PRAGMA user_version"), 0);
    test::WriteAll(file, "DELETE FROM FL_Issue WHERE LotIssue = '2024012'\n");
    EXPECT_TRUE(UpdateQrData(file));
    EXPECT_EQ(Count("SELECT count(*) FROM FL_Issue WHERE LotIssue = '2024012'"), 0);
}

// --- opening and the password

TEST(DrawDbOpen, ConnectionStringCarriesNoPassword) {
    test::TTempDir home;
    ProgramFolder::Set(home.Path().string());
    TLotteryInit::DbConStrInit();
    // The path is appended directly to the program folder, so ProgramFolder::Get() has to end with
    // a separator.
    EXPECT_EQ(App().DbConStr, "Data Source=" + ProgramFolder::Get() + "data/zav.db;");
    EXPECT_EQ(App().DbConStr.find(DrawDbPassword()), std::string::npos);
    EXPECT_EQ(TdmLottery::DataSource(App().DbConStr), ProgramFolder::Get() + "data/zav.db");
    // A text without "Data Source=" is taken as the path itself, so callers may pass either form.
    EXPECT_EQ(TdmLottery::DataSource("/x/y.db"), "/x/y.db");
}

TEST(DrawDbOpen, PasswordComesFromTheSettingAndIsNeverWritten) {
    test::TTempDir home;
    ProgramFolder::Set(home.Path().string());
    // App() outlives a single test, so a settings object left by an earlier one would still point
    // at another folder.
    App().SysIniFile.reset();
    EXPECT_EQ(DrawDbPassword(), "kqm# r&T! *HW");
    const std::string ini = home.File("numsieve.ini");
    // The file is written after the first call, so a password remembered from that call would make
    // the next check fail.
    test::WriteAll(ini, "[SYSTEM]\r\nDbPassword=own secret\r\n");
    EXPECT_EQ(DrawDbPassword(), "own secret");
    {
        // The inner block closes this module before the second one opens the same file. It passes
        // no password to Open, so the one in the settings is used.
        TdmLottery dm;
        dm.Open(GetAdoConnectionString("zav"));
        EXPECT_TRUE(dm.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES ('1')"));
    }
    TdmLottery other;
    // Opening with the password given explicitly succeeds, and the row is readable, which proves
    // that the file was really created under the setting's value.
    EXPECT_NO_THROW(other.Open(GetAdoConnectionString("zav"), "own secret"));
    EXPECT_EQ(other.GetFirstValStr("SELECT LotIssue FROM FL_Issue", {}, ""), "1");
    // Comparing the complete text shows that neither opening the database nor reading the password
    // rewrote the settings file.
    EXPECT_EQ(test::ReadAll(ini), "[SYSTEM]\r\nDbPassword=own secret\r\n");
}

TEST(DrawDbOpen, FailedOpenShowsNoPassword) {
    test::TTempDir home;
    const std::string file = home.File("data/zav.db");
    {
        // Creates the encrypted file that the first case then tries to open with another password.
        // The block closes it again before the cases run.
        TdmLottery dm;
        dm.Open("Data Source=" + file, "right password");
    }
    struct Case {
        const char* name;
        std::string connection;
        const char* password;
    } cases[] = {
        {"wrong password", "Data Source=" + file, "wrong password"},
        {"not a database", "Data Source=" + home.File("plain.db"), "right password"},
        {"folder in the way", "Data Source=" + home.Path().string(), "right password"},
    };
    // The file needs contents, because SQLite takes an empty file for a new database and the open
    // would then succeed.
    test::WriteAll(home.File("plain.db"), std::string(4096, 'x'));
    for (const Case& c : cases) {
        TdmLottery dm;
        try {
            dm.Open(c.connection, c.password);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const EFileError& e) {
            const std::string msg = e.what();
            // The passwords used here are made of the words "right", "wrong" and "password", so
            // looking for each word also catches a message that shows just part of one.
            EXPECT_EQ(msg.find("password"), std::string::npos) << c.name << ": " << msg;
            EXPECT_EQ(msg.find("right"), std::string::npos) << c.name << ": " << msg;
            EXPECT_EQ(msg.find("wrong"), std::string::npos) << c.name << ": " << msg;
        }
        // A failed open must not leave a half-open connection behind, since later calls on the
        // module would then seem to have a database.
        EXPECT_FALSE(dm.conShare.Connected()) << c.name;
    }
}

TEST(DrawDbOpen, NoModuleRaises) {
    // The pointer is shared by the whole program, so it is cleared here in case an earlier test
    // left it set.
    App().dmLottery = nullptr;
    EXPECT_THROW(DmLottery(), EFileError);
    TdmLottery dm;
    // A module that was never opened keeps the usual split: updates report failure through false
    // or 0, and reading a value raises EFileError.
    EXPECT_FALSE(dm.ExecuteUpdate("DELETE FROM FL_Issue"));
    EXPECT_EQ(dm.ExecuteUpdate(std::vector<std::string>{"DELETE FROM FL_Issue"}), 0);
    EXPECT_THROW(dm.GetFirstVal("SELECT 1"), EFileError);
}

} // namespace
} // namespace numsieve
