// The main window's filter step on the offscreen platform: the common filter and F6 over a
// real bet, recovery of filtered-out bets, undo, F6 after New project, and the back-zone
// replacement dialog.
#include "GuiTestUtil.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/ProgramFolder.h"
#include "core/UiServices.h"
#include "filter/FilterFactory.h"
#include "gui/frame/ProgressForm.h"
#include "gui/frames/CommFltFrame.h"
#include "gui/frames/LotFsChipFrame.h"
#include "gui/mainwin/BlueReplaceForm.h"
#include "gui/mainwin/CommandTable.h"
#include "gui/mainwin/FltCallbackForm.h"
#include "gui/mainwin/MainForm.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "workflow/FilterResult.h"
#include "workflow/FilterWorkflow.h"
#include "workflow/MainSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

// Shows a real main window over a temporary program folder and a scripted UI service, so tests
// drive it by mouse, key and action while message boxes are recorded and answered from ui_.
// Members are destroyed in reverse order, so the folder outlives the window that works in it.
class FilterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        // The folder and the UI service are process-wide, so both must be in place before the
        // window is constructed. The old folder is kept for TearDown().
        ProgramFolder::Set(dir_.Path().string());
        SetUiServices(&ui_);
        w_ = std::make_unique<TfrmMain>();
        w_->resize(1024, 768);
        w_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // App() is shared by the tests in this process. A modified flag left set would carry over
        // into the next test.
        App().ProjModified = false;
        w_.reset();
        SetUiServices(nullptr);
        // Dropped while the temporary folder is still the current one, so a later test cannot go
        // on using settings held for this folder.
        App().SysIniFile.reset();
        ProgramFolder::Set(saved_);
    }
    void Click(TBallLabel* ball) { QTest::mouseClick(ball, Qt::LeftButton); }
    // 01-10 + 01 02 and F5: 252 single bets.
    void Bet252() {
        // Ten front numbers give C(10,5) = 252 choices of five, and the two back numbers form one
        // pair, so the bet has 252 x 1 lines.
        for (int i = 0; i < 10; ++i) Click(w_->fraChip->FrontBalls[i]);
        for (int i = 0; i < 2; ++i) Click(w_->fraChip->BackBalls[i]);
        w_->Commands().Action("actChip")->trigger();
        ASSERT_EQ(w_->lblResultCount->text(), "252");
    }
    void TickOddCount() {
        // Row 0 is the odd-count condition with its preset range 2 to 4, which the expected counts
        // rely on. A failed ASSERT in this helper ends the helper alone; the calling test runs on.
        const TCommFltRow& row = w_->frmCommFlt->Rows()[0];
        row.chkComm->click();
        ASSERT_TRUE(row.chkComm->isChecked());
        ASSERT_FALSE(row.chkIncBlue->isChecked());
        ASSERT_EQ(row.cbxMin->currentText(), "2");
        ASSERT_EQ(row.cbxMax->currentText(), "4");
    }
    bool Said(const std::string& text) const {
        // Compares whole strings, so callers must include the kind prefix that the scripted UI
        // records, such as "info: " or "question: ".
        for (const std::string& m : ui_.messages)
            if (m == text) return true;
        return false;
    }

    test::TTempDir dir_;
    std::string saved_;
    test::TScriptedUi ui_;
    std::unique_ptr<TfrmMain> w_;
};

TEST_F(FilterWindow, OddCountFiltersRecoversAndUndoes) {
    Bet252();
    TickOddCount();
    // Without this, Said() could match a message recorded while the bet was placed.
    ui_.messages.clear();
    QTest::keyClick(w_.get(), Qt::Key_F6);
    // 01-10 holds five odd and five even numbers, so bets with 0 to 5 odd numbers come 1, 25, 100,
    // 100, 25 and 1 times. The range 2 to 4 keeps 100 + 100 + 25 = 225.
    EXPECT_EQ(w_->lblResultCount->text(), "225");
    EXPECT_TRUE(Said("info: " + FilterSummary("252", 225)));
    EXPECT_EQ(w_->stpInfo->text(), QString::fromUtf8("过滤完毕"));
    EXPECT_TRUE(w_->Commands().Action("actUnDo")->isEnabled());
    w_->RzPageControl3->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(w_->grab().save(test::ScreenshotDir() + "/main_window_after_f6.png"));

    TfrmFltCallback dlg(w_.get());
    // The dialog returns bets to the session but the window shows the count, so this callback has
    // to refresh the result view before the label can read 228.
    dlg.OnCallback = [this] { w_->AssignResult(QString(), 1, true); };
    // The 27 bets listed are those the filter removed: 1 with no odd number, 25 with one and 1
    // with five.
    EXPECT_EQ(dlg.lblTotal->text(), "27");
    EXPECT_EQ(dlg.lblSelect->text(), "0");
    dlg.btnAllSel->click();
    EXPECT_EQ(dlg.lblSelect->text(), "27");
    dlg.btnAllClear->click();
    EXPECT_EQ(dlg.lblSelect->text(), "0");
    for (int i : {1, 4, 9}) dlg.SetTicked(i, true);
    EXPECT_EQ(dlg.lblSelect->text(), "3");
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(test::ScreenshotDir() + "/dialog_flt_callback.png"));
    ui_.messages.clear();
    dlg.btnCallback->click();
    // 225 kept bets plus the 3 ticked ones make 228, and the dialog's own list shrinks from 27 to
    // 24.
    EXPECT_EQ(w_->lblResultCount->text(), "228");
    EXPECT_TRUE(Said("info: 本次总计回收投注数：3注"));
    EXPECT_EQ(dlg.lblTotal->text(), "24");
    dlg.close();

    // A single undo goes back past both the recovery and the filter to the full bet, so the
    // recovery must not leave a step of its own in between.
    w_->Commands().Action("actUnDo")->trigger();
    EXPECT_EQ(w_->lblResultCount->text(), "252");
}

TEST_F(FilterWindow, F6AfterNewProjectSaysThereIsNoResult) {
    Bet252();
    // The bet left the project modified, so New project asks about saving first. No goes on
    // without a save.
    ui_.answers = {TMsgResult::No};
    w_->Commands().Action("actFileNewProj")->trigger();
    EXPECT_EQ(w_->lblResultCount->text(), "0");
    TickOddCount();
    ui_.messages.clear();
    w_->Commands().Action("actFilter")->trigger();
    // With a condition ticked, the missing result is what stops the filter here, not an empty set
    // of conditions.
    EXPECT_TRUE(Said(std::string("info: ") + kMsgFltNoBet));
    EXPECT_EQ(w_->lblResultCount->text(), "0");
}

TEST_F(FilterWindow, FilterSetSaveClearAndLoad) {
    TickOddCount();
    w_->chkTotalErr->click();
    // 7 differs from the preset 4, so reading 7 after the load shows that the value came from the
    // file and not from a default.
    w_->cbxTotalErr2->setCurrentIndex(w_->cbxTotalErr2->findText("7"));
    const std::string file = dir_.File("set.qrp");
    ui_.files = {file};
    w_->Commands().Action("actFileSaveFltSet")->trigger();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file)));

    // The answer is set before each trigger because the question is asked inside it. No has to
    // leave the ticks alone, and Yes then clears the common row and the total tolerance together.
    ui_.answers = {TMsgResult::No};
    w_->Commands().Action("mnuClearFilter")->trigger();
    EXPECT_TRUE(w_->frmCommFlt->Rows()[0].chkComm->isChecked()) << "No keeps the conditions";
    ui_.answers = {TMsgResult::Yes};
    w_->Commands().Action("mnuClearFilter")->trigger();
    EXPECT_EQ(ui_.messages.back(), std::string("question: ") + kMsgFltClearAsk);
    EXPECT_FALSE(w_->frmCommFlt->Rows()[0].chkComm->isChecked());
    EXPECT_FALSE(w_->chkTotalErr->isChecked());

    ui_.files = {file};
    w_->Commands().Action("actFileLoadFltSet")->trigger();
    EXPECT_TRUE(w_->frmCommFlt->Rows()[0].chkComm->isChecked());
    EXPECT_TRUE(w_->chkTotalErr->isChecked());
    EXPECT_EQ(w_->cbxTotalErr2->currentText(), "7");
    // Loading must also run the enabling that a click on the tolerance box would cause, not just
    // set its tick.
    EXPECT_TRUE(w_->cbxTotalErr2->isEnabled());
}

// Takes its time over every bet, as a heavy condition does, and deletes none.
class TSlowFilter : public TFilter {
public:
    void FExecute(std::string_view, int& err1, int& err2) override {
        // Spins instead of sleeping, because a sleep this short can last much longer than asked.
        // At 60 microseconds a bet, 4752 bets take about 285 ms, long enough for the cancel to
        // land during the pass.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(60);
        while (std::chrono::steady_clock::now() < until) {
        }
        // Both error counts are reported as zero, so no bet counts as failing the condition.
        err1 = err2 = 0;
    }
    bool FOpen() override { return false; }
    bool FPrepare() override { return true; }
};

TEST_F(FilterWindow, CancelInTheProgressDialogStopsSoonAndLosesNothing) {
    InstallProgressDialog();
    TMainSession& s = w_->Session();
    // One line stands for C(12,5) x C(4,2) = 792 x 6 = 4752 bets. It goes straight into the
    // stream, without the bet action.
    s.Stream().Add("01 02 03 04 05 06 07 08 09 10 11 12 + 01 02 03 04"); // 4752 bets, ~0.3 s
    w_->AssignResult(QString(), 1, true);
    s.Filters().Clear();
    s.Filters().Add(std::make_unique<TSlowFilter>());
    QElapsedTimer clock;
    // Stays at -1 if the dialog is never found, which the ASSERT_GE below turns into a clear
    // failure before the time difference is used.
    qint64 clickedAt = -1;
    bool shotTaken = false;
    // The cancel button of the pass's own dialog (the second one, over the preparing one).
    test::OnNextModal<TfrmProgress>([&](TfrmProgress* first) {
        // Waits 80 ms more, so that the pass is under way, well inside its 285 ms or so. With
        // first as context object, the timer is dropped if that dialog is destroyed earlier.
        QTimer::singleShot(80, first, [&] {
            // The dialog wanted is not the one handed to the callback, so the visible top-level
            // windows are searched for the one whose label carries the filtering text.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* p = qobject_cast<TfrmProgress*>(top);
                if (!p || !p->isVisible() ||
                    !p->lblInfo->text().contains(QString::fromUtf8("正在进行过滤处理")))
                    continue;
                shotTaken = p->grab().save(test::ScreenshotDir() + "/dialog_progress_mid_pass.png");
                clickedAt = clock.elapsed();
                p->btnCancel->click();
            }
        });
    });
    clock.start();
    const TFilterRun run = ExecuteFilter(s, false, "4752");
    const qint64 stoppedAt = clock.elapsed();
    // Takes the progress dialog out again, since the factory is global and later tests would
    // otherwise get it as well.
    SetProgressFactory(nullptr);
    EXPECT_EQ(run.Msg, "过滤操作被取消！");
    ASSERT_GE(clickedAt, 0) << "the pass's dialog was up during the pass";
    EXPECT_TRUE(shotTaken);
    EXPECT_LT(stoppedAt - clickedAt, 200) << "ms from the click to the end of the pass";
    EXPECT_EQ(s.Stream().ChipCount(), 4752);
    // The stream began as one compound line, so 4752 lines show that it was split before the
    // cancel and that the split result was kept whole.
    EXPECT_EQ(s.Stream().LineCount(), 4752) << "all bets, split into single bets";
}

TEST_F(FilterWindow, RowsOfKindsNotBuiltAreDisabled) {
    for (int no = 1; no <= kFilterRowCount; ++no) {
        auto* chk = w_->findChild<QCheckBox*>("chkSupFlt" + QString::number(no));
        ASSERT_NE(chk, nullptr) << no;
        // Compares each row's box with FilterRowAvailable() instead of a fixed list, so a newly
        // available kind needs no change here.
        EXPECT_EQ(chk->isEnabled(), FilterRowAvailable(no)) << no;
    }
    EXPECT_TRUE(w_->btnFilter->isEnabled());
}

// A window built with one plug-in in the settings.
class PluginRowWindow : public FilterWindow {
protected:
    // Repeats the base set-up instead of calling it, because the settings must be on disk before
    // the window is built. It must still fill saved_, which the inherited TearDown() restores.
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        ProgramFolder::Set(dir_.Path().string());
        test::WriteAll(dir_.File("numsieve.ini"),
                       "[过滤插件]\r\n区间锁定=区间锁定&_&1.0&_&Com/Flt/none.so\r\n");
        SetUiServices(&ui_);
        w_ = std::make_unique<TfrmMain>();
        w_->show();
        QApplication::processEvents();
    }
};

TEST_F(PluginRowWindow, RowTickToleranceFlipAndDownloadQuestion) {
    auto* chk = w_->findChild<QCheckBox*>("chkDllFlt0");
    auto* err = w_->findChild<QCheckBox*>("chkDllError0");
    auto* btn = w_->findChild<QPushButton*>("btnDllFlt0");
    ASSERT_TRUE(chk && err && btn);
    EXPECT_EQ(chk->text(), QString::fromUtf8("区间锁定"));
    // The ini entry has three parts split by "&_&". The tooltip shows the first and the last and
    // leaves out the middle one, 1.0.
    EXPECT_EQ(btn->toolTip(), QString::fromUtf8("区间锁定&_&Com/Flt/none.so"));
    EXPECT_EQ(w_->cbxTotalErr1->count(), 55) << "0 .. 53 + one plug-in row";
    App().ProjModified = false;
    w_->findChild<QPushButton*>("btnSelectFlt3")->click();
    EXPECT_TRUE(chk->isChecked());
    EXPECT_TRUE(App().ProjModified);
    // The row's tolerance box needs two ticks, its own row and the total tolerance. The steps
    // below switch on the second and later take away the first, and the box must follow each time.
    EXPECT_FALSE(err->isEnabled()) << "the total tolerance is off";
    w_->chkTotalErr->click();
    EXPECT_TRUE(err->isEnabled());
    w_->findChild<QPushButton*>("btnCanErr3")->click();
    EXPECT_TRUE(err->isChecked());
    w_->findChild<QPushButton*>("btnSelectFlt3")->click();
    EXPECT_FALSE(chk->isChecked());
    EXPECT_FALSE(err->isEnabled());

    ui_.messages.clear();
    ui_.answers = {TMsgResult::Yes};
    // Nothing in this test creates Com/Flt/none.so, so the button asks about a download instead of
    // opening the plug-in.
    btn->click();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "question: 【区间锁定】过滤插件还未安装，是否从服务器下载该插件？");
    EXPECT_EQ(w_->Session().Filters().GetCount(), 0) << "nothing is loaded without the download";
}

TEST_F(FilterWindow, BackZoneReplacementDialog) {
    TfrmBlueReplace dlg(w_.get());
    // The dialog is not shown yet, so isVisible() would be false for everything. isVisibleTo()
    // tells whether the panel would appear once the dialog does.
    EXPECT_FALSE(dlg.fraChip->pnlBaseCode->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.chkReReplace->isChecked());
    EXPECT_TRUE(dlg.rdbReplaceAll->isChecked());
    dlg.show();
    // Indexes start at 0, so these are 02, 05, 07 and 11. Add turns four numbers into C(4,2) = 6
    // pairs, from "02 05" to "07 11".
    for (int i : {1, 4, 6, 10}) QTest::mouseClick(dlg.fraChip->BackBalls[i], Qt::LeftButton);
    dlg.btnAdd->click();
    ASSERT_EQ(dlg.lstSpecCode->count(), 6);
    EXPECT_EQ(dlg.lstSpecCode->item(0)->text(), "02 05");
    EXPECT_EQ(dlg.lstSpecCode->item(5)->text(), "07 11");
    QApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(test::ScreenshotDir() + "/dialog_blue_replace.png"));

    // Three chosen numbers replace the selected entry as one entry of three codes.
    QTest::mouseClick(dlg.fraChip->BackBalls[10], Qt::LeftButton);
    dlg.lstSpecCode->setCurrentRow(2);
    dlg.btnReplace->click();
    EXPECT_EQ(dlg.lstSpecCode->item(2)->text(), "02 05 07");

    // Unselecting 05 and 07 leaves just 02, too few for a pair. Add and Replace must each refuse
    // with a message and leave the list alone.
    for (int i : {4, 6}) QTest::mouseClick(dlg.fraChip->BackBalls[i], Qt::LeftButton);
    ui_.messages.clear();
    dlg.btnAdd->click();
    dlg.btnReplace->click();
    EXPECT_EQ(ui_.messages.size(), 2u);
    EXPECT_TRUE(Said("info: 对不起!您选择的后区号码不能小于2个。"));
    EXPECT_EQ(dlg.lstSpecCode->count(), 6);
    dlg.btnClear->click();
    EXPECT_EQ(dlg.lstSpecCode->count(), 0);
}

} // namespace
} // namespace numsieve::gui
