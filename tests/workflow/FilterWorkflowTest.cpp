// The filter workflow without widgets: the set built from the panel, the filter action over
// the session's result, filter sets in .qrp files, the result commands with their undo
// snapshots, back-zone replacement and the recovery of filtered-out bets.
#include "workflow/FilterWorkflow.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/ExtIniFile.h"
#include "core/LotteryInit.h"
#include "core/ProgramFolder.h"
#include "filter/CommFilter.h"
#include "filter/DllFilter.h"
#include "filter/FilterFactory.h"
#include "frame/Progress.h"
#include "support/FakeChip.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "workflow/BlueReplace.h"
#include "workflow/CommFltPanel.h"
#include "workflow/FilterResult.h"
#include "workflow/FltCallback.h"
#include "workflow/MainSession.h"
#include "workflow/ResultCommands.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve {
namespace {

namespace fs = std::filesystem;

// Checks the path from a ticked filter panel to a changed bet result, with a fake generator and
// scripted answers in place of the window. The fixture builds a fresh session and its commands
// over a temporary program folder, so the result, the rejects and the undo snapshots belong to one
// test. Several tests start from the same 252 bets, run the filter or a result command, then
// compare counts, messages and what undo brings back. Where order or content matters and not just
// the count, the stream is read back as text, one string per stored bet.
std::vector<std::string> Texts(TChipStream& s) {
    TArrBinChipF chips;
    s.GetAllChipBin(chips);
    std::vector<std::string> out;
    for (const auto& c : chips) out.push_back(TAChipFunc::ChipBin2Str(c));
    return out;
}

class FilterWorkflow : public ::testing::Test {
protected:
    // The folder is switched before the start-up code runs, so that code sees the temporary folder
    // and not the real one. The commands come last because they are built on the session.
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        ProgramFolder::Set(dir_.Path().string());
        TLotteryInit::InitBeforeRun();
        App().ShowFltInfo = true;
        session_ = std::make_unique<TMainSession>(ui_, std::make_unique<test::TFakeChip>());
        session_->Create({});
        commands_ = std::make_unique<TResultCommands>(*session_);
    }
    // Undoes the process-wide settings, since they outlive the fixture and would reach the next
    // test. The commands are dropped before the session they refer to, and the settings file while
    // the temporary folder still exists, because dir_ is destroyed only with the fixture.
    void TearDown() override {
        SetDllFilterMaker(nullptr);
        ResetDllInstances();
        commands_.reset();
        session_.reset();
        App().SysIniFile.reset();
        ProgramFolder::Set(saved_);
    }
    // Layout 01-10 + 01 02: 252 single bets.
    void Bet252() {
        // The snapshot precedes Add, so it holds the result as it was before the bet. The line
        // added next is worth C(10,5) x C(2,2) = 252 x 1 bets.
        session_->RecordUndo();
        session_->Stream().Add("01 02 03 04 05 06 07 08 09 10 + 01 02");
        commands_->AssignResult(1);
    }
    // 奇号个数 at its defaults 2~4, front zone only.
    static TFilterPanel OddCount() {
        // Ticks row 0 and leaves its bounds alone. Codes 01-10 hold five odd and five even ones,
        // so of the 252 bets 100 have two odd codes, 100 have three and 25 have four: 225 stay.
        // The other 27 are 1 with none, 25 with one and 1 with five.
        TFilterPanel p;
        p.Comm.Rows[0].Checked = true;
        return p;
    }
    // Runs the filter action with the commands' current ViewEmpty flag and the present bet count
    // as text. That text is the "before" figure of the summary message, so it has to be taken
    // before the filter changes the stream.
    TFilterRun F6(const TFilterPanel& p) {
        return FilterAction(*session_, p, commands_->ViewEmpty,
                            std::to_string(session_->Stream().ChipCount()));
    }

    test::TTempDir dir_;
    std::string saved_;
    test::TScriptedUi ui_;
    std::unique_ptr<TMainSession> session_;
    std::unique_ptr<TResultCommands> commands_;
};

// Builds the set twice from one panel, first with the total tolerance off and then on, to show
// which flags depend on the two switches and which on the rows.
TEST_F(FilterWorkflow, PanelGivesTheSetInOrderWithGroups) {
    TFilterPanel p;
    p.Comm.Rows[0].Checked = true;
    p.Comm.Rows[2].Checked = true;
    p.Comm.Rows[2].CanErr = true;
    p.Comm.Rows[2].IncBlue = true;
    // The rows are filled in the order 3, 1, 2 on purpose: the set must follow the row index,
    // giving the common filter at 0, row 1 at 1 and row 3 at 2. Row 2 has text but no tick and is
    // left out.
    p.Rows[3] = {true, "x", true};
    p.Rows[1] = {true, "", true}; // an empty condition still adds its filter
    p.Rows[2] = {false, "y", true};
    TFilterFactory set;

    // Total tolerance off: 0-0, no filter in the group, the item tolerance list empty.
    ASSERT_TRUE(CreateAllFilter(set, p));
    ASSERT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.Get(0)->FName, "常用过滤");
    EXPECT_EQ(set.Get(0)->FltStr(), "R|奇号个数:2~4;B|号码和值:60~160;");
    // Row 2 of the common filter has its tolerance box set, yet the list stays empty while
    // CanErrSwitch is off.
    EXPECT_EQ(dynamic_cast<TCommFilterBase*>(set.Get(0))->FCanErrNames, "");
    EXPECT_EQ(set.Get(1)->FName, "分组号码过滤");
    EXPECT_EQ(set.Get(1)->FltStr(), "");
    EXPECT_EQ(set.Get(2)->FName, "号码和值过滤");
    // Both rows ask to join the total group, but the panel's TotalErr is off and overrides them.
    EXPECT_FALSE(set.Get(1)->FInTotalErr);
    EXPECT_FALSE(set.Get(2)->FInTotalErr);
    // Start values that differ from the expected ones, so a call that wrote nothing would fail the
    // checks below.
    bool on = true;
    int lo = -1, hi = -1;
    set.GetTotalCanErr(on, lo, hi);
    EXPECT_FALSE(on);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    p.TotalErr = true;
    p.Comm.CanErrSwitch = true;
    p.TotalMin = 1;
    p.TotalMax = 2;
    // The same factory is used again. The indexes 0, 1 and 2 below still hold, so the second build
    // replaces the first set and does not append to it.
    ASSERT_TRUE(CreateAllFilter(set, p));
    EXPECT_EQ(dynamic_cast<TCommFilterBase*>(set.Get(0))->FCanErrNames, "号码和值|");
    EXPECT_TRUE(set.Get(1)->FInTotalErr);
    EXPECT_TRUE(set.Get(2)->FInTotalErr);
    set.GetTotalCanErr(on, lo, hi);
    EXPECT_TRUE(on);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(FindFlt(set, "号码和值过滤"), 2);
    // The lookup needs the whole name: a leading part of an existing filter's name gives -1.
    EXPECT_EQ(FindFlt(set, "号码和值"), -1);
}

TEST_F(FilterWorkflow, CommonPanelTexts) {
    TCommFltPanel c;
    EXPECT_EQ(c.GetFilter(), "");
    // Three kinds of input in one text: a maximum of 99 beyond the list, a minimum that is no
    // number, and an item without a zone prefix after a line break. They come back as 3~7, 15~15
    // and an item with the front prefix R, so what is read is normalised when written again.
    c.SetFilter("R|奇号个数:3~99;B|AC值:x~15;\r\n最小号码:2~9");
    EXPECT_TRUE(c.Rows[0].Checked);
    EXPECT_EQ(c.Rows[0].Min, 3);
    EXPECT_EQ(c.Rows[0].Max, 7) << "a value the list lacks selects its last entry";
    EXPECT_TRUE(c.Rows[10].Checked);
    EXPECT_TRUE(c.Rows[10].IncBlue);
    EXPECT_EQ(c.Rows[10].Min, 15);
    EXPECT_TRUE(c.Rows[4].Checked);
    EXPECT_EQ(c.Rows[4].Max, 9);
    EXPECT_FALSE(c.Rows[1].Checked);
    EXPECT_EQ(c.GetFilter(), "R|奇号个数:3~7;R|最小号码:2~9;B|AC值:15~15;");

    // The tolerance list matches names inside other names, as the filter itself does.
    c.SetCanError("奇连号个数|");
    EXPECT_TRUE(c.Rows[6].CanErr);
    EXPECT_TRUE(c.Rows[11].CanErr);
    // With both rows ticked, the switch is the one thing that differs between the empty list and
    // the two names below.
    c.Rows[6].Checked = c.Rows[11].Checked = true;
    EXPECT_EQ(c.GetCanError(), "") << "tolerance boxes are disabled while the switch is off";
    c.CanErrSwitch = true;
    EXPECT_EQ(c.GetCanError(), "奇连号个数|连号个数|");
    c.Clear();
    EXPECT_EQ(c.GetFilter(), "");
}

// Follows one result through filter, recovery, undo and redo. The counts run 252, 225 after the
// filter, 228 after three bets are put back, 252 after undo and 228 after redo.
TEST_F(FilterWorkflow, F6FiltersRecoversAndUndoes) {
    Bet252();
    const TFilterRun run = F6(OddCount());
    ASSERT_TRUE(run.Done);
    EXPECT_EQ(run.Status, "过滤完毕");
    EXPECT_EQ(session_->Stream().ChipCount(), 225);
    EXPECT_EQ(session_->Stream().FsLineCount(), 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "info: " + FilterSummary("252", 225));

    TFltCallbackModel rejects;
    // The list is read from the rejects file that the filter pass has just written, 252 - 225 = 27
    // entries.
    rejects.RefreshData(App().FltTZFile);
    ASSERT_EQ(rejects.Count(), 27);
    rejects.SetAll(true);
    EXPECT_EQ(rejects.SelectedCount(), 27);
    rejects.SetAll(false);
    EXPECT_EQ(rejects.SelectedCount(), 0);
    // Picks the first entry, one in the middle and the last, so that the order of putting back can
    // be seen.
    for (int i : {0, 5, 26}) rejects.SetTicked(i, true);
    // Read before the recovery, because Callback takes the recovered entries out of the list and
    // index 26 no longer exists afterwards.
    const std::string third = rejects.Text(26);
    std::string msg;
    EXPECT_EQ(rejects.Callback(session_->Stream(), msg), 3);
    EXPECT_EQ(msg, "本次总计回收投注数：3注");
    EXPECT_EQ(session_->Stream().ChipCount(), 228);
    // The filtered result fills indexes 0 to 224, so 225 is the first recovered bet, and it is the
    // last ticked one.
    EXPECT_EQ(Texts(session_->Stream())[225], third) << "put back from the last to the first";
    EXPECT_EQ(rejects.Count(), 24);
    // The three ticks left with their entries, so nothing is selected now and the call gives a
    // prompt in msg and adds no bet.
    EXPECT_EQ(rejects.Callback(session_->Stream(), msg), 0);
    EXPECT_EQ(msg, "对不起，请先选择您要回收的投注！");

    // The recovery took no snapshot: one undo goes back to the bet run's result.
    ASSERT_TRUE(session_->UndoEnabled());
    session_->Undo();
    EXPECT_EQ(session_->Stream().ChipCount(), 252);
    session_->Redo();
    // Redo gives 228 and not 225: the state kept for redo is the stream as it stood at the undo,
    // recovered bets included.
    EXPECT_EQ(session_->Stream().ChipCount(), 228);

    // The rejects store keeps every removed bet; a second opening lists them again.
    rejects.RefreshData(App().FltTZFile);
    EXPECT_EQ(rejects.Count(), 27);
}

// A pass that is cancelled must keep the bets it had not reached yet as well as those already
// judged, and must not touch the rejects of the earlier pass.
TEST_F(FilterWorkflow, CancelHalfWayLosesNothing) {
    Bet252();
    ASSERT_TRUE(F6(OddCount()).Done);
    const std::string rejectsBefore = test::ReadAll(App().FltTZFile);
    // Adds one multiple bet worth C(12,5) x C(4,2) = 792 x 6 = 4752, which gives the pass enough
    // bets to be stopped part of the way through.
    session_->Stream().Add("01 02 03 04 05 06 07 08 09 10 11 12 + 01 02 03 04"); // 4752 bets
    const std::int32_t count = session_->Stream().ChipCount();
    ASSERT_EQ(count, 225 + 4752);

    auto progress = std::make_shared<test::TCancelAtProgress>(1024);
    // The factory lambda captures nothing and so can reach only an object with static storage. The
    // pointer is reset after the run so that the progress object does not live on into later
    // tests.
    static std::shared_ptr<test::TCancelAtProgress> installed;
    installed = progress;
    SetProgressFactory([]() -> IProgressPtr { return installed; });
    TFilterPanel p = OddCount();
    p.Comm.Rows[0].Max = 3;
    const TFilterRun run = FilterAction(*session_, p, false, std::to_string(count), 0);
    // The factory and the cancel flag are global. Both are put back before the checks, so a
    // failing check cannot leave them set for the next test.
    SetProgressFactory(nullptr);
    installed.reset();
    SetProgressCanceled(false);

    EXPECT_TRUE(run.Started);
    EXPECT_FALSE(run.Done);
    EXPECT_EQ(run.Msg, "过滤操作被取消！");
    EXPECT_EQ(run.Status, "过滤完毕");
    EXPECT_EQ(session_->Stream().ChipCount(), count) << "every bet, split into single bets";
    // One line per bet: the multiple bet has been split although the pass did not finish.
    EXPECT_EQ(session_->Stream().LineCount(), count);
    EXPECT_EQ(test::ReadAll(App().FltTZFile), rejectsBefore) << "the last completed pass's rejects";
    session_->Undo();
    // 225 single bets plus the multiple bet, still one line here. The snapshot therefore dates
    // from before the splitting.
    EXPECT_EQ(session_->Stream().LineCount(), 226) << "the snapshot before the pass remains";
}

// Covers the refusals that come before a pass starts. In the second case the stream still holds
// 252 bets, and ViewEmpty alone makes the action treat the result as absent.
TEST_F(FilterWorkflow, F6RefusesWithoutResultOrCondition) {
    struct TCase {
        const char* name;
        bool bet;
        bool viewEmpty;
        bool condition;
        const char* msg;
    };
    const TCase cases[] = {
        {"no bet yet", false, true, true, kMsgFltNoBet},
        {"after New project", true, true, true, kMsgFltNoBet},
        {"no condition", true, false, false, kMsgFltNoCondition},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        session_->Stream().Clear();
        if (c.bet) Bet252();
        // Set after Bet252, so the case's own value is the one the action sees, whatever the bet
        // did to the flag.
        commands_->ViewEmpty = c.viewEmpty;
        ui_.messages.clear();
        const TFilterRun run = F6(c.condition ? OddCount() : TFilterPanel{});
        EXPECT_FALSE(run.Started);
        EXPECT_EQ(run.Msg, c.msg);
        EXPECT_EQ(session_->Stream().ChipCount(), c.bet ? 252 : 0) << "the result is untouched";
        ASSERT_EQ(ui_.messages.size(), 1u);
    }
    // The last case left bets but no condition here, so this run is refused too. With the
    // information switched off the refusal shows no message.
    App().ShowFltInfo = false;
    ui_.messages.clear();
    F6(TFilterPanel{});
    EXPECT_TRUE(ui_.messages.empty());
}

// Two multiple bets go in: six front codes with two back codes make 6 bets, and five front with
// three back make C(3,2) = 3. The range 0~7 rejects none of them, so the 9 lines at the end come
// from splitting alone.
TEST_F(FilterWorkflow, MultipleBetsAreSplitBeforeFiltering) {
    session_->Stream().Add("01 02 03 04 05 06 + 01 02");
    session_->Stream().Add("01 02 03 04 05 + 01 02 03");
    commands_->AssignResult(1);
    TFilterPanel p = OddCount();
    p.Comm.Rows[0].Min = 0;
    p.Comm.Rows[0].Max = 7;
    ASSERT_TRUE(F6(p).Done);
    EXPECT_EQ(session_->Stream().LineCount(), 9);
    EXPECT_EQ(session_->Stream().ChipCount(), 9);
    EXPECT_EQ(session_->Stream().FsLineCount(), 0);
}

// Saves a panel into an existing project file, loads it into a second panel that starts with
// different contents, and then compares the two ways of saving.
TEST_F(FilterWorkflow, FilterSetRoundTripsThroughAProjectFile) {
    TFilterPanel p;
    p.Plugins.push_back({"测试插件", "soft/test.so", {}});
    p.Comm.Rows[1].Checked = true;
    p.Comm.Rows[1].Min = 2;
    p.Comm.Rows[1].CanErr = true;
    p.Comm.CanErrSwitch = true;
    p.Rows[5] = {true, "冷号条件", true};
    // Ticked but without text, to prove that the tick is stored in its own right and not derived
    // from a condition.
    p.Rows[37] = {true, "", false};
    p.TotalErr = true;
    p.TotalMin = 1;
    p.TotalMax = 3;
    TFilterFactory set;
    const std::string file = dir_.File("方案.qrp");
    // A project file with a layout section already in it. Saving the filters must merge into this
    // file and leave that section alone.
    test::WriteAll(file, "[投注]\r\nFsChip=01 02\r\n");
    ASSERT_TRUE(SaveFilterSet(set, p, file));
    EXPECT_NE(test::ReadAll(file).find("FsChip=01 02"), std::string::npos)
        << "the project's layout section stays";

    TFilterPanel q;
    // The plug-in rows are given to the second panel beforehand, so both panels have the same rows
    // when the set is read back.
    q.Plugins = p.Plugins;
    q.Rows[2] = {true, "stale", true};
    TFilterFactory loaded;
    ASSERT_TRUE(LoadFilterSet(loaded, file, q));
    EXPECT_EQ(q.Comm.GetFilter(), "R|大号个数:2~3;");
    EXPECT_TRUE(q.Comm.Rows[1].CanErr);
    EXPECT_TRUE(q.Rows[5].Ticked);
    EXPECT_EQ(q.Rows[5].Text, "冷号条件");
    EXPECT_TRUE(q.Rows[5].InTotal);
    EXPECT_TRUE(q.Rows[37].Ticked);
    EXPECT_FALSE(q.Rows[2].Ticked) << "a row the set does not name is unticked";
    EXPECT_TRUE(q.TotalErr);
    EXPECT_EQ(q.TotalMin, 1);
    EXPECT_EQ(q.TotalMax, 3);

    // A bound the lists do not offer selects the nearest item.
    loaded.SetTotalCanErr(true, 60, 99);
    loaded.SaveToFile(file);
    ASSERT_TRUE(LoadFilterSet(loaded, file, q));
    EXPECT_EQ(q.TotalMin, 54);
    EXPECT_EQ(q.TotalMax, 54);

    ClearAllFilter(q);
    EXPECT_EQ(q.Comm.GetFilter(), "");
    EXPECT_FALSE(q.Rows[5].Ticked);
    EXPECT_EQ(q.Rows[5].Text, "");
    EXPECT_FALSE(q.TotalErr);

    // Saved alone, the set replaces the file as a whole and only once written.
    ASSERT_TRUE(SaveFilterSetFile(set, p, file));
    EXPECT_EQ(test::ReadAll(file).find("FsChip"), std::string::npos);
    EXPECT_FALSE(fs::exists(file + ".~new"));
    // The parent folder does not exist, so the file cannot be created and the call reports
    // failure.
    EXPECT_FALSE(SaveFilterSetFile(set, p, dir_.File("missing/dir/x.qrp")));
}

// Connects the session's two filter hooks to two separate panels: saving reads p and loading fills
// q, so equal values can only have come through the file.
TEST_F(FilterWorkflow, ProjectFileRoundTripsLayoutAndFilters) {
    TFilterPanel p = OddCount();
    p.Comm.Rows[2].Checked = true;
    p.Rows[12] = {true, "01 02 03", false};
    p.TotalErr = true;
    p.TotalMax = 2;
    TFilterPanel q;
    // The hook must write to the path it is given, f, which need not be the final project name.
    // Both hooks hold references to locals of this test and are usable only while its body runs.
    session_->SaveFilterSet = [&](const std::string& f) {
        return SaveFilterSet(session_->Filters(), p, f);
    };
    session_->LoadFilterSet = [&](const std::string& f) {
        return LoadFilterSet(session_->Filters(), f, q);
    };
    TBetLayout layout;
    layout.FsChip = "01 02 03 04 05 06 + 01 02";
    layout.Issue = "26010";
    const std::string file = dir_.File("p.qrp");
    ASSERT_TRUE(session_->SaveChipProjFile(file, layout));

    TBetLayout back;
    // Set by hand so that the check after the load proves that loading clears the flag.
    App().ProjModified = true;
    ASSERT_TRUE(session_->LoadChipProjFile(file, back));
    EXPECT_FALSE(App().ProjModified);
    EXPECT_EQ(back.FsChip, layout.FsChip);
    EXPECT_EQ(q.Comm.GetFilter(), p.Comm.GetFilter());
    EXPECT_TRUE(q.Rows[12].Ticked);
    EXPECT_EQ(q.Rows[12].Text, "01 02 03");
    EXPECT_TRUE(q.TotalErr);
    EXPECT_EQ(q.TotalMax, 2);
}

// A setting has parts separated by &_&, and the third is the library path. The first entry shows
// that blanks around the path are cut, the second is skipped for having too few parts, and the
// third shows that extra parts are ignored. Three entries thus give two rows, named by their keys.
TEST_F(FilterWorkflow, PluginRowsFromTheSettings) {
    const std::string ini = dir_.File("sys.ini");
    test::WriteAll(ini, "[过滤插件]\r\n区间锁定=a&_&b&_& soft/flt/rangelock.so \r\n"
                        "坏=only one part\r\n命中=x&_&y&_&/abs/hit.so&_&more\r\n");
    TExtIniFile f(ini);
    const std::vector<TPluginRow> rows = ReadPluginRows(f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "区间锁定");
    EXPECT_EQ(rows[0].DllFile, "soft/flt/rangelock.so");
    EXPECT_EQ(rows[0].Hint(), "区间锁定&_&soft/flt/rangelock.so");
    EXPECT_EQ(rows[1].DllFile, "/abs/hit.so");
}

#ifdef NUMSIEVE_LIB_FLTCUR
TEST_F(FilterWorkflow, PluginRowFiltersAsTheLibraryDecides) {
    InstallDllFilterHost();
    Bet252();
    // The test library keeps the bets whose front sum lies in the range of its text.
    TFilterPanel p;
    p.Plugins.push_back({"测试插件", NUMSIEVE_LIB_FLTCUR, {true, "15-22", false}});
    int expected = 0;
    // Goes through the 1024 subsets of ten codes as bit masks, keeps those with five bits set and
    // sums the codes, bit b standing for code b + 1. The smallest sum is 1+2+3+4+5 = 15, so only
    // the upper bound 22 needs a test. This leaves 39 of the 252 bets.
    for (int m = 0; m < 1024; ++m) {
        if (__builtin_popcount(m) != 5) continue;
        int sum = 0;
        for (int b = 0; b < 10; ++b)
            if (m >> b & 1) sum += b + 1;
        if (sum <= 22) ++expected;
    }
    ASSERT_GT(expected, 0);
    const TFilterRun run = F6(p);
    ASSERT_TRUE(run.Done) << run.Msg;
    EXPECT_EQ(session_->Stream().ChipCount(), expected);
    EXPECT_EQ(FindFlt(session_->Filters(), "测试插件"), 0);

    p.Plugins[0].State.Ticked = false;
    EXPECT_EQ(F6(p).Msg, kMsgFltNoCondition) << "an unticked plug-in row adds nothing";
}
#endif

// Stands in for the network: it notes the address asked for and reports failure, so the test can
// check both what would be fetched and how a failed fetch is handled.
class TRecordingDownloader : public IPluginDownloader {
public:
    std::vector<std::string> urls;
    bool DownLoadFile(const std::string& url, const std::string&) override {
        urls.push_back(url);
        return false;
    }
};

// Walks through the button's outcomes: library absent and download declined, download accepted but
// failed, and, where the test library is built, a library that opens and accepts or declines.
TEST_F(FilterWorkflow, PluginRowButtonAsksBeforeADownload) {
    App().CurUrlRoot = "https://example.invalid/";
    // Only the file name of the path goes into the address; the folder part Com/Flt is dropped.
    EXPECT_EQ(PluginDownloadUrl("Com/Flt/rangelock.so"),
              "https://example.invalid/down/zav/dll/rangelock.so");
    TFilterFactory set;
    TRecordingDownloader dl;
    TPluginRow row{"区间锁定", "Com/Flt/none.so", {}};
    std::string text = "x";
    // No answer has been queued, and the scripted window does not take that as a Yes.
    EXPECT_FALSE(OpenPluginRow(set, row, text, ui_, dl));
    EXPECT_EQ(ui_.messages.back(), "question: " + PluginDownloadQuestion("区间锁定"));
    EXPECT_EQ(ui_.messages.back(),
              "question: 【区间锁定】过滤插件还未安装，是否从服务器下载该插件？");
    EXPECT_TRUE(dl.urls.empty()) << "No: nothing is fetched";
    ui_.answers.push_back(TMsgResult::Yes);
    EXPECT_FALSE(OpenPluginRow(set, row, text, ui_, dl));
    EXPECT_EQ(dl.urls, std::vector<std::string>{"https://example.invalid/down/zav/dll/none.so"});
    EXPECT_EQ(set.GetCount(), 0) << "a failed download loads nothing";
    EXPECT_EQ(text, "x");
#ifdef NUMSIEVE_LIB_FLTCUR
    InstallDllFilterHost();
    row.DllFile = NUMSIEVE_LIB_FLTCUR;
    text = "open:1";
    // The text goes in as the row's condition and comes back changed when the call succeeds. In
    // the declined case below it keeps its old value.
    EXPECT_TRUE(OpenPluginRow(set, row, text, ui_, dl));
    EXPECT_EQ(text, "open:1\r\naccepted");
    text = "open:0";
    EXPECT_FALSE(OpenPluginRow(set, row, text, ui_, dl));
    EXPECT_EQ(text, "open:0");
#endif
}

TEST_F(FilterWorkflow, EditAndShrink) {
    Bet252();
    // Splits the result first, so that index 0 names one single bet and not the whole multiple
    // line.
    commands_->UnCombine();
    ASSERT_TRUE(commands_->EditBet(0, "01 02 03 04 05 06 + 01 02"));
    // One single bet is replaced by a multiple worth 6: 252 - 1 + 6 = 257. The number of lines
    // stays 252, so index 252 below is one past the end and is refused.
    EXPECT_EQ(session_->Stream().ChipCount(), 257);
    EXPECT_EQ(session_->Stream().FsLineCount(), 1);
    EXPECT_FALSE(commands_->EditBet(252, "01 02 03 04 05 + 01 02"));

    ui_.messages.clear();
    App().ShowChipInfo = true;
    const std::string msg = commands_->Shrink(3, "257");
    const std::int32_t after = session_->Stream().ChipCount();
    EXPECT_GT(after, 0);
    EXPECT_LT(after, 257);
    EXPECT_EQ(msg, "缩水处理前：257 注\r\n缩水处理后：" + std::to_string(after) + " 注");
    EXPECT_EQ(ui_.messages.back(), "info: " + msg);
    session_->Undo();
    EXPECT_EQ(session_->Stream().ChipCount(), 257) << "the snapshot before the shrink";

    // With the view marked empty, the shrink returns an empty text and shows a notice instead of
    // running.
    commands_->ViewEmpty = true;
    EXPECT_EQ(commands_->Shrink(1, "0"), "");
    EXPECT_EQ(ui_.messages.back(), std::string("info: ") + kMsgFltNoResultFile);
}

// Runs commands that take snapshots one after another and walks back through them; the numbers
// beside the calls are the bet counts each snapshot holds.
TEST_F(FilterWorkflow, UndoAndRedoAcrossTheCommands) {
    Bet252();                                 // snapshot: empty
    ASSERT_TRUE(F6(OddCount()).Done);         // snapshot: 252
    // Both ends are included: indexes 0 to 4 are five bets, 225 - 5 = 220.
    ASSERT_TRUE(commands_->DeleteBets(0, 4)); // snapshot: 225
    EXPECT_EQ(session_->Stream().ChipCount(), 220);
    ui_.answers.push_back(TMsgResult::Yes);
    ASSERT_TRUE(commands_->ClearResult()); // snapshot: 220
    EXPECT_EQ(session_->Stream().ChipCount(), 0);
    ASSERT_TRUE(commands_->LoadRejects()); // snapshot: 0
    EXPECT_EQ(session_->Stream().ChipCount(), 27);
    // As sorting stores nothing, the first undo below goes to the empty result before LoadRejects
    // and not to the 27 unsorted bets.
    EXPECT_TRUE(commands_->Sort(1)); // no snapshot

    const int expected[] = {0, 220, 225, 252};
    for (int count : expected) {
        session_->Undo();
        EXPECT_EQ(session_->Stream().ChipCount(), count);
    }
    // After four undos the stream is at 252, and one redo moves it forward a single step to 225.
    session_->Redo();
    EXPECT_EQ(session_->Stream().ChipCount(), 225);

    ui_.answers.push_back(TMsgResult::No);
    EXPECT_FALSE(commands_->ClearResult());
    EXPECT_EQ(session_->Stream().ChipCount(), 225);
}

TEST_F(FilterWorkflow, LoadAndSaveResults) {
    Bet252();
    const std::string txt = dir_.File("r.txt");
    ASSERT_TRUE(commands_->SaveResult(txt));
    EXPECT_EQ(ui_.messages.back(), "info: 投注结果保存成功！");
    ui_.answers.push_back(TMsgResult::Yes);
    // Empties the stream, so the 252 bets after the load must come from the file.
    commands_->ClearResult();
    ASSERT_TRUE(commands_->LoadResult(txt));
    EXPECT_EQ(session_->Stream().ChipCount(), 252);

    const std::string bad = dir_.File("bad.slf");
    test::WriteAll(bad, "not a result");
    EXPECT_FALSE(commands_->LoadResult(bad));
    EXPECT_EQ(ui_.messages.back(), std::string("warn: ") + kMsgResultLoadFailed);
    session_->Undo();
    EXPECT_EQ(session_->Stream().ChipCount(), 252) << "the snapshot before the load restores";

    // Gathers the codes used by the 252 single bets back into one multiple line, the layout they
    // were made from.
    EXPECT_EQ(commands_->ResultToFs(), "01 02 03 04 05 06 07 08 09 10 + 01 02");
}

// The page shown is the typed number plus the tag, held within the pages that exist. With three
// pages, 3 with tag 1 would be 4 and stays at 3, while 1 with tag -1 would be 0 and becomes 1.
TEST_F(FilterWorkflow, PagingClamps) {
    for (int i = 0; i < 2500; ++i) session_->Stream().Add("01 02 03 04 05 + 01 02");
    commands_->AssignResult(1);
    struct TCase {
        long long typed;
        int tag;
        int page;
    } cases[] = {{1, -1, 1}, {3, 1, 3}, {9, 0, 3}, {0, 0, 1}, {2, 1, 3}, {-5, 0, 1}};
    for (const TCase& c : cases) {
        commands_->Page(c.typed, c.tag);
        EXPECT_EQ(commands_->CurPage, c.page) << c.typed << " " << c.tag;
    }
    EXPECT_EQ(ClampPage(5, 0), 1) << "an empty result shows page 1";
    // Returns to page 1 first, so that the jump to page 3 is the work of AddBet.
    commands_->AssignResult(1);
    ASSERT_TRUE(commands_->AddBet("01 02 03 04 06 + 01 02"));
    EXPECT_EQ(commands_->CurPage, 3) << "the page that holds the added bet";
}

// Tests the pairs made from chosen back codes, then replacement in its two modes: cycling through
// the parts, and combining each bet in a range with each part.
TEST_F(FilterWorkflow, BackZoneReplacement) {
    std::vector<std::string> pairs;
    ASSERT_TRUE(GetSpecDs("02 05 07 11", pairs, ui_));
    EXPECT_EQ(pairs,
              (std::vector<std::string>{"02 05", "02 07", "02 11", "05 07", "05 11", "07 11"}));
    ui_.messages.clear();
    EXPECT_FALSE(GetSpecDs("03", pairs, ui_));
    EXPECT_EQ(ui_.messages, std::vector<std::string>{"info: 对不起!您选择的后区号码不能小于2个。"});
    // The refused call left the six earlier pairs in place.
    EXPECT_EQ(pairs.size(), 6u);

    TChipStream& st = session_->Stream();
    TBlueReplaceRequest r;
    EXPECT_FALSE(BlueReplace(st, r, ui_));
    EXPECT_EQ(ui_.messages.back(), std::string("warn: ") + kMsgReplaceEmpty);

    for (int i = 1; i <= 5; ++i) st.Add("01 02 03 04 0" + std::to_string(i + 4) + " + 11 12");
    EXPECT_FALSE(BlueReplace(st, r, ui_));
    EXPECT_EQ(ui_.messages.back(), std::string("info: ") + kMsgReplaceNoPart);

    r.Parts = {"01 02", "03 04"};
    // In cycle mode a bet gets one part, taken in turn, so the number of bets does not change:
    // five bets with two parts receive parts 1, 2, 1, 2, 1.
    r.Cycle = true;
    ASSERT_TRUE(BlueReplace(st, r, ui_));
    const std::vector<std::string> t = Texts(st);
    ASSERT_EQ(t.size(), 5u);
    const char* backs[] = {"01 02", "03 04", "01 02", "03 04", "01 02"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t[i].substr(t[i].size() - 5), backs[i]) << i;
    EXPECT_EQ(st.ChipCount(), 5);
    EXPECT_EQ(st.FsLineCount(), 0) << "single bets are not counted as multiples";

    st.Clear();
    for (int i = 1; i <= 10; ++i)
        st.Add("01 02 03 04 " + std::string(i + 4 < 10 ? "0" : "") + std::to_string(i + 4) +
               " + 11 12");
    r.Cycle = false;
    r.All = false;
    // The range counts from 1 and includes both ends. Bets 4, 5 and 6 are each written once per
    // part, 3 x 2 = 6, and the 7 others are kept, which makes 13. In the result indexes 0-2 are
    // bets 1-3, 3-8 the replaced ones and 9-12 bets 7-10.
    r.First = 4;
    r.Last = 6;
    ASSERT_TRUE(BlueReplace(st, r, ui_));
    const std::vector<std::string> u = Texts(st);
    ASSERT_EQ(u.size(), 13u);
    EXPECT_EQ(st.ChipCount(), 13);
    EXPECT_EQ(u[2], "01 02 03 04 07 + 11 12");
    EXPECT_EQ(u[3], "01 02 03 04 08 + 01 02");
    EXPECT_EQ(u[4], "01 02 03 04 08 + 03 04");
    EXPECT_EQ(u[8], "01 02 03 04 10 + 03 04");
    EXPECT_EQ(u[9], "01 02 03 04 11 + 11 12");
    EXPECT_EQ(u[12], "01 02 03 04 14 + 11 12");

    // A part of three codes makes multiple bets, counted as such.
    st.Clear();
    st.Add("01 02 03 04 05 + 11 12");
    // Clears the range and the earlier parts, which would otherwise carry over into this request.
    r = {};
    r.Parts = {"01 02 03"};
    r.Cycle = true;
    ASSERT_TRUE(BlueReplace(st, r, ui_));
    EXPECT_EQ(st.ChipCount(), 3);
    EXPECT_EQ(st.FsLineCount(), 1);
}

// Covers the recovery list on its own: a missing rejects file gives an empty list and a message,
// and a small hand-made file serves for searching, sorting and deleting.
TEST_F(FilterWorkflow, RecoveryListWithoutRejectsAndQuery) {
    TFltCallbackModel m;
    m.RefreshData(dir_.File("none.tmp"));
    EXPECT_EQ(m.Count(), 0);
    std::string msg;
    EXPECT_EQ(m.Callback(session_->Stream(), msg), 0);
    EXPECT_EQ(msg, kMsgCallbackNone);

    const std::string file = dir_.File("rej.tmp");
    {
        // The inner block ends the stream's life before the list opens the same file.
        TChipStream rej(file);
        rej.Add("01 02 03 04 09 + 01 02");
        rej.Add("01 02 03 04 06 + 01 02");
        rej.Add("01 02 03 04 07 + 01 03");
    }
    m.RefreshData(file);
    ASSERT_EQ(m.Count(), 3);
    // Code 08 is in none of the entries, so no tick is set; the next query equals the second entry
    // and ticks index 1.
    m.QuerySelect("01 02 03 04 08 + 01 02");
    EXPECT_EQ(m.SelectedCount(), 0);
    m.QuerySelect("01 02 03 04 06 + 01 02");
    EXPECT_EQ(m.SelectedCount(), 1);
    EXPECT_TRUE(m.Ticked(1));
    m.SortByText();
    EXPECT_EQ(m.Text(0), "01 02 03 04 06 + 01 02");
    EXPECT_TRUE(m.Ticked(0)) << "ticks move with their entries";
    EXPECT_EQ(m.AllText(), "01 02 03 04 06 + 01 02\r\n01 02 03 04 07 + 01 03\r\n"
                           "01 02 03 04 09 + 01 02\r\n");
    m.DeleteTicked();
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.SelectedCount(), 0);
}

} // namespace
} // namespace numsieve
