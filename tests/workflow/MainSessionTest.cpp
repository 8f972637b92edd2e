// The main window's session without widgets: start and close, the bet action, the project
// files and the question before a modified project is replaced.
#include "workflow/MainSession.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/ExtIniFile.h"
#include "core/LotteryInit.h"
#include "core/ProgramFolder.h"
#include "core/UnDoList.h"
#include "frame/ZvTempFile.h"
#include "support/FakeChip.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve {
namespace {

namespace fs = std::filesystem;

// Checks the session behind the main window: start-up, the bet action, undo switching, project
// files and clean-up. The fixture's Open builds a new session around a fake generator, and the
// tests then call it as the window would and read the scripted messages, the stream and the files.
// Application state and the temporary folder are shared by the sessions opened within one test,
// which is how a later session can find what an earlier one saved. Opening again destroys the
// previous session, so references to it must not be used afterwards.
class MainSession : public ::testing::Test {
protected:
    // Creates no session, unlike a fixture that starts one for each test: a test can first prepare
    // files or settings that a starting session should meet.
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        ProgramFolder::Set(dir_.Path().string());
        TLotteryInit::InitBeforeRun();
        App().ShowChipInfo = true;
    }
    void TearDown() override {
        session_.reset();
        App().SysIniFile.reset();
        ProgramFolder::Set(saved_);
    }
    // Replaces the current session and returns the new one. The old session is destroyed by the
    // assignment, before Create runs on its successor.
    TMainSession& Open(TSessionSettings settings = {}) {
        auto chip = std::make_unique<test::TFakeChip>();
        // Kept before ownership moves into the session, so tests can look at what the generator
        // was given. The pointer is good until the next Open or TearDown.
        chip_ = chip.get();
        session_ = std::make_unique<TMainSession>(ui_, std::move(chip));
        session_->Create(settings);
        return *session_;
    }
    // Six front and two back codes are worth C(6,5) x C(2,2) = 6 bets, the number the bet tests
    // expect.
    static TBetLayout SixAndTwo() {
        TBetLayout s;
        s.FsChip = "01 02 03 04 05 06 + 01 02";
        s.Issue = "26010";
        return s;
    }

    test::TTempDir dir_;
    std::string saved_;
    test::TScriptedUi ui_;
    test::TFakeChip* chip_ = nullptr;
    std::unique_ptr<TMainSession> session_;
};

// A result file left by an earlier run must not show up as the new session's result. The inner
// block closes the stream that writes it before the session starts on the same path.
TEST_F(MainSession, StaleResultFileIsRemovedAtStart) {
    {
        TChipStream old(App().CurTZFile);
        old.Add("01 02 03 04 05 + 01 02");
        ASSERT_EQ(old.LineCount(), 1);
    }
    TMainSession& s = Open();
    // The global pointer must lead to the session's own stream, since code that goes through App()
    // would otherwise work on another result.
    EXPECT_EQ(App().CurChipStream, &s.Stream());
    EXPECT_EQ(s.Stream().LineCount(), 0);
    EXPECT_EQ(s.Stream().ChipCount(), 0);
}

// A successful bet notifies the window once, stores a snapshot for undo and shows one summary
// message. The fields seen by the fake generator show that the layout was passed on.
TEST_F(MainSession, BetRunsTheGeneratorAndShowsTheResult) {
    TMainSession& s = Open();
    int shown = 0;
    s.OnResultChanged = [&] { ++shown; };
    const TBetOutcome out = s.Bet(SixAndTwo());
    EXPECT_TRUE(out.Ran);
    EXPECT_EQ(out.Count, 6);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s.Stream().ChipCount(), 6);
    EXPECT_TRUE(s.UndoEnabled());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0],
              "info: 投注原式：6 个前区号码，2 个后区号码，共 6 注\r\n处理后为：6 注\r\n\r\n"
              "您可以使用条件过滤对投注结果进行进一步优化。");
    EXPECT_EQ(chip_->Fields().ChipMod, "普通胆拖");
    EXPECT_EQ(chip_->Fields().Issue, "26010");
}

TEST_F(MainSession, BetWarningsStopBeforeTheSnapshot) {
    struct {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer; a case can change only the layout it is handed.
        void (*change)(TBetLayout&);
        const char* warning;
    } cases[] = {
        {"positional layout with a shrink mode",
         [](TBetLayout& l) {
             l.PageCode = 1;
             l.ModePage = kPageShrink;
         },
         "warn: 对不起，位势选号不能跟缩水投注组合使用！"},
        {"invalid setting",
         [](TBetLayout& l) {
             l.ModePage = kPageDanTuo;
             l.Checked[0] = 1;
         },
         "warn: 对不起，投注条件设置错误或不完整！"},
    };
    for (const auto& c : cases) {
        // A new session for each case also brings a new fake generator, so its run counter does
        // not include the case before.
        TMainSession& s = Open();
        ui_.messages.clear();
        TBetLayout l = SixAndTwo();
        c.change(l);
        const int top = s.UndoList().Top();
        const TBetOutcome out = s.Bet(l);
        EXPECT_FALSE(out.Ran) << c.name;
        EXPECT_EQ(chip_->executed, 0) << c.name;
        // An unchanged top shows that the refused bet stored no snapshot; otherwise undo would
        // offer a step that changes nothing.
        EXPECT_EQ(s.UndoList().Top(), top) << c.name;
        EXPECT_FALSE(s.UndoEnabled()) << c.name;
        ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui_.messages[0], c.warning) << c.name;
    }
}

// Three front codes cannot fill the five a bet needs, so the run gives 0 bets. That notice appears
// even with the information switched off, while a successful run stays silent.
TEST_F(MainSession, RunWithoutBetsShowsTheGeneratorsMessage) {
    TMainSession& s = Open();
    App().ShowChipInfo = false;
    TBetLayout l;
    l.FsChip = "01 02 03 + 01 02";
    EXPECT_EQ(s.Bet(l).Count, 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], std::string("info: ") + kMsgChipFailed);
    // With the information off a run with bets shows nothing.
    ui_.messages.clear();
    EXPECT_EQ(s.Bet(SixAndTwo()).Count, 6);
    EXPECT_TRUE(ui_.messages.empty());
}

// With ReDo off the list is disabled and its top stays at 0 after a bet. The second half opens a
// session with it on and checks that RedoTimes sets the number of records kept.
TEST_F(MainSession, UndoStaysOffWhenSwitchedOff) {
    TSessionSettings off;
    off.ReDo = false;
    TMainSession& s = Open(off);
    s.Bet(SixAndTwo());
    EXPECT_FALSE(s.UndoEnabled());
    EXPECT_FALSE(s.UndoList().Enabled);
    EXPECT_EQ(s.UndoList().Top(), 0);

    TSessionSettings on;
    on.RedoTimes = 3;
    TMainSession& t = Open(on);
    EXPECT_EQ(t.UndoList().MaxRecord(), 3);
    t.Bet(SixAndTwo());
    EXPECT_TRUE(t.UndoEnabled());
    // False does not mean that the step failed here: the stream is back at 0 bets and redo has
    // become available.
    EXPECT_FALSE(t.Undo());
    EXPECT_EQ(t.Stream().ChipCount(), 0);
    EXPECT_TRUE(t.RedoEnabled());
}

// The blocks build on one another through the last-project file: with the setting off none is
// written, with it on closing writes one, the next session reads it, and a session with the
// setting off again ignores it.
TEST_F(MainSession, LastProjectOnlyWhenTheSettingIsOn) {
    TBetLayout l = SixAndTwo();
    l.ModePage = kPageImmit;
    // Values that a default layout would not be expected to hold, so the later comparison shows
    // that the mode's own settings travel through the file.
    l.Checked[2] = 0;
    l.ShotMin = "1";
    l.ShotMax = "3";
    {
        TSessionSettings off;
        off.AutoLoadProj = false;
        TMainSession& s = Open(off);
        s.Close(l);
        EXPECT_FALSE(fs::exists(App().LastProjFile));
        TBetLayout loaded;
        // This Open destroys the session s above, which has already been closed and is not used
        // again.
        EXPECT_FALSE(Open(off).LoadLastProject(loaded));
    }
    {
        // On, but no last project yet: start-up goes on with the default layout.
        TMainSession& s = Open();
        TBetLayout loaded;
        EXPECT_FALSE(s.LoadLastProject(loaded));
        EXPECT_EQ(loaded.ModePage, kPageDanTuo);
        s.Close(l);
        ASSERT_TRUE(fs::exists(App().LastProjFile));
    }
    {
        TMainSession& s = Open();
        // Set beforehand to show that loading the last project clears the mark.
        App().ProjModified = true;
        TBetLayout loaded;
        ASSERT_TRUE(s.LoadLastProject(loaded));
        EXPECT_FALSE(App().ProjModified);
        EXPECT_EQ(loaded.FsChip, l.FsChip);
        EXPECT_EQ(loaded.Issue, "26010");
        EXPECT_EQ(loaded.ModePage, kPageImmit);
        EXPECT_EQ(loaded.Checked[2], 0);
        EXPECT_EQ(loaded.ShotMin, "1");
        EXPECT_EQ(loaded.ShotMax, "3");
    }
    {
        // Switched off later: the file stays but is not read.
        TSessionSettings off;
        off.AutoLoadProj = false;
        TBetLayout loaded;
        EXPECT_FALSE(Open(off).LoadLastProject(loaded));
    }
}

// The result says whether the caller may go on to replace the project. No permits it without
// saving, Cancel forbids it, and Yes permits it only when the file was really written.
TEST_F(MainSession, Check4NewProjDecisionTable) {
    const std::string good = dir_.File("p.qrp");
    const std::string noFolder = dir_.File("missing/p.qrp");
    struct {
        const char* name;
        bool modified;
        std::vector<TMsgResult> answers;
        std::vector<std::string> files;
        bool expected;
        bool savedFile;
    } cases[] = {
        {"unmodified: no question", false, {}, {}, true, false},
        {"No", true, {TMsgResult::No}, {}, true, false},
        {"Cancel", true, {TMsgResult::Cancel}, {}, false, false},
        {"Yes and saved", true, {TMsgResult::Yes}, {good}, true, true},
        {"Yes, chooser cancelled", true, {TMsgResult::Yes}, {""}, false, false},
        {"Yes, save failed", true, {TMsgResult::Yes}, {noFolder}, false, false},
    };
    for (const auto& c : cases) {
        // Removes the file saved by an earlier case, so that its presence below is due to the
        // current one.
        fs::remove(good);
        TMainSession& s = Open();
        ui_.messages.clear();
        ui_.answers.assign(c.answers.begin(), c.answers.end());
        ui_.files.assign(c.files.begin(), c.files.end());
        App().ProjModified = c.modified;
        EXPECT_EQ(s.Check4NewProj(SixAndTwo()), c.expected) << c.name;
        EXPECT_EQ(fs::exists(good), c.savedFile) << c.name;
        EXPECT_EQ(ui_.messages.empty(), !c.modified) << c.name;
        if (c.modified) {
            EXPECT_EQ(ui_.messages[0], std::string("question: ") + kMsgSaveProjQuestion);
        }
        // Only a refused save keeps the project marked as modified.
        EXPECT_EQ(App().ProjModified, c.modified && !c.savedFile) << c.name;
    }
}

// Checks the keys a saved project holds, then makes the filter hook fail to show that a save
// either succeeds as a whole or leaves the former file in place.
TEST_F(MainSession, ProjectFilesSaveLoadAndKeepTheOldFileOnFailure) {
    TMainSession& s = Open();
    const std::string file = dir_.File("plan.qrp");
    TBetLayout l = SixAndTwo();
    l.ModePage = kPageShrink;
    l.Checked[1] = 1;
    l.FSSS = "中6保5";
    l.FSSSCount = "复8式";
    ASSERT_TRUE(s.SaveChipProjFile(file, l));
    TExtIniFile ini(file);
    EXPECT_EQ(ini.ReadString("投注", "投注方式", ""), "复式缩水");
    // The shrink mode's two choices share one setting, joined by a colon; loading below splits
    // them into FSSS and FSSSCount again.
    EXPECT_EQ(ini.ReadString("投注", "投注设置", ""), "中6保5:复8式");
    EXPECT_EQ(ini.ReadString("投注", "彩票期号", ""), "26010");
    EXPECT_EQ(ini.ReadString("投注", "投注复式", ""), l.FsChip);

    // A failing filter part leaves the old project as it was and no temporary file behind.
    s.SaveFilterSet = [](const std::string&) { return false; };
    TBetLayout other = l;
    other.FsChip = "07 08 09 10 11 + 03 04";
    EXPECT_FALSE(s.SaveChipProjFile(file, other));
    // Opens a new reader instead of using ini, so the check looks at the file as it stands after
    // the failed save.
    EXPECT_EQ(TExtIniFile(file).ReadString("投注", "投注复式", ""), l.FsChip);
    EXPECT_FALSE(fs::exists(file + ".~new"));

    TBetLayout loaded;
    EXPECT_TRUE(s.LoadChipProjFile(file, loaded));
    EXPECT_EQ(loaded.Checked[1], 1);
    EXPECT_EQ(loaded.FSSS, "中6保5");
    EXPECT_EQ(loaded.FSSSCount, "复8式");
    EXPECT_FALSE(s.LoadChipProjFile(dir_.File("none.qrp"), loaded));

    // The load action: a chosen missing file warns.
    ui_.files = {dir_.File("none.qrp")};
    // With the project unmodified no save question comes first, and the scripted file name goes to
    // the load chooser.
    App().ProjModified = false;
    EXPECT_FALSE(s.LoadProject(loaded));
    EXPECT_EQ(ui_.messages.back(), std::string("warn: ") + kMsgProjLoadFailed);
}

// Damaged project files are accepted and leave a layout that can be used: the page code is 0 and
// the result can be saved again without an error.
TEST_F(MainSession, MalformedProjectsLoadWithoutHarm) {
    TMainSession& s = Open();
    for (const char* name : {"qrp_bad_1.qrp", "qrp_bad_2.qrp"}) {
        TBetLayout l = SixAndTwo();
        EXPECT_TRUE(s.LoadChipProjFile(test::Fixture(name), l)) << name;
        // An unknown mode lands on the shrink page; a bad selection method is the compound page.
        EXPECT_EQ(l.PageCode, 0) << name;
        EXPECT_TRUE(s.SaveChipProjFile(dir_.File("again.qrp"), l)) << name;
    }
}

// Two files in the same folder show that the clean-up is selective: the ~work file goes and the
// other stays. The test removes the survivor itself, because that folder is not the fixture's
// temporary one.
TEST_F(MainSession, WorkFilesOfThePrivateFolderGoAtExit) {
    const std::string work = GetWindowsTempDir() + "~work_test.tmp";
    const std::string other = GetWindowsTempDir() + "keep_test.tmp";
    test::WriteAll(work, "x");
    test::WriteAll(other, "x");
    TMainSession::RemoveWorkFiles();
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::exists(other));
    fs::remove(other);
}

} // namespace
} // namespace numsieve
