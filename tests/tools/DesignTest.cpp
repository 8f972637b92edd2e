/*
 * Checks covering designs in three forms: rows written by hand, the section text files, and the
 * packed store that the bet generator reads. A row is a bit mask, and a key gives the row size k,
 * the point count n, and p and t. A design passes when each p-subset of the n points shares at
 * least t points with some row. The RealStore tests run the generator over stored designs, compare
 * its counts with the rows, and then try the written bets against the possible draws.
 */
#include "CoverCheck.h"
#include "Design.h"

#include "support/ChipFixture.h"

#include "core/AChipFunc.h"
#include "core/ProgramFolder.h"
#include "core/StrUtil.h"
#include "frame/ZvDb.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace numsieve {
namespace {

using design::CheckDesign;
using design::TDesign;
using design::TKey;
using design::TRows;

// Point p becomes bit p - 1, so {1, 2, 3} gives the mask 7.
TRows Rows(std::initializer_list<std::initializer_list<int>> rows) {
    TRows out;
    for (auto& r : rows) {
        std::uint64_t m = 0;
        for (int p : r) m |= 1ull << (p - 1);
        out.push_back(m);
    }
    return out;
}

const TRows kFano = Rows({{1, 2, 3}, {1, 4, 5}, {1, 6, 7}, {2, 4, 6}, {2, 5, 7}, {3, 4, 7}, {3, 5, 6}});

TEST(CoverCheck, HandMadeDesigns) {
    struct Case {
        const char* name;
        TKey key;
        TRows rows;
        bool covers, irredundant;
    };
    // Each pair of points lies in exactly one Fano row, so dropping {3, 5, 6} leaves the pairs
    // 3-5, 3-6 and 5-6 uncovered. Adding {1, 2, 4} keeps the cover but is redundant.
    TRows fanoLess(kFano.begin(), kFano.end() - 1);
    TRows fanoMore = kFano;
    fanoMore.push_back(Rows({{1, 2, 4}})[0]);
    // For t = 1 the rows only have to leave fewer than p points untouched. With n = 10 and p = 4,
    // three disjoint triples miss only point 10, while two miss 7, 8, 9 and 10, which is a 4-set
    // no row meets.
    const Case cases[] = {
        {"Fano plane covers pairs", {3, 7, 2, 2}, kFano, true, true},
        {"Fano plane less a row", {3, 7, 2, 2}, fanoLess, false, false},
        {"Fano plane and one more row", {3, 7, 2, 2}, fanoMore, true, false},
        {"two triples meet every 4-set twice", {3, 6, 4, 2}, Rows({{1, 2, 3}, {4, 5, 6}}), true,
         true},
        {"two triples do not meet every 4-set thrice", {3, 6, 4, 3}, Rows({{1, 2, 3}, {4, 5, 6}}),
         false, false},
        {"t = 0: one row", {3, 5, 0, 0}, Rows({{1, 2, 3}}), true, true},
        {"t = 0: a second row is redundant", {3, 5, 0, 0}, Rows({{1, 2, 3}, {2, 3, 4}}), true,
         false},
        {"t = 1: the union leaves fewer than p out", {3, 10, 4, 1},
         Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), true, true},
        {"t = 1: one row short", {3, 10, 4, 1}, Rows({{1, 2, 3}, {4, 5, 6}}), false, false},
        {"a row of the wrong size", {3, 7, 2, 2}, Rows({{1, 2}}), false, false},
        {"a point beyond n", {3, 6, 4, 2}, Rows({{1, 2, 3}, {4, 5, 7}}), false, false},
        {"a row twice", {3, 6, 4, 2}, Rows({{1, 2, 3}, {4, 5, 6}, {1, 2, 3}}), false, false},
        {"no rows", {3, 6, 4, 2}, {}, false, false},
        {"t above k", {3, 6, 4, 4}, Rows({{1, 2, 3}}), false, false},
    };
    for (const Case& c : cases) {
        // The flag false asks for the cover alone; true also demands that no row can be dropped,
        // which is why the two expectations differ for redundant designs.
        std::string why;
        EXPECT_EQ(CheckDesign({c.key, c.rows}, false, why), c.covers) << c.name << ": " << why;
        EXPECT_EQ(CheckDesign({c.key, c.rows}, true, why), c.irredundant) << c.name << ": " << why;
    }
}

TEST(CoverCheck, CompactLines) {
    TDesign d{{3, 12, 3, 2}, Rows({{1, 2, 12}, {3, 10, 11}})};
    // Points above 9 are written as letters, a for 10 up to c for 12, so "3ab" is the row {3, 10,
    // 11}.
    EXPECT_EQ(design::EncodeLine(d), "C12S3E2 12c 3ab");
    TDesign back;
    std::string why;
    ASSERT_TRUE(design::DecodeLine("S3", "C12S3E2 12c 3ab", back, why)) << why;
    EXPECT_EQ(back.rows, d.rows);
    EXPECT_EQ(back.key, d.key);
    // The bad lines are, in order: a short row, descending points, a point beyond n, a repeated
    // point, no rows, a wrong first letter, a missing E part and a character that is no point.
    for (const char* bad : {"C12S3E2 12", "C12S3E2 21c", "C12S3E2 12d", "C12S3E2 11c",
                            "C12S3E2", "X12S3E2 123", "C12S3 123", "C12S3E2 1-3"})
        EXPECT_FALSE(design::DecodeLine("S3", bad, back, why)) << bad;
    // The store text spends two digits on each point and puts a line break between rows but not
    // after the last.
    EXPECT_EQ(design::StoreText(d.rows), "010212\r\n031011");
}

std::vector<TDesign> Committed() {
    std::vector<TDesign> all;
    for (int k = 1; k <= 8; ++k) {
        const std::string file = std::string(NUMSIEVE_DESIGN_DIR) + "/S" + std::to_string(k) + ".txt";
        // A section without a file is skipped, so the result may be short or even empty; callers
        // have to check that they got enough designs.
        if (!std::filesystem::exists(file)) continue;
        std::string why;
        EXPECT_TRUE(design::ReadSectionFile(file, k, all, why)) << why;
    }
    return all;
}

TEST(CoverDesigns, SmallDesignsFailWithAnyRowLeftOut) {
    // The checker's own redundancy test covers every design at build time; here the literal
    // statement on the designs small enough to recheck once per row.
    int checked = 0;
    for (const TDesign& d : Committed()) {
        // Every row left out costs another full check, so the limits on rows and p-subsets keep
        // the test quick.
        if (d.rows.size() < 2 || d.rows.size() > 40 || design::Binom(d.key.n, d.key.p) > 5000)
            continue;
        for (std::size_t r = 0; r < d.rows.size(); ++r) {
            TDesign less = d;
            less.rows.erase(less.rows.begin() + static_cast<long>(r));
            std::string why;
            ASSERT_FALSE(CheckDesign(less, false, why))
                << d.key.Section() << " " << d.key.Ident() << " without row " << r + 1;
        }
        ++checked;
    }
    // Without this the test would pass on an empty list, since missing section files are skipped.
    EXPECT_GT(checked, 200);
}

// The packed store of the program folder, read as the program reads it.
class RealStore : public test::TChipFixture {
protected:
    // The base goes first because it installs the result store the generator writes to. A failed
    // assertion here makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        test::TChipFixture::SetUp();
        ASSERT_TRUE(std::filesystem::exists(NUMSIEVE_DESIGN_STORE));
        ProgramFolder::Set(NUMSIEVE_PROGRAM_DIR);
        FreeZvDB();
    }
    void TearDown() override {
        FreeZvDB();
        test::TChipFixture::TearDown();
    }
    // The rows of the stored design, or empty.
    static TRows Stored(const TKey& key) {
        std::string text;
        TStoreMatrixSource source;
        if (!source.Matrix(key.Section(), key.Ident(), text)) return {};
        TRows rows;
        for (const std::string& line : StrUtil::Split(text, '\n')) {
            std::uint64_t m = 0;
            // Splitting at the line feed leaves a carriage return on all lines but the last.
            // Reading in pairs while i + 1 is inside the line drops it: "010212\r" yields 01, 02
            // and 12, and 12 sets bit 11.
            for (std::size_t i = 0; i + 1 < line.size(); i += 2)
                m |= 1ull << ((line[i] - '0') * 10 + (line[i + 1] - '0') - 1);
            rows.push_back(m);
        }
        return rows;
    }
};

TEST_F(RealStore, EveryKeyUpToTwentyHoldsADesignThatPasses) {
    int n20 = 0;
    for (const TKey& key : design::AllKeys()) {
        if (key.n > 20) continue;
        const TRows rows = Stored(key);
        ASSERT_FALSE(rows.empty()) << key.Section() << " " << key.Ident();
        std::string why;
        EXPECT_TRUE(CheckDesign({key, rows}, true, why))
            << key.Section() << " " << key.Ident() << ": " << why;
        ++n20;
    }
    // Pins the number of keys, so that a shortened key list cannot pass unnoticed.
    EXPECT_EQ(n20, 1531);
}

TEST_F(RealStore, EveryModeItemAndBankerCountShrinksOrSaysItCannot) {
    const char* items[] = {"中7保6", "中7保5", "中7保4", "中6保6", "中6保5", "中6保4", "中5保5",
                           "中5保4", "中5保3", "中4保4", "中4保3", "中3保3", "中3保2", "中2保2"};
    const char* bankers[] = {"", "34", "34 35"};
    int runs = 0;
    for (int k = 5; k <= 8; ++k)
        for (const char* item : items) {
            if (k == 5 && std::string(item) == "中5保5") continue; // not in the standard list
            // Each Chinese character takes three bytes in UTF-8, so the digits sit at bytes 3 and
            // 7: "中7保6" gives nn = 7 and m = 6.
            const int nn = item[3] - '0', m = item[7] - '0';
            for (int d = 0; d <= 2; ++d) {
                // The bankers cancel out, leaving m > k: a bet of five numbers cannot hold six
                // hits, however many are fixed.
                const bool impossible = m - d > k - d;
                // The layout needs enough numbers for a row and for a draw once the bankers are
                // taken off. For k = 6, nn = 7 and one banker, n starts at 6.
                for (int n = std::max(k - d, nn - d); n <= 20; n += 1) {
                    std::string setting = item;
                    if (k > 5) setting += ":复" + std::to_string(k) + "式";
                    if (d) setting += std::string(":") + bankers[d];
                    const std::string layout = TAChipFunc::GetCorporaChip(1, n) + " + 01 02";
                    const std::int64_t count = Run(layout, k == 5 ? "标准缩水" : "复式缩水", setting);
                    ++runs;
                    if (impossible) {
                        EXPECT_EQ(count, 0) << setting << " n=" << n;
                        EXPECT_EQ(chip_.GetChipMsg(), d ? kMsgShrinkNoneDan : kMsgShrinkNone);
                        continue;
                    }
                    // Bankers are in every row and count as hits, so they come off the row size,
                    // the draw and the promise alike. "中5保4" with k = 7 and two bankers looks up
                    // {5, n, 3, 2}.
                    const TRows rows = Stored({k - d, n, nn - d, m - d});
                    ASSERT_GT(count, 0) << setting << " n=" << n << ": " << chip_.GetChipMsg();
                    // Each design row becomes one stored line of k front numbers, worth all its
                    // five-number choices: 21 bets for k = 7. The single back pair adds no factor.
                    EXPECT_EQ(count, static_cast<std::int64_t>(rows.size()) *
                                         TAChipFunc::TotalListCount(k, 5, 0))
                        << setting << " n=" << n;
                    EXPECT_EQ(store_->LineCount(), static_cast<int>(rows.size()));
                }
            }
        }
    EXPECT_GT(runs, 2000);
}

// The best hit of the written bets against every possible draw of five front numbers.
void ExpectGuarantee(const std::vector<std::uint64_t>& bets, std::uint64_t pool,
                     std::uint64_t mustHold, int hits) {
    int draws = 0;
    // Starts at the lowest word with five bits set and visits every such word below bit 35. Draws
    // that leave the pool or lack a number of mustHold are passed over.
    std::uint64_t draw = 0x1f;
    while (draw < (1ull << 35)) {
        if ((draw & ~pool) == 0 && (draw & mustHold) == mustHold) {
            int best = 0;
            for (auto b : bets) best = std::max(best, __builtin_popcountll(b & draw & kFrontBits));
            ASSERT_GE(best, hits) << "draw " << std::hex << draw;
            ++draws;
        }
        // Steps to the next larger word with the same number of set bits: c is the lowest set bit,
        // r carries it upward, and the bits lost by the carry return at the bottom. From 0x1f, c =
        // 1 and r = 0x20, giving 0x2f.
        const std::uint64_t c = draw & (~draw + 1), r = draw + c;
        draw = (((r ^ draw) >> 2) / c) | r;
    }
    // A pool or mustHold that admits no draw would otherwise pass without testing a bet.
    EXPECT_GT(draws, 0);
}

TEST_F(RealStore, TheGuaranteeHoldsForTheBetsWritten) {
    const std::string layout = "02 05 07 11 13 17 19 23 26 29 31 34";
    ASSERT_GT(Run(layout + " + 03 09", "标准缩水", "中5保4"), 0);
    std::uint64_t pool = 0;
    for (int v : TAChipFunc::CodeValues(layout)) pool |= 1ull << (v - 1);
    ExpectGuarantee(Words(), pool, 0, 4);

    // Two bankers outside the layout: every draw of both bankers and three layout numbers
    // has a bet with four of them.
    ASSERT_GT(Run(layout + " + 03 09", "复式缩水", "中5保4:复6式:35 01"), 0);
    EXPECT_EQ(store_->ChipCount(), store_->LineCount() * 6);
    // Bankers 35 and 01 are bits 34 and 0. They lie outside the layout, so they have to be added
    // to the pool, and requiring them in each draw leaves three numbers to choose from the twelve.
    const std::uint64_t dan = (1ull << 34) | 1ull;
    for (auto w : Words()) ASSERT_EQ(w & dan, dan);
    ExpectGuarantee(Words(), pool | dan, dan, 4);
}

} // namespace
} // namespace numsieve
