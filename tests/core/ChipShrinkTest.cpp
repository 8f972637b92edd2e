/*
 * Checks two ways of reducing a result: filling prepared covering designs with the numbers of a
 * layout, and dropping bets that lie too close to one another. For the first, a map of design
 * texts stands in for the design store and records the keys it was asked for, so both the lookup
 * and the filled rows can be verified. For the second, the outcome is compared with a direct
 * reference implementation on random bets. Failures and cancelling are covered too, with checks on
 * what is left in the store.
 */
#include "support/ChipFixture.h"
#include "support/Fakes.h"

#include "core/AChipFunc.h"
#include "core/Errors.h"
#include "frame/Progress.h"

#include <random>

namespace numsieve {
namespace {

using test::TChipFixture;
using test::TMapMatrixSource;

class ChipShrink : public TChipFixture {
protected:
    // The base set-up runs first, then the designs are attached. Each test gets a new fixture and
    // so starts with an empty map.
    void SetUp() override {
        TChipFixture::SetUp();
        chip_.SetMatrixSource(&designs_);
    }
    TMapMatrixSource designs_;
};

// An empty back gives a layout of front numbers alone; Layout(11, 13, "") is "11 12 13".
std::string Layout(int first, int last, const std::string& back = "01 02") {
    std::string s = TAChipFunc::GetCorporaChip(first, last);
    return back.empty() ? s : s + " + " + back;
}

TEST_F(ChipShrink, StandardShrinkAsksForItsKeyAndWritesTheRows) {
    // The key is built from the request: rows of 5, ten layout numbers, then the 5 and the 4 of
    // the setting. Each row is a run of two-digit indexes counting from 1, so 0103050709 picks 11,
    // 13, 15, 17 and 19.
    designs_.texts["S5/C10S5E4"] = "0102030405\r\n0607080910\r\n0103050709\r\n";
    EXPECT_EQ(Run(Layout(11, 20), "标准缩水", "中5保4"), 3);
    EXPECT_EQ(designs_.asked.back(), "S5/C10S5E4");
    // Indexes into the layout's front numbers 11 .. 20, plus the layout's back.
    const auto w = Words();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], Front({11, 12, 13, 14, 15}) | Back({1, 2}));
    EXPECT_EQ(w[2], Front({11, 13, 15, 17, 19}) | Back({1, 2}));
    EXPECT_EQ(store_->ChipCount(), 3);

    // Three back numbers: every row counts C(3,2) bets.
    EXPECT_EQ(Run(Layout(11, 20, "01 02 03"), "标准缩水", "中5保4"), 9);
    EXPECT_EQ(store_->FsLineCount(), 3);
    // No back part: bets of front numbers only.
    EXPECT_EQ(Run(Layout(11, 20, ""), "标准缩水", "中5保4"), 3);
    EXPECT_EQ(Words()[0] & kBackBits, 0u);
}

// Rows of six numbers with two back numbers count C(6, 5) = 6 bets each, so two rows return 12
// while the store holds two records.
TEST_F(ChipShrink, CompoundShrinkCountsEveryRowsBets) {
    designs_.texts["S6/C12S5E4"] = "010203040506\n070809101112";
    EXPECT_EQ(Run(Layout(1, 12), "复式缩水", "中5保4:复6式"), 12);
    EXPECT_EQ(designs_.asked.back(), "S6/C12S5E4");
    EXPECT_EQ(store_->LineCount(), 2);
    EXPECT_EQ(store_->ChipCount(), 12);
    EXPECT_EQ(store_->FsLineCount(), 2);
}

// A banker is a number fixed into every row, so the design only has to supply the rest. With one
// banker 5/4 becomes S4E3, with two S3E2, and the eight layout numbers stay C8. Row 01020304 over
// 4 to 11 gives 4 5 6 7, and the banker 3 completes it.
TEST_F(ChipShrink, BankersAreAddedToEveryRowInAnyOrder) {
    designs_.texts["S4/C8S4E3"] = "01020304\n05060708";
    EXPECT_EQ(Run(Layout(4, 11), "标准缩水", "中5保4:03"), 2);
    EXPECT_EQ(designs_.asked.back(), "S4/C8S4E3");
    EXPECT_EQ(Words()[0], Front({3, 4, 5, 6, 7}) | Back({1, 2}));

    designs_.texts["S3/C8S3E2"] = "010203\n060708";
    EXPECT_EQ(Run(Layout(4, 11), "标准缩水", "中5保4:03 01"), 2);
    EXPECT_EQ(designs_.asked.back(), "S3/C8S3E2");
    const auto ordered = Words();
    EXPECT_EQ(ordered[0], Front({1, 3, 4, 5, 6}) | Back({1, 2}));
    // The bankers in the other order must ask for a usable key and give the same words, since a
    // mask has no order.
    EXPECT_EQ(Run(Layout(4, 11), "标准缩水", "中5保4:01 03"), 2);
    EXPECT_EQ(Words(), ordered);

    // Compound with two bankers: S(k-2), ident for N-2 and M-2.
    designs_.texts["S4/C8S3E2"] = "01020304";
    EXPECT_EQ(Run(Layout(4, 11), "复式缩水", "中5保4:复6式:02 01"), 6);
    EXPECT_EQ(designs_.asked.back(), "S4/C8S3E2");
    EXPECT_EQ(Words()[0], Front({1, 2, 4, 5, 6, 7}) | Back({1, 2}));
}

TEST_F(ChipShrink, Failures) {
    // This design is for ten numbers under a valid key, but none of the cases asks for a guarantee
    // of 5/4 without bankers, so it must not be picked up by mistake.
    designs_.texts["S5/C10S5E4"] = "0102030405";
    struct Case {
        const char* name;
        std::string mode, setting, text;
        const char* message;
    };
    const Case cases[] = {
        {"three bankers", "标准缩水", "中5保4:21 22 23", "", kMsgShrinkTooManyDan},
        {"banker in layout", "标准缩水", "中5保4:05", "", kMsgShrinkDanInFs},
        {"no design", "标准缩水", "中4保4", "", kMsgShrinkNone},
        {"no design with bankers", "标准缩水", "中4保4:21", "", kMsgShrinkNoneDan},
        {"impossible key", "标准缩水", "中7保6", "", kMsgShrinkNone},
        // Damaged designs: nothing is written.
        {"short row", "复式缩水", "中4保3:复6式", "010203040506\n0102030405", kMsgShrinkNone},
        {"not digits", "复式缩水", "中4保3:复6式", "010203040506\n01020304050x", kMsgShrinkNone},
        {"index above n", "复式缩水", "中4保3:复6式", "010203040506\n010203040511", kMsgShrinkNone},
        {"index zero", "复式缩水", "中4保3:复6式", "010203040506\n000203040506", kMsgShrinkNone},
        {"repeated index", "复式缩水", "中4保3:复6式", "010203040506\n010203040505", kMsgShrinkNone},
        {"only blank lines", "复式缩水", "中4保3:复6式", "\r\n\r\n", kMsgShrinkNone},
    };
    for (const Case& c : cases) {
        // The damaged texts go under the key that "中4保3:复6式" asks for. In most of them the first
        // row is valid, which shows that a later bad row rejects the whole design.
        designs_.texts["S6/C10S4E3"] = c.text;
        // With a bet already in the store, the line count of 0 below shows that a failed run does
        // not leave an old result behind.
        store_->Add("01 02 03 04 05 + 01 02");
        EXPECT_EQ(Run(Layout(1, 10), c.mode, c.setting), 0) << c.name;
        EXPECT_EQ(chip_.GetChipMsg(), c.message) << c.name;
        EXPECT_EQ(store_->LineCount(), 0) << c.name;
    }
    // A store that cannot be read at all is no design either.
    class TBroken : public IMatrixSource {
    public:
        bool Matrix(const std::string&, const std::string&, std::string&) override {
            throw EFileError("damaged");
        }
    } broken;
    chip_.SetMatrixSource(&broken);
    EXPECT_EQ(Run(Layout(1, 10), "标准缩水", "中5保4"), 0);
    EXPECT_EQ(chip_.GetChipMsg(), kMsgShrinkNone);
}

// The distance shrink as written: flags over the array, the current bet moving within a scan.
std::vector<std::uint64_t> ReferenceShrink(const std::vector<std::uint64_t>& bets, int level) {
    const std::size_t t = bets.size();
    std::vector<char> removed(t, 0), used(t, 0);
    std::size_t s = 0;
    // Seven is more than two five-number sets can differ by, so the first passes only remove near
    // bets. A pass that finds nothing farther than far lowers it by one; a pass that moves on
    // marks a new bet as used. Both are limited, so the loop ends.
    int far = 7;
    do {
        used[s] = 1;
        bool allNear = true;
        for (std::size_t j = 0; j < t; ++j) {
            if (removed[j] || used[j]) continue;
            // The distance is the number of front numbers of the current bet that the other one
            // lacks. Back numbers are masked off, so equal fronts with different backs have
            // distance 0.
            const int d = __builtin_popcountll(bets[s] & ~bets[j] & kFrontBits);
            if (d <= level)
                removed[j] = 1;
            else if (d > far) {
                // The rest of this scan compares against the new bet. It is not marked used until
                // the next pass, but j has already moved beyond it, so it is not compared with
                // itself.
                s = j;
                allNear = false;
            }
        }
        if (allNear) --far;
    } while (far >= level);
    std::vector<std::uint64_t> kept;
    for (std::size_t i = 0; i < t; ++i)
        if (!removed[i]) kept.push_back(bets[i]);
    return kept;
}

void Fill(TChipStream& store, const std::vector<std::uint64_t>& bets) {
    TArrBinChipF chips;
    for (auto w : bets) chips.push_back(ChipFromWord(w));
    store.SetAllChipBin(chips, static_cast<int>(chips.size()));
}

// With level 1, bets 1, 2 and 4 differ from bet 0 by at most one front number and go. Once far is
// down to 4, the scan moves to bet 3 at distance 5, and bet 5 goes as its near neighbour.
TEST_F(ChipShrink, DistanceShrinkRemovesNearBets) {
    const std::vector<std::uint64_t> bets = {
        Front({1, 2, 3, 4, 5}) | Back({1, 2}),   Front({1, 2, 3, 4, 6}) | Back({1, 2}),
        Front({1, 2, 3, 5, 9}) | Back({3, 4}),   Front({10, 11, 12, 13, 14}) | Back({1, 2}),
        Front({1, 2, 3, 4, 5}) | Back({5, 6}),   Front({10, 11, 12, 13, 15}) | Back({1, 2}),
    };
    Fill(*store_, bets);
    EXPECT_EQ(chip_.ResultShrink(1), 2);
    EXPECT_EQ(Words(), (std::vector<std::uint64_t>{bets[0], bets[3]}));
    EXPECT_EQ(store_->ChipCount(), 2);
    EXPECT_EQ(store_->FsLineCount(), 0);
    // Levels outside 1-20 do nothing.
    EXPECT_EQ(chip_.ResultShrink(0), 0);
    EXPECT_EQ(chip_.ResultShrink(21), 0);
    EXPECT_EQ(store_->LineCount(), 2);
    // An empty result gives 0.
    store_->Clear();
    EXPECT_EQ(chip_.ResultShrink(2), 0);
}

// The fixed seed makes the sequence repeatable. Level 6 exceeds the largest possible distance of
// 5, so only the first bet is left there.
TEST_F(ChipShrink, DistanceShrinkMatchesTheAlgorithmOnRandomResults) {
    std::mt19937_64 gen(42);
    for (int level : {1, 2, 3, 4, 5, 6}) {
        std::vector<std::uint64_t> bets;
        for (int i = 0; i < 3000; ++i) {
            // Drawing from 12 numbers leaves C(12, 5) = 792 possible fronts for 3000 bets, so
            // exact repeats are certain. The loop sets bits until five different ones are in.
            std::uint64_t f = 0;
            while (__builtin_popcountll(f) < 5) f |= 1ull << (gen() % 12); // a dense space
            bets.push_back(f | Back({1, 2}));
        }
        Fill(*store_, bets);
        const auto expect = ReferenceShrink(bets, level);
        EXPECT_EQ(chip_.MyChipShrink("", level), static_cast<int>(expect.size())) << level;
        EXPECT_EQ(Words(), expect) << level;
    }
}

// The factory is a plain function and cannot carry an object, so the progress to hand out is kept
// in a global.
std::shared_ptr<test::TCancelAtProgress> g_progress;
IProgressPtr ProgressFactory() { return g_progress; }

TEST_F(ChipShrink, CancelLeavesTheResultAndPositionsStayWithinTheMaximum) {
    std::vector<std::uint64_t> bets;
    for (int i = 0; i < 30; ++i)
        bets.push_back(Front({1 + i % 7, 8 + i % 5, 13 + i % 11, 24 + i % 3, 30 + i % 5}) |
                       Back({1, 2}));
    Fill(*store_, bets);
    g_progress = std::make_shared<test::TCancelAtProgress>(1);
    SetProgressFactory(&ProgressFactory);
    // A cancelled run returns -1, which keeps it apart from the 0 of an empty result or a refused
    // level, and the records stay as they were.
    EXPECT_EQ(chip_.ResultShrink(1), -1);
    EXPECT_EQ(Words(), bets);
    EXPECT_EQ(g_progress->Label(), kMsgShrinkLabel);
    EXPECT_EQ(g_progress->GetMax(), 10);

    // Pumping at every check: every position is within the maximum.
    g_progress = std::make_shared<test::TCancelAtProgress>();
    chip_.SetPumpInterval(0);
    EXPECT_GT(chip_.ResultShrink(1), 0);
    for (long long p : g_progress->positions) EXPECT_LE(p, 10);
    EXPECT_GT(g_progress->positions.size(), 2u);
    // Factory and cancel flag are global, so both are reset for later tests.
    SetProgressFactory(nullptr);
    g_progress.reset();
    SetProgressCanceled(false);
}

} // namespace
} // namespace numsieve
