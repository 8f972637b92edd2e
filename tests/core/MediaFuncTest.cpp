/*
 * Checks how media recommendations are scored against draws, how the scores are averaged and how
 * progress is reported. The fixture loads a small database and installs a recording progress
 * object; the tests then run the update passes and read the stored scores back with their own
 * queries. Averages and later passes depend on what an earlier pass wrote, so the order of calls
 * within a test matters.
 */
#include "core/MediaFunc.h"
#include "DrawDbSupport.h"
#include "core/Errors.h"
#include "frame/Progress.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// RecordingProgress takes no arguments, so the fixture shares its fake through this variable, and
// the tests read the recorded positions from the same object.
std::shared_ptr<test::TCancelAtProgress> g_progress;
IProgressPtr RecordingProgress() {
    return g_progress;
}

class MediaFuncTest : public test::TDrawDbTest {
protected:
    void SetUp() override {
        // The base class goes first because loading the fixture needs its database.
        TDrawDbTest::SetUp();
        LoadFixture("draws_small.sql");
        g_progress = std::make_shared<test::TCancelAtProgress>();
        SetProgressFactory(RecordingProgress);
    }
    void TearDown() override {
        // The factory is removed before the fake is released, so RecordingProgress can no longer
        // be asked for a pointer that is already null.
        SetProgressFactory(nullptr);
        g_progress.reset();
        TDrawDbTest::TearDown();
    }
    // "MatchNum/BaseHit" of a row, "null" when not scored.
    std::string Score(const std::string& issue, const std::string& media) {
        // MatchNum counts hits in both zones and BaseHit those in front, so 7/5 is a full match. A
        // row that does not exist gives "missing", which keeps it apart from an unscored one.
        TSqliteStmt q = Db().Prepare("SELECT MatchNum, BaseHit FROM FL_MediaCommend "
                                     "WHERE LotIssue = ?1 AND MediaName = ?2");
        q.Bind(1, issue).Bind(2, media);
        if (!q.Step()) return "missing";
        if (q.IsNull(0)) return "null";
        return std::to_string(q.Int64(0)) + "/" + std::to_string(q.Int64(1));
    }
};

TEST(MediaFunc, CalcShot) {
    struct Case {
        const char* commend;
        const char* draw;
        bool frontOnly;
        int shot;
    } cases[] = {
        {"01 02 03 04 05 + 01 02", "01 02 03 04 05 + 01 02", false, 7},
        {"01 02 03 04 05 + 01 02", "01 02 03 04 05 + 01 02", true, 5},
        // A back number counts only against the back zone.
        {"03 04 + 01 02", "01 02 10 11 12 + 03 04", false, 0},
        {"01 02 03 04 05 06 + 03 04 05", "01 02 10 11 12 + 03 04", false, 4},
        {"01 02 03 04 05 06 + 03 04 05", " 01 02 10 11 12 + 03 04", true, 2},
        {"01 02", "01 02 10 11 12", true, 2},
        {"", "01 02 10 11 12 + 03 04", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMediaFunc::CalcShot(c.commend, c.draw, c.frontOnly), c.shot) << c.commend;
    // An unreadable number throws instead of counting as a miss; the update pass has to get past
    // such rows.
    EXPECT_THROW(TMediaFunc::CalcShot("0x 02", "01 02 10 11 12", false), EConvertError);
}

TEST_F(MediaFuncTest, ScoresDrawnIssuesAndSkipsMalformedRows) {
    TMediaFunc::UpdateNullMTStat();
    EXPECT_EQ(Score("2024005", "C"), "4/2");
    EXPECT_EQ(Score("2024009", "A"), "7/5");
    EXPECT_EQ(Score("2024009", "B"), "1/1");
    // The malformed recommendation stays unscored; the pass went on past it.
    EXPECT_EQ(Score("2024009", "Bad"), "null");
    // Not drawn yet: scored by the first run after the draw is entered.
    EXPECT_EQ(Score("2024010", "A"), "null");
    // Entering the result makes the waiting recommendation eligible, and the next pass scores it
    // without touching the others.
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_Issue SET Result = '01 02 03 20 30', "
                                 "Result2 = '02 05' WHERE LotIssue = '2024010'"));
    TMediaFunc::UpdateNullMTStat();
    EXPECT_EQ(Score("2024010", "A"), "4/3");
    EXPECT_TRUE(g_progress->positions.empty()); // under 21 rows: no dialog
    EXPECT_FALSE(dm.qryPublic.Active());

    // Rescoring all forgets old scores, including hand-set ones.
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum = 0, BaseHit = 0 "
                                 "WHERE MediaName = 'A'"));
    // Zero is a valid score and a negative value is not, so the next pass rescores C but leaves
    // the zeros of A alone. Only UpdateAllMTStat replaces those.
    ASSERT_TRUE(dm.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum = -1 WHERE MediaName = 'C'"));
    TMediaFunc::UpdateNullMTStat();
    EXPECT_EQ(Score("2024009", "A"), "0/0");
    EXPECT_EQ(Score("2024005", "C"), "4/2"); // negative: not scored yet
    TMediaFunc::UpdateAllMTStat();
    EXPECT_EQ(Score("2024009", "A"), "7/5");
    EXPECT_EQ(Score("2024010", "A"), "4/3");
}

TEST_F(MediaFuncTest, ProgressShownFromTwentyOneRows) {
    for (int rows : {20, 21}) {
        SCOPED_TRACE(rows);
        // Both rounds use the same table and the same fake, so rows and recorded positions are
        // cleared first; otherwise the second round would see leftovers of the first.
        Db().Exec("DELETE FROM FL_MediaCommend");
        g_progress->positions.clear();
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(dm.ExecuteUpdate(
                "INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES (?, ?, ?)",
                {{"", "2024009"}, {"", std::to_string(100 + i)}, {"", "02 03 + 11"}}));
        TMediaFunc::UpdateNullMTStat();
        EXPECT_EQ(Count("SELECT count(*) FROM FL_MediaCommend WHERE MatchNum = 3"), rows);
        // Maximum and label are set for 20 rows too; only the position updates depend on the row
        // count.
        EXPECT_EQ(g_progress->GetMax(), rows);
        EXPECT_EQ(g_progress->Label(), "正在进行历史媒体数据统计，请稍等 ...");
        if (rows == 20) {
            EXPECT_TRUE(g_progress->positions.empty());
        } else {
            ASSERT_FALSE(g_progress->positions.empty());
            // Positions run from 0 up to the row count, so the display ends at its maximum.
            EXPECT_EQ(g_progress->positions.front(), 0);
            EXPECT_EQ(g_progress->positions.back(), rows);
        }
    }
}

TEST_F(MediaFuncTest, NamesAndAverages) {
    // Each name appears once, although A has rows for two issues, and every name ends with a line
    // break, the last one included.
    EXPECT_EQ(TMediaFunc::GetAllMTName(), "A\r\nB\r\nBad\r\nC\r\n");
    EXPECT_EQ(TMediaFunc::GetShotAvg("2024009", true), 0); // nothing scored yet
    TMediaFunc::UpdateNullMTStat();
    // Averages are whole numbers scaled by 10000. The unscored row named Bad is left out of the
    // divisor, which is therefore 2 and not 3.
    EXPECT_EQ(TMediaFunc::GetShotAvg("2024009", true), 40000);  // (7 + 1) / 2
    EXPECT_EQ(TMediaFunc::GetShotAvg("2024009", false), 30000); // (5 + 1) / 2
    EXPECT_EQ(TMediaFunc::GetShotAvg("2024099", true), 0);
    // Real division, rounded half to even: 1 / 32 and 3 / 32 of a hit.
    Db().Exec("DELETE FROM FL_MediaCommend");
    // One hit in 32 rows scales to 312.5 and three hits to 937.5. Both ties are needed: rounding
    // half up would give 313 for the first, and cutting off would give 937 for the second.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(
            dm.ExecuteUpdate("INSERT INTO FL_MediaCommend (LotIssue, MediaName, "
                             "MatchNum, BaseHit) VALUES ('1', ?, ?, ?)",
                             {{"", std::to_string(i)}, {"", i == 0 ? 1 : 0}, {"", i < 3 ? 1 : 0}}));
    EXPECT_EQ(TMediaFunc::GetShotAvg("1", true), 312);  // 312.5
    EXPECT_EQ(TMediaFunc::GetShotAvg("1", false), 938); // 937.5
    Db().Exec("DELETE FROM FL_MediaCommend");
    EXPECT_EQ(TMediaFunc::GetAllMTName(), "");
}

} // namespace
} // namespace numsieve
