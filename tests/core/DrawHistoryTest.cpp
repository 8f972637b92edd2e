// The draw-history model over the real draw history, checked against straightforward
// recomputations from the file itself.
#include "../../bench/support/DrawHistoryCsv.h"
#include "DrawDbSupport.h"
#include "core/LotIssue.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>

namespace numsieve {
namespace {

class DrawHistory : public test::TDrawDbTest {
protected:
    // The file is looked up first, so that a skipped test opens no database. The insert must
    // follow the base set-up, which opens the database behind Db(). The same draws stay in memory,
    // where the tests recompute the expected values from them.
    void SetUp() override {
        const std::string file = drawcsv::SharedDrawHistoryFile();
        if (file.empty()) GTEST_SKIP() << "the shared draw history dlt_history.csv is not present";
        TDrawDbTest::SetUp();
        std::string error;
        ASSERT_TRUE(drawcsv::LoadDrawHistory(file, draws, error)) << error;
        ASSERT_GT(draws.size(), 2000u);
        drawcsv::InsertDraws(Db(), draws);
    }

    static bool Has(const drawcsv::TCsvDraw& d, int c, bool back) {
        if (back) return d.Back[0] == c || d.Back[1] == c;
        return std::find(d.Front.begin(), d.Front.end(), c) != d.Front.end();
    }
    // Draws since number c was last drawn, as of draw k (every draw up to k when never).
    int Miss(int k, int c, bool back) const {
        int j = k;
        while (j >= 0 && !Has(draws[j], c, back)) --j;
        // A number drawn in draw k itself gives 0. When the walk finds nothing, j ends at -1: for
        // k = 4 that makes 4 - (-1) = 5 draws.
        return k - j;
    }

    // Position stands for time: row k of FL_KJStat in issue order is compared with draws[k], so
    // the draws must be in ascending issue order.
    std::vector<drawcsv::TCsvDraw> draws;
};

TEST_F(DrawHistory, IssuesAreWidenedToSevenDigits) {
    EXPECT_EQ(draws.front().Issue, "2007001");
    EXPECT_EQ(TLotIssue::GetFirstIssue(), "2007001");
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2007001", 0, true), "22 24 29 31 35 + 04 11");
    EXPECT_EQ(TLotIssue::GetLotIssueEndTime("2007003"), "2007-06-04 00:00:00");
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2007003", 0, false), "03 04 18 23 32");
}

TEST_F(DrawHistory, EveryStatisticsRowMatchesARecomputation) {
    TLotIssue::KJAutoStat(true);
    TSqliteStmt q = Db().Prepare("SELECT * FROM FL_KJStat ORDER BY LotIssue");
    int k = 0;
    int mismatches = 0;
    for (; q.Step(); ++k) {
        ASSERT_LT(k, static_cast<int>(draws.size()));
        const drawcsv::TCsvDraw& d = draws[k];
        ASSERT_EQ(q.Text("LotIssue"), d.Issue);
        int sumR = 0, sumB = 0, inherit = 0;
        // The sums use the misses as of draw k - 1; as of draw k they would all be 0, since its
        // own numbers were just drawn. The first draw has no predecessor and sums to 0.
        for (int f : d.Front) sumR += k > 0 ? Miss(k - 1, f, false) : 0;
        for (int b : d.Back) sumB += k > 0 ? Miss(k - 1, b, true) : 0;
        if (k > 0)
            for (int f : draws[k - 1].Front) inherit += Has(d, f, false) ? 1 : 0;
        // The back zone adds 1 only when the whole pair repeats.
        const bool sameBack = k > 0 && draws[k - 1].Back == d.Back;
        std::vector<int> want = {sumR, sumR + sumB, inherit, inherit + (sameBack ? 1 : 0)};
        std::vector<int> got = {int(q.Int64("MissSumR")), int(q.Int64("MissSumRB")),
                                int(q.Int64("InheritNumR")), int(q.Int64("InheritNumRB"))};
        for (int c = 1; c <= 35; ++c) {
            want.push_back(Miss(k, c, false));
            got.push_back(int(q.Int64("MissR" + std::to_string(c))));
        }
        for (int c = 1; c <= 12; ++c) {
            want.push_back(Miss(k, c, true));
            got.push_back(int(q.Int64("MissB" + std::to_string(c))));
        }
        if (got != want && ++mismatches <= 3) ADD_FAILURE() << "row of " << d.Issue;
    }
    EXPECT_EQ(k, static_cast<int>(draws.size()));
    EXPECT_EQ(mismatches, 0);

    // A hole in the middle is mended to the same rows.
    const std::string middle = draws[draws.size() / 2].Issue;
    ASSERT_TRUE(dm.ExecuteUpdate("DELETE FROM FL_KJStat WHERE LotIssue = ?", {{"", middle}}));
    TMissR before{}, after{};
    TMissB b;
    // With the row missing, the call without mending fails. With the flag true it gives the misses
    // before the next draw, which are those as of the middle one.
    EXPECT_FALSE(TLotIssue::GetMissCount(before, b, false, draws[draws.size() / 2 + 1].Issue));
    EXPECT_TRUE(TLotIssue::GetMissCount(after, b, true, draws[draws.size() / 2 + 1].Issue));
    for (int c = 1; c <= 35; ++c) EXPECT_EQ(after[c - 1], Miss(int(draws.size() / 2), c, false));
}

TEST_F(DrawHistory, HotWarmAndColdBands) {
    struct Band {
        const char* name;
        int lower, upper;
    } bands[] = {{"cold", 0, 5}, {"warm", 5, 15}, {"hot", 15, 10000}};
    // nearbyint follows the current rounding mode, so it is set to nearest, with halves going to
    // the even neighbour.
    std::fesetround(FE_TONEAREST);
    for (std::size_t at : {draws.size() - 1, draws.size() / 2, std::size_t{10}}) {
        for (int n : {1, 10, 30, 100, 5000}) {
            int counts[36] = {};
            long long total = 0;
            // The window starts at the draw before `at` and ends after n draws or at the start of
            // the history: for at = 10 and n = 30 it holds just ten draws.
            for (std::size_t j = at; j-- > 0 && at - j <= static_cast<std::size_t>(n);)
                for (int f : draws[j].Front) {
                    ++counts[f];
                    ++total;
                }
            // Counts are scaled by 10000 and band limits are tenths of the average. For n = 1 the
            // average is 50000 / 35, rounded to 1429; cold ends at 714.5, rounded to 714, and hot
            // starts at 2143.5, rounded to 2144. The five numbers drawn once (10000) are hot, the
            // other thirty cold.
            const long double avg = std::nearbyint(static_cast<long double>(total) * 10000 / 35);
            std::size_t covered = 0;
            for (const Band& band : bands) {
                const long double hi = std::nearbyint(band.upper * avg / 10);
                const long double lo = std::nearbyint(band.lower * avg / 10);
                std::string want;
                for (int c = 1; c <= 35; ++c) {
                    const long double v = static_cast<long double>(counts[c]) * 10000;
                    if (!(lo <= v && v < hi)) continue;
                    if (!want.empty()) want += ' ';
                    want += drawcsv::TCsvDraw::Codes(&c, 1);
                }
                EXPECT_EQ(TLotIssue::GetHotCode(draws[at].Issue, n, band.upper, band.lower), want)
                    << band.name << " before " << draws[at].Issue << " over " << n;
                // Codes are two digits with a space between them, so m of them take 3m - 1
                // characters.
                covered += want.empty() ? 0 : (want.size() + 1) / 3;
            }
            EXPECT_EQ(covered, 35u) << "the bands cover every number once";
        }
    }
}

} // namespace
} // namespace numsieve
