/*
 * Tests a filter pass over the current result store, in which multiple bets are split into single
 * ones, kept bets stay and rejected bets go to a second store file. A test installs a recording
 * progress with TProgressScope, fills the store of a TPassFixture, sets a condition with Common or
 * adds its own filter, and calls Run. The progress and the cancel flag are global, so the scope
 * has to be in place before Run and clears both at its end. The cancel and failure tests compare
 * file bytes or counts to show what survives.
 */
#include "workflow/FilterResult.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "filter/FilterFactory.h"
#include "frame/Progress.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

using test::ReadAll;
using test::TCancelAtProgress;
using test::TTempDir;

// MakeProgress takes no argument, so the instance reaches it through this global. Each request
// gets the same object, which puts the positions of the split and of the pass in one list that a
// test can read afterwards.
std::shared_ptr<TCancelAtProgress> gProgress;
IProgressPtr MakeProgress() {
    return gProgress;
}

// Installs a progress that cancels once a position is reached (-1: never).
struct TProgressScope {
    explicit TProgressScope(long long cancelAt) {
        gProgress = std::make_shared<TCancelAtProgress>(cancelAt);
        SetProgressFactory(&MakeProgress);
    }
    ~TProgressScope() {
        // The factory goes before the instance, so it is never installed with a null pointer to
        // hand out. The cancel flag is reset last, because a flag left set would reach into the
        // next test.
        SetProgressFactory(nullptr);
        gProgress.reset();
        SetProgressCanceled(false);
    }
};

// The folder is declared first because the store's file lies in it. Members are destroyed in
// reverse order, so the store goes before the folder is removed.
struct TPassFixture {
    TTempDir dir;
    TChipStream current{dir.File("cur.tmp")};
    TFilterPassOptions options;
    TFilterFactory set;
    TPassFixture() {
        options.RejectsFile = dir.File("flt.tmp");
        options.PumpMs = 0;
    }
    void Common(const std::string& text) {
        // Drops earlier conditions, so a test can call this again for a second pass. A failed
        // assertion below only leaves this method, not the calling test.
        set.Clear();
        set.Add("常用过滤")->SetFltStr(text);
        set.SetTotalCanErr(false, 0, 0);
        ASSERT_TRUE(set.Prepare());
    }
    TFilterPassStatus Run(std::string& msg) { return FilterResult(set, current, options, msg); }
};

std::vector<std::string> Texts(TChipStream& s) {
    TArrBinChipF chips;
    s.GetAllChipBin(chips);
    std::vector<std::string> out;
    for (const auto& c : chips) out.push_back(TAChipFunc::ChipBin2Str(c));
    return out;
}

TEST(FilterResult, KeptAndRejectedBets) {
    TProgressScope progress(-1);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 + 01 02 03"); // 6 fronts x 3 backs
    p.current.Add("07 08 09 10 11 + 04 05");
    // Keeps bets whose smallest front number is 1. Five of the six front choices of the first line
    // hold 01, each with three back pairs, so 15 stay; the other three and the second line's bet
    // make 4 rejects.
    p.Common("R|最小号码:1~1;");
    p.options.CountBefore = "19";
    std::string msg;
    ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
    EXPECT_EQ(msg, "过滤前为：19 注。\r\n过滤后为：15 注。\r\n\r\n特别提醒：\r\n"
                   "使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！");
    EXPECT_EQ(p.current.ChipCount(), 15);
    EXPECT_EQ(p.current.LineCount(), 15);
    EXPECT_EQ(p.current.FsLineCount(), 0);
    const auto kept = Texts(p.current);
    EXPECT_EQ(kept.front(), "01 02 03 04 05 + 01 02");
    for (const auto& t : kept) EXPECT_EQ(t.substr(0, 2), "01") << t;

    // Opens the rejects file as a store of its own, which shows that the pass left it complete on
    // disk. The rejects keep the order of the split, with the back pair changing fastest.
    TChipStream rejects(p.options.RejectsFile);
    EXPECT_EQ(rejects.ChipCount(), 4);
    EXPECT_EQ(rejects.LineCount(), 4);
    EXPECT_EQ(rejects.FsLineCount(), 0);
    EXPECT_EQ(Texts(rejects),
              (std::vector<std::string>{"02 03 04 05 06 + 01 02", "02 03 04 05 06 + 01 03",
                                        "02 03 04 05 06 + 02 03", "07 08 09 10 11 + 04 05"}));
    EXPECT_EQ(gProgress->Label(), kMsgFilterPassLabel);
    EXPECT_EQ(gProgress->GetMax(), 19);
}

TEST(FilterResult, EveryBetRemoved) {
    TProgressScope progress(-1);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 + 01 02");
    p.Common("R|最小号码:20~35;");
    p.options.CountBefore = "6";
    std::string msg;
    // Removing every bet is still a completed pass; only the message changes, and the result store
    // really ends up empty.
    ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
    EXPECT_EQ(
        msg,
        "过滤前为：6 注。\r\n过滤后为：0 注。\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！"
        "\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！");
    EXPECT_EQ(p.current.ChipCount(), 0);
    EXPECT_EQ(TChipStream(p.options.RejectsFile).ChipCount(), 6);
}

TEST(FilterResult, MultipleBetsAreSplitEvenWhenNothingIsRemoved) {
    TProgressScope progress(-1);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 07 + 01 02 03");
    p.Common("R|最小号码:1~35;");
    std::string msg;
    ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
    // Seven front numbers give 21 choices of five and three back numbers give 3 pairs, so one line
    // becomes 63 even though the condition admits every bet.
    EXPECT_EQ(p.current.ChipCount(), 21 * 3);
    EXPECT_EQ(p.current.LineCount(), 63);
    EXPECT_EQ(TChipStream(p.options.RejectsFile).LineCount(), 0);
}

TEST(FilterResult, ProgressAndCancelAreLookedAtEvery1024Bets) {
    TProgressScope progress(-1);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 07 08 09 10 11 12 + 01 02 03 04"); // 4752 bets
    p.Common("R|最小号码:1~35;");
    std::string msg;
    ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
    // The split's own progress shows position 0; the pass starts at 0 and, with no pause
    // between pumps, shows every 1024th bet.
    const std::vector<long long> tail(gProgress->positions.end() - 5, gProgress->positions.end());
    EXPECT_EQ(tail, (std::vector<long long>{0, 1024, 2048, 3072, 4096}));
}

TEST(FilterResult, CancelHalfWayLosesNothing) {
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 07 08 09 10 11 12 + 01 02 03 04"); // 792 x 6 = 4752
    {
        TProgressScope progress(-1);
        p.Common("R|最小号码:2~35;"); // deletes the 330 x 6 bets holding 01
        std::string msg;
        ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
    }
    // Without 01, eleven front numbers are left: 462 choices times 6 back pairs.
    ASSERT_EQ(p.current.ChipCount(), 2772);
    const std::string resultBefore = ReadAll(p.current.FileName());
    const std::string rejectsBefore = ReadAll(p.options.RejectsFile);
    // A store file is 32 bytes plus 7 for each single bet, here 13892 in all.
    ASSERT_EQ(rejectsBefore.size(), 32u + 7 * 1980);

    // The store now holds single bets only, so the cancel falls within the filtering. The bytes of
    // both files are compared because a cancelled pass may change neither the result nor the
    // earlier rejects.
    TProgressScope progress(1024);
    p.Common("R|最小号码:3~35;");
    std::string msg;
    EXPECT_EQ(p.Run(msg), TFilterPassStatus::Cancelled);
    EXPECT_EQ(msg, "过滤操作被取消！");
    EXPECT_EQ(ReadAll(p.current.FileName()), resultBefore);
    EXPECT_EQ(p.current.ChipCount(), 2772);
    EXPECT_EQ(ReadAll(p.options.RejectsFile), rejectsBefore) << "the last completed pass's rejects";
}

TEST(FilterResult, CancelAfterTheSplitKeepsTheSingleBets) {
    // The split of a single line shows only position 0, so the cancel at 1024 comes during the
    // filtering. By then the split has been stored: the count is unchanged, but each bet has its
    // own line.
    TProgressScope progress(1024);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 07 08 09 10 11 12 + 01 02 03 04");
    p.Common("R|最小号码:3~35;");
    std::string msg;
    EXPECT_EQ(p.Run(msg), TFilterPassStatus::Cancelled);
    EXPECT_EQ(p.current.ChipCount(), 4752);
    EXPECT_EQ(p.current.LineCount(), 4752);
    EXPECT_EQ(p.current.FsLineCount(), 0);
}

TEST(FilterResult, CancelledSplitCancelsThePass) {
    TProgressScope progress(1);
    TPassFixture p;
    // With many lines the split's own progress gets past 0 and meets the limit of 1, so the cancel
    // comes before anything is written back.
    for (int i = 0; i < 60; ++i) p.current.Add("01 02 03 04 05 06 + 01 02");
    const std::string before = ReadAll(p.current.FileName());
    p.Common("R|最小号码:3~35;");
    std::string msg;
    EXPECT_EQ(p.Run(msg), TFilterPassStatus::Cancelled);
    EXPECT_EQ(msg, "过滤操作被取消！");
    EXPECT_EQ(ReadAll(p.current.FileName()), before);
    EXPECT_EQ(p.current.FsLineCount(), 60);
    // ReadAll gives an empty string for a missing file, whereas a store without bets would still
    // have its header.
    EXPECT_EQ(ReadAll(p.options.RejectsFile), "") << "no rejects file was made";
}

TEST(FilterResult, FailureNeverEmptiesTheResult) {
    TProgressScope progress(-1);
    TPassFixture p;
    p.current.Add("01 02 03 04 05 06 + 01 02");
    p.Common("R|最小号码:3~35;");
    // The parent folder does not exist, so the rejects file cannot be created. The count of 6
    // holds whether or not the line has been split by then.
    p.options.RejectsFile = p.dir.File("no/such/folder/flt.tmp");
    std::string msg;
    EXPECT_THROW(p.Run(msg), EFileError);
    EXPECT_EQ(p.current.ChipCount(), 6);
}

// Checks that the pass hands over consistent forms of the bet, and the text only when asked.
class TFormsFilter : public TFilter {
public:
    explicit TFormsFilter(bool readsText) : readsText_(readsText) {}
    int calls = 0, mismatches = 0;
    void FExecute(std::string_view text, int& err1, int& err2) override {
        ++calls;
        const TAppState& app = App();
        // Rebuilds the second form from the first and compares it with the one the pass put in the
        // application state. The text has to match too, or be empty when the filter says it does
        // not read it.
        TBinChipD d;
        TAChipFunc::ChipBin2DS(app.CurFltChipF, d);
        const std::string want = readsText_ ? TAChipFunc::ChipBin2Str(app.CurFltChipF) : "";
        if (d != app.CurFltChipD || text != want) ++mismatches;
        err1 = err2 = 0;
    }
    bool FOpen() override { return false; }
    bool FPrepare() override { return true; }
    bool FReadsChipText() const override { return readsText_; }

private:
    bool readsText_;
};

TEST(FilterResult, BetFormsAndText) {
    for (bool readsText : {false, true}) {
        TProgressScope progress(-1);
        TPassFixture p;
        p.current.Add("01 02 03 04 05 06 07 + 01 02 03");
        // The set owns the filter; the raw pointer is only for reading the counters and is valid
        // as long as the fixture keeps the filter.
        auto* f = static_cast<TFormsFilter*>(p.set.Add(std::make_unique<TFormsFilter>(readsText)));
        ASSERT_TRUE(p.set.Prepare());
        std::string msg;
        ASSERT_EQ(p.Run(msg), TFilterPassStatus::Done);
        // One call for each single bet after the split, 21 x 3.
        EXPECT_EQ(f->calls, 63);
        EXPECT_EQ(f->mismatches, 0) << readsText;
    }
}

} // namespace
} // namespace numsieve
