// The main window on the offscreen platform: its components by name, the layout frames, the
// bet action with the result view, the bet-mode dialogs and closing with a modified project.
#include "GuiTestUtil.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/LotteryDM.h"
#include "core/ProgramFolder.h"
#include "core/UiServices.h"
#include "core/UnDoList.h"
#include "gui/frames/BitChipFrame.h"
#include "gui/frames/ChipEigenFrame.h"
#include "gui/frames/CommFltFrame.h"
#include "gui/frames/InputForm.h"
#include "gui/frames/LotDsChipFrame.h"
#include "gui/frames/LotFsChipFrame.h"
#include "gui/frames/SelectBallForm.h"
#include "gui/mainwin/ChipEditForm.h"
#include "gui/mainwin/CommandTable.h"
#include "gui/mainwin/MainForm.h"
#include "gui/mainwin/ResultModel.h"
#include "gui/mainwin/SmartChipForm.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "workflow/ChipPort.h"
#include "workflow/IssueSource.h"
#include "workflow/MainSession.h"
#include "workflow/ModEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

QString ShotDir() {
    return test::ScreenshotDir();
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        ProgramFolder::Set(dir_.Path().string());
        SetUiServices(&ui_);
        {
            // A small draw database in the program folder: the issue box shows its issues.
            TdmLottery dm;
            // The inner block closes this connection before the window is built, so the draws are
            // already in data/zav.db when the window looks for its issues.
            dm.Open(dir_.File("data/zav.db"));
            dm.conShare.Db().Exec(test::ReadAll(test::Fixture("draws_small.sql")));
        }
        w_ = std::make_unique<TfrmMain>();
        w_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the UI service, the settings and the folder it was built
        // with are still in place. The globals are put back after that.
        App().ProjModified = false;
        w_.reset();
        SetUiServices(nullptr);
        App().SysIniFile.reset();
        ProgramFolder::Set(saved_);
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A
    // missing child is recorded as a failure and null is returned, so callers still have to reckon
    // with null.
    template <class T = QWidget> T* Find(const char* name) {
        T* o = w_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    void Click(TBallLabel* ball) { QTest::mouseClick(ball, Qt::LeftButton); }
    // Selects 01-06 and 01 02, which makes C(6,5) x C(2,2) = 6 bets, few enough to check the first
    // and the last line.
    void SixAndTwo() {
        for (int i = 0; i < 6; ++i) Click(w_->fraChip->FrontBalls[i]);
        for (int i = 0; i < 2; ++i) Click(w_->fraChip->BackBalls[i]);
    }

    test::TTempDir dir_;
    std::string saved_;
    test::TScriptedUi ui_;
    std::unique_ptr<TfrmMain> w_;
};

// Text of a widget or action as the user reads it.
QString TextOf(QObject* o) {
    // The four kinds keep their caption in different places, and a menu calls it a title. Other
    // objects give an empty string, so table rows for them must leave the text null.
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    return {};
}

bool Under(QObject* o, const QString& ancestor) {
    // Climbs the whole parent chain, so an ancestor at any depth counts, but the object's own name
    // does not. A null object gives false.
    for (QObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p->objectName() == ancestor) return true;
    return false;
}

// Pins the object names, captions and keys that other tests and the window's code look up by
// string. Renaming or moving a component shows up here as a failure that names its row.
TEST_F(MainWindow, EveryNamedComponentWithItsCaptionAndKey) {
    EXPECT_EQ(w_->windowTitle(), QString::fromUtf8("numsieve 大乐透号码过滤 1.6"));
    // A null text or key means that the row does not check it. Menu entries such as N12 have their
    // key after a tab as part of the caption, so it is compared as text there; the working
    // shortcut is checked on the act... rows.
    struct {
        const char* name;
        const char* parent;
        const char* text;
        const char* key;
    } rows[] = {
        // step ①
        {"mnubtnChip", "pnlStep1", "投注操作", nullptr},
        {"pnlChip", "pnlStep1", nullptr, nullptr},
        {"lblChipMod", "pnlStep1", "普通胆拖(中6保6)", nullptr},
        {"btnChip", "pnlStep1", "投注 >>", nullptr},
        {"pageCode", "pnlChip", nullptr, nullptr},
        {"fraChip", "RzTabSheet1", nullptr, nullptr},
        {"fraBitChip", "RzTabSheet2", nullptr, nullptr},
        {"cbxIssue", "pnlChip", nullptr, nullptr},
        {"lblIssueTime", "pnlChip", "2999-01-01 截止", nullptr},
        {"rdbPTDT", "tabDT", "普通胆拖", nullptr},
        {"rdbFZDJ", "tabDT", "分组叠加", nullptr},
        {"rdbWHDJ", "tabDT", "尾号叠加", nullptr},
        {"edtPTDT", "tabDT", nullptr, nullptr},
        {"btnPTDT", "tabDT", "...", nullptr},
        {"edtFZDJ", "tabDT", nullptr, nullptr},
        {"btnFZDJ", "tabDT", "...", nullptr},
        {"edtWHDJ", "tabDT", nullptr, nullptr},
        {"btnWHDJ", "tabDT", "...", nullptr},
        {"rdbBZSS", "tabSS", "标准缩水", nullptr},
        {"cbxBZSS", "tabSS", nullptr, nullptr},
        {"rdbFSSS", "tabSS", "复式缩水", nullptr},
        {"cbxFSSS", "tabSS", nullptr, nullptr},
        {"cbxFSSSCount", "tabSS", nullptr, nullptr},
        {"chkJDSS", "tabSS", "加胆缩水", nullptr},
        {"edtJDSS", "tabSS", nullptr, nullptr},
        {"btnJDSS", "tabSS", "...", nullptr},
        {"rdbStdImmit", "tabAll", "标准注水", nullptr},
        {"cbxShotMin", "tabAll", nullptr, nullptr},
        {"cbxShotMax", "tabAll", nullptr, nullptr},
        {"rdbCoolImmit", "tabAll", "冷号注水", nullptr},
        {"edtCoolImmit", "tabAll", nullptr, nullptr},
        {"btnCoolImmit", "tabAll", "...", nullptr},
        {"rdbQPL", "tabQPL", "全排组合 （中5保5）", nullptr},
        // layout frames
        {"pnlBaseCode", "fraChip", nullptr, nullptr},
        {"lblBall1", "pnlBaseCode", "01", nullptr},
        {"lblBall35", "pnlBaseCode", "35", nullptr},
        {"btnInputCode1", "pnlBaseCode", "录入", nullptr},
        {"edtBallInput1", "pnlBaseCode", nullptr, nullptr},
        {"btnRandomBall1", "pnlBaseCode", "机", nullptr},
        {"btnClearBall1", "pnlBaseCode", "清", nullptr},
        {"btnSmartChip1", "pnlBaseCode", "智能", nullptr},
        {"btnAllSelect1", "pnlBaseCode", "全", nullptr},
        {"btnUnSelect1", "pnlBaseCode", "反", nullptr},
        {"pnlSpecCode", "fraChip", nullptr, nullptr},
        {"lblSpecBall1", "pnlSpecCode", "01", nullptr},
        {"lblSpecBall12", "pnlSpecCode", "12", nullptr},
        {"btnInputCode2", "pnlSpecCode", "录入", nullptr},
        {"edtBallInput2", "pnlSpecCode", nullptr, nullptr},
        {"btnRandomBall2", "pnlSpecCode", "机", nullptr},
        {"btnClearBall2", "pnlSpecCode", "清", nullptr},
        {"btnSmartChip2", "pnlSpecCode", "智能", nullptr},
        {"btnAllSelect2", "pnlSpecCode", "全", nullptr},
        {"btnUnSelect2", "pnlSpecCode", "反", nullptr},
        {"edtCode1", "fraBitChip", nullptr, nullptr},
        {"edtCode7", "fraBitChip", nullptr, nullptr},
        {"btnCode1", "fraBitChip", "选号", nullptr},
        {"btnCode7", "fraBitChip", "选号", nullptr},
        {"btnStat1", "fraBitChip", "图", nullptr},
        {"btnStat7", "fraBitChip", "图", nullptr},
        {"lblCode1", "fraBitChip", "01 前区一", nullptr},
        {"lblCode7", "fraBitChip", "07 后区二", nullptr},
        {"pmStat", "fraBitChip", nullptr, nullptr},
        // step ②
        {"mnubtnFilter", "pnlStep2", "过滤操作", nullptr},
        {"RzPageControl3", "pnlStep2", nullptr, nullptr},
        {"tabCGGL", "RzPageControl3", nullptr, nullptr},
        {"frmCommFlt", "tabCGGL", nullptr, nullptr},
        {"tabSupFlt1", "RzPageControl3", nullptr, nullptr},
        {"tabSupFlt2", "RzPageControl3", nullptr, nullptr},
        {"tabSupFlt3", "RzPageControl3", nullptr, nullptr},
        {"tabDllFlt", "RzPageControl3", nullptr, nullptr},
        {"scbDllDlt", "tabDllFlt", nullptr, nullptr},
        {"chkSupFlt1", "tabSupFlt1", "分组号码", nullptr},
        {"chkSupFlt23", "tabSupFlt1", "号码等级", nullptr},
        {"chkSupFlt13", "tabSupFlt2", "超级媒体", nullptr},
        {"chkSupFlt30", "tabSupFlt2", "尾数匹配", nullptr},
        {"chkSupFlt31", "tabSupFlt3", "高级常规", nullptr},
        {"chkSupFlt37", "tabSupFlt3", "定位余数", nullptr},
        {"edtSupFlt37", "tabSupFlt3", nullptr, nullptr},
        {"btnSupFlt37", "tabSupFlt3", "...", nullptr},
        {"chkSupFltErr37", "tabSupFlt3", nullptr, nullptr},
        {"chkTotalErr", "pnlStep2", nullptr, nullptr},
        {"cbxTotalErr1", "pnlStep2", nullptr, nullptr},
        {"lblTotalErr", "pnlStep2", "≤总容错≤", nullptr},
        {"cbxTotalErr2", "pnlStep2", nullptr, nullptr},
        {"btnFilter", "pnlStep2", "过滤 >>", nullptr},
        {"chkComm1", "frmCommFlt", nullptr, nullptr},
        {"lblCommFlt1", "frmCommFlt", "奇号个数", nullptr},
        {"lblCommFlt16", "frmCommFlt", "最小邻号间距", nullptr},
        {"btnSelectFltA", "frmCommFlt", "选择", nullptr},
        {"btnCanErrA", "frmCommFlt", "容错", nullptr},
        {"btnIncBlue", "frmCommFlt", "后区", nullptr},
        {"btnBatFltAide", "frmCommFlt", "↓批量过滤助手", nullptr},
        // step ③
        {"mnubtnResult", "pnlStep3", "结果处理", nullptr},
        {"lstResult", "pnlStep3", nullptr, nullptr},
        {"btnPriorPage", "pnlStep3", "<<上页", nullptr},
        {"edtCurPage", "pnlStep3", nullptr, nullptr},
        {"lblTotalPage", "pnlStep3", "0", nullptr},
        {"btnNextPage", "pnlStep3", "下页>>", nullptr},
        {"btnJumpPage", "pnlStep3", "跳到", nullptr},
        {"lblResultCount", "pnlStep3", "0", nullptr},
        {"rzbtbtnPrint", "pnlStep3", "打印", nullptr},
        // frame of the window
        {"ToolBar1", "pnlToolBar", nullptr, nullptr},
        {"btnFileLoadFltSet", "ToolBar1", "调出过滤", nullptr},
        {"ToolButton4", "ToolBar1", "中奖查询", nullptr},
        {"tbtnDataEdit", "ToolBar1", "数据维护", nullptr},
        {"tbtnCodeStat", "ToolBar1", "统计图表", nullptr},
        {"btn1", "ToolBar1", "关于", nullptr},
        {"stpInfo", "StatusBar1", "就绪", nullptr},
        {"rzpnlmsg", "StatusBar1", nullptr, nullptr},
        {"stpChip", "StatusBar1", nullptr, nullptr},
        {"TimerOnce", "frmMain", nullptr, nullptr},
        {"TimerLoop", "frmMain", nullptr, nullptr},
        // main menu entries
        {"mnuFile", "mnuMain", "文件(&F)", nullptr},
        {"N6", "mnuFile", "新建投注方案", nullptr},
        {"N12", "mnuFile", "调出投注方案\tCtrl+O", nullptr},
        {"N14", "mnuFile", "保存投注方案\tCtrl+S", nullptr},
        {"N42", "mnuFile", "调出投注结果\tF11", nullptr},
        {"N41", "mnuFile", "保存投注结果\tF12", nullptr},
        {"N18", "mnuFile", "退出(&X)", nullptr},
        {"mnuOnline", "mnuMain", "在线更新(&U)", nullptr},
        {"menuDownKJHis", "mnuOnline", "期号及开奖数据下载", nullptr},
        {"menuFileUpdate", "mnuOnline", "软件在线升级", nullptr},
        {"mnuResult", "mnuMain", "投注结果(&R)", nullptr},
        {"N57", "mnuResult", "打印\tF7", nullptr},
        {"mnuChipSearch", "mnuResult", "中奖查询\tF3", nullptr},
        {"N17", "mnuResult", "合并投注", nullptr},
        {"mnuBatchFilter", "mnuResult", "批量方案过滤", nullptr},
        {"mnuBatBatFlt", "mnuResult", "批量批量方案过滤", nullptr},
        {"menuFilterTZ", "mnuResult", "过滤回收", nullptr},
        {"menuUndoFilter", "mnuResult", "投注结果恢复\tCtrl+Z", nullptr},
        {"N38", "mnuResult", "投注结果重做\tCtrl+Shift+Z", nullptr},
        {"N72", "mnuResult", "载入被滤除的投注结果\tCtrl+Alt+Z", nullptr},
        {"N69", "mnuResult", "号码分布统计", nullptr},
        {"N71", "mnuResult", "全部清除", nullptr},
        {"mnuData", "mnuMain", "数据图表(&I)", nullptr},
        {"N34", "mnuData", "数据统计图表\tCtrl+F2", nullptr},
        {"mnuKJResult", "mnuData", "开奖记录维护\tCtrl+E", nullptr},
        {"N46", "mnuData", "媒体数据维护\tCtrl+E", nullptr},
        {"N10", "mnuData", "历史数据统计", nullptr},
        {"mnuSystem", "mnuMain", "系统(&S)", nullptr},
        {"mnuFilterManage", "mnuSystem", "过滤插件管理", nullptr},
        {"mnuSysConfig", "mnuSystem", "系统设置", nullptr},
        {"N63", "mnuSystem", "统计参数设置", nullptr},
        {"mnuMediaModal", "mnuSystem", "媒体过滤模板", nullptr},
        {"N56", "mnuSystem", "媒体对比模板", nullptr},
        {"mnuHelp", "mnuMain", "使用帮助(&H)", nullptr},
        {"mnuHelpIndex", "mnuHelp", "帮助\tF1", nullptr},
        {"mnuZCBBS", "mnuHelp", "意见反馈", nullptr},
        // pop-up menus
        {"mnuResultShrink", "popResult", "投注结果缩水", nullptr},
        {"mnuShrink1", "mnuResultShrink", "中5保4缩水", nullptr},
        {"mnuShrink3", "mnuResultShrink", "中5保2缩水", nullptr},
        {"mnuResultSort", "popResult", "投注结果排序", nullptr},
        {"mnuSort1", "mnuResultSort", "按字母顺序", nullptr},
        {"mnuSort21", "mnuResultSort", "按投注注数(由小到大)", nullptr},
        {"mnuSort22", "mnuResultSort", "按投注注数(由大到小)", nullptr},
        {"mnuPopValidate28", "popResult", "150注校验选注", nullptr},
        {"mnuFltValidate", "popFilter", "过滤前校验", nullptr},
        {"mnuFltTZValidate", "popFilter", "被滤除注校验", nullptr},
        {"mnuFltValidateOne", "popFilter", "单注校验", nullptr},
        {"mnuFltValidateHis", "popFilter", "历史开奖校验", nullptr},
        // commands and their keys
        {"actFileLoadProj", "frmMain", "调出投注方案", "Ctrl+O"},
        {"actFileSaveProj", "frmMain", "保存投注方案", "Ctrl+S"},
        {"actLoadResult", "frmMain", "调出投注结果", "F11"},
        {"actSaveResult", "frmMain", "保存投注结果", "F12"},
        {"actHelp", "frmMain", "帮助", "F1"},
        {"actQueryWinResult", "frmMain", "中奖查询", "F3"},
        {"actChip", "frmMain", "投注 >>", "F5"},
        {"actFilter", "frmMain", "过滤 >>", "F6"},
        {"actPrint", "frmMain", "打印", "F7"},
        {"actCodeInput", "frmMain", "号码录入", "Ctrl+I"},
        {"actUnDo", "frmMain", "投注结果恢复", "Ctrl+Z"},
        {"actReDo", "frmMain", "投注结果重做", "Shift+Ctrl+Z"},
        {"actDataBouns", "frmMain", "开奖记录维护", "Ctrl+E"},
        {"actChipAssistant", "frmMain", "投注助手", "Ctrl+F1"},
        {"actDataStatView", "frmMain", "数据统计图表", "Ctrl+F2"},
        {"actRandSelect", "frmMain", "自由选注", "Ctrl+Alt+R"},
        {"actLoadFltChip", "frmMain", "载入被滤除的投注结果", "Ctrl+Alt+Z"},
        {"mnuDataRefreshIssue", "frmMain", "刷新彩票期号", nullptr},
        {"mnuMediaStat", "frmMain", "历史媒体统计", nullptr},
        {"mnuToolNotebook", "frmMain", "记事本", nullptr},
        {"mnuToolCalc", "frmMain", "计算器", nullptr},
        {"mnuAbout", "frmMain", "关于 ...", nullptr},
        {"Nriredu", "frmMain", "Zorvan系列软件", nullptr},
        {"actCodeRandom", "frmMain", "随机选号", nullptr},
        {"actCodeSelectAll", "frmMain", "选择全部号码", nullptr},
        {"actCodeClearAll", "frmMain", "清除全部号码", nullptr},
        {"actChipResultToFs", "frmMain", "投注结果还原", nullptr},
        {"mnuCopyResult", "frmMain", "复制选中注(&C)", nullptr},
        {"actChipEdit", "frmMain", "投注编辑(&E)", nullptr},
        {"actChipDeleteSelect", "frmMain", "删除选中注", nullptr},
        {"actChipAdd", "frmMain", "添加投注", nullptr},
    };
    for (const auto& r : rows) {
        // Adds the component's name to failures below, which would otherwise point at the same few
        // lines for the whole table.
        SCOPED_TRACE(r.name);
        QObject* o = w_->findChild<QObject*>(QString::fromLatin1(r.name));
        // Fatal, because the checks after it use the object. One missing name therefore ends the
        // test before the later rows are looked at.
        ASSERT_NE(o, nullptr);
        // Checks for an ancestor, not the direct parent, so a layout panel may be put in between
        // without breaking the table.
        EXPECT_TRUE(Under(o, QString::fromLatin1(r.parent))) << "parent " << r.parent;
        if (r.text) {
            EXPECT_EQ(TextOf(o), QString::fromUtf8(r.text));
        }
        if (r.key) {
            auto* a = qobject_cast<QAction*>(o);
            ASSERT_NE(a, nullptr);
            // Compares parsed key sequences, so the order of the modifiers does not matter:
            // "Shift+Ctrl+Z" here and "Ctrl+Shift+Z" in the caption of N38 are the same key.
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.key)));
        }
    }
    // Every command reachable from the menus or keys exists once, enabled only when its window
    // is part of the program; nothing is hidden but the smart layout command.
    for (const TCommandDef& c : MainCommands()) {
        // Goes through the command table itself, so a command added there without an action in the
        // window fails here by name.
        QAction* a = w_->Commands().Action(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->isVisible(), std::string(c.name) != "actCodeSmart") << c.name;
    }
    // Nothing has been bet yet, so there is no step to undo.
    EXPECT_FALSE(w_->Commands().Action("actUnDo")->isEnabled());
    EXPECT_FALSE(w_->Commands().Action("actPrint")->isEnabled());
    EXPECT_TRUE(w_->Commands().Action("actSysConfig")->isEnabled());
    // The total tolerance boxes: "0" to 53 with no plug-in, "0" and "4" chosen.
    EXPECT_EQ(w_->cbxTotalErr1->count(), 54);
    // The list starts at 0, so index and value agree and 0 to 53 makes 54 entries. A plug-in row
    // in the settings would add one more.
    EXPECT_EQ(w_->cbxTotalErr2->itemText(53), "53");
    EXPECT_EQ(w_->cbxTotalErr1->currentText(), "0");
    EXPECT_EQ(w_->cbxTotalErr2->currentText(), "4");
    // Bounds kept for the template dialogs.
    EXPECT_EQ(ModEdit().ShotBound(), (std::array<int, 6>{0, 7, 2, 5, 1, 6}));
    EXPECT_EQ(ModEdit2().ShotBound(), (std::array<int, 6>{-7, 7, -1, 1, -2, 2}));
    // Issues newest first, the one drawn today or later chosen.
    EXPECT_EQ(w_->cbxIssue->count(), 6);
    EXPECT_EQ(w_->cbxIssue->itemText(5), "2024001");
    // Issue 2024010 has the draw date 2999-01-01, the one the date label shows in the table above,
    // so it counts as still to be drawn whatever day the test runs.
    EXPECT_EQ(w_->cbxIssue->currentText(), "2024010");
    EXPECT_EQ(App().CurIssue, "2024010");
    // The issue change shows the chosen issue's draw date.
    w_->cbxIssue->setCurrentIndex(1);
    // Index 1 is another issue than the preset one, so the label has to change from 2999-01-01 to
    // this date.
    EXPECT_EQ(w_->lblIssueTime->text(), QString::fromUtf8("2024-01-09 截止"));
}

// Walks through the four bet-mode pages and then the common filter. A radio button enables just
// its own inputs, and the mode label is put together from the current page, its chosen button and
// that button's list.
TEST_F(MainWindow, ModePagesDefaultsAndEnabling) {
    EXPECT_TRUE(w_->rdbPTDT->isChecked());
    EXPECT_TRUE(w_->edtPTDT->isEnabled());
    EXPECT_FALSE(w_->edtFZDJ->isEnabled());
    EXPECT_EQ(w_->cbxBZSS->currentText(), QString::fromUtf8("中5保4"));
    EXPECT_EQ(w_->cbxBZSS->count(), 13);
    EXPECT_EQ(w_->cbxFSSS->count(), 14);
    EXPECT_EQ(w_->cbxFSSS->itemText(6), QString::fromUtf8("中5保5"));
    EXPECT_EQ(w_->cbxFSSSCount->currentText(), QString::fromUtf8("复6式"));
    EXPECT_FALSE(w_->cbxFSSS->isEnabled());
    EXPECT_FALSE(w_->cbxShotMin->isEnabled());
    EXPECT_EQ(w_->cbxShotMin->currentText(), "2");
    EXPECT_EQ(w_->cbxShotMax->currentText(), "5");
    // The immit page already has a choice before it is opened, so the pages keep separate radio
    // groups and a choice on one does not clear another.
    EXPECT_TRUE(w_->rdbCoolImmit->isChecked());
    w_->pageChipMode->setCurrentIndex(1);
    // Turning the page is enough to change the mode; no button has been clicked on it yet.
    EXPECT_EQ(w_->lblChipMod->text(), QString::fromUtf8("标准缩水(中5保4)"));
    w_->rdbFSSS->click();
    EXPECT_TRUE(w_->cbxFSSS->isEnabled());
    EXPECT_FALSE(w_->cbxBZSS->isEnabled());
    // The same page now names the other button, with the text of that button's own list. Enabling
    // moved with the click: cbxFSSS on, cbxBZSS off.
    EXPECT_EQ(w_->lblChipMod->text(), QString::fromUtf8("复式缩水(中5保4)"));
    // Changing the bet mode counts as a change of the project, even though no ball was touched.
    EXPECT_TRUE(App().ProjModified);
    w_->pageChipMode->setCurrentIndex(2);
    w_->rdbStdImmit->click();
    // Clicking the standard button frees the minimum and maximum lists and locks the edit that
    // belonged to the cool button.
    EXPECT_TRUE(w_->cbxShotMin->isEnabled());
    EXPECT_FALSE(w_->edtCoolImmit->isEnabled());
    EXPECT_EQ(w_->GetChipMod(), QString::fromUtf8("标准注水"));
    w_->pageChipMode->setCurrentIndex(3);
    EXPECT_EQ(w_->lblChipMod->text(), QString::fromUtf8("全排列(中6保6)"));
    // The common filter: its rows start unchecked with their ranges disabled.
    TfrmCommFlt* c = w_->frmCommFlt;
    EXPECT_EQ(c->Rows().size(), 16);
    EXPECT_EQ(c->Rows()[2].cbxMin->currentText(), "60");
    EXPECT_EQ(c->Rows()[2].cbxMax->currentText(), "160");
    // A row's range opens with its tick, which the click on the next line shows.
    EXPECT_FALSE(c->Rows()[0].cbxMin->isEnabled());
    c->Rows()[0].chkComm->click();
    EXPECT_TRUE(c->Rows()[0].cbxMin->isEnabled());
    // The row is ticked but its tolerance box stays off until the total tolerance is switched on
    // too. Both ticks are needed, in either order.
    EXPECT_FALSE(c->Rows()[0].chkCanErr->isEnabled());
    w_->chkTotalErr->click();
    EXPECT_TRUE(c->Rows()[0].chkCanErr->isEnabled());
    EXPECT_TRUE(w_->cbxTotalErr1->isEnabled());
}

// Follows one small bet from the ball clicks through F5, the result table and paging to undo and
// redo.
TEST_F(MainWindow, BallsBetAndTheFirstPage) {
    SixAndTwo();
    // The summary is worked out from the selection alone, so it is right before any bet is placed.
    // It must read the same after the bet.
    EXPECT_EQ(w_->stpChip->text(), QString::fromUtf8("原式：6 个前区号码，2 个后区号码，共 6 注"));
    EXPECT_TRUE(App().ProjModified);
    // Sent as a key to the window, so this covers the shortcut as well as the action behind it.
    QTest::keyClick(w_.get(), Qt::Key_F5);
    EXPECT_EQ(w_->lblResultCount->text(), "6");
    EXPECT_EQ(w_->lblTotalPage->text(), "1");
    EXPECT_EQ(w_->edtCurPage->text(), "1");
    QAbstractItemModel* m = w_->lstResult->model();
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "1");
    // Column 0 is the line number counted from 1 and column 1 the bet. The bets come in ascending
    // order, so the sixth leaves out 01 and the first leaves out 06.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "01 02 03 04 05 + 01 02");
    EXPECT_EQ(m->data(m->index(5, 1)).toString(), "02 03 04 05 06 + 01 02");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(" 投注结果"));
    EXPECT_TRUE(w_->Commands().Action("actUnDo")->isEnabled());
    EXPECT_EQ(w_->stpChip->text(), QString::fromUtf8("原式：6 个前区号码，2 个后区号码，共 6 注"));
    // Paging stays within 1 .. the page count.
    w_->edtCurPage->setText("0");
    // Return applies the typed page. 0 lies below the range and is lifted to 1; Next on the only
    // page then stays at 1 in the same way.
    QTest::keyClick(w_->edtCurPage, Qt::Key_Return);
    EXPECT_EQ(w_->edtCurPage->text(), "1");
    w_->btnNextPage->click();
    EXPECT_EQ(w_->edtCurPage->text(), "1");
    // Undo brings back the empty result.
    w_->Commands().Action("actUnDo")->trigger();
    EXPECT_EQ(w_->lblResultCount->text(), "0");
    EXPECT_TRUE(w_->Commands().Action("actReDo")->isEnabled());

    for (const char* size : {"default", "1024x768"}) {
        if (std::string(size) != "default") w_->resize(1024, 768);
        // In the first round this brings back the bet undone above. In the second there is nothing
        // left to redo and the result is already there.
        w_->Commands().Action("actReDo")->trigger();
        // Places the bet again only if the redo did not leave six lines, so that each picture
        // shows a filled result list.
        if (w_->lblResultCount->text() != "6") w_->Commands().Action("actChip")->trigger();
        QApplication::processEvents();
        const QPixmap shot = w_->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(ShotDir() + "/main_window_" + size + ".png"));
    }
}

// Checks little beyond the pictures being written, but it also builds and paints each page and
// dialog, so a crash in one of them shows up here.
TEST_F(MainWindow, ScreenshotsOfThePagesAndDialogs) {
    // Every page of the three steps and the bet-mode dialogs, for a look by eye.
    w_->resize(1024, 768);
    auto save = [](QWidget* w, const QString& name) {
        // Layout and paint events are still queued after a page switch or show(), so they must run
        // before the widget is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(ShotDir() + "/" + name + ".png")) << name.toStdString();
    };
    w_->pageCode->setCurrentIndex(1);
    // Commas separate the positions and blanks the numbers within one. This text fills seven
    // positions, five front and two back, and the first holds 01 and 02.
    w_->fraBitChip->SetChip("01 02,03,04,05,06 07,01,02 03");
    for (int i = 0; i < 4; ++i) {
        w_->pageChipMode->setCurrentIndex(i);
        save(Find("pnlStep1"), QString("main_step1_mode%1").arg(i));
    }
    // Starts at 1 because page 0, the common filter, appears in the pictures of the whole window.
    for (int i = 1; i < 5; ++i) {
        w_->RzPageControl3->setCurrentIndex(i);
        save(Find("pnlStep2"), QString("main_step2_tab%1").arg(i));
    }
    // The dialogs are opened with show() and not run modally, so the test goes on and can grab
    // them without a timer to close them.
    TfrmCoolImmit cool(w_.get());
    cool.EnableChip("01 02 03 04 05 06", false);
    cool.SetFilter("07 08 09:0-2");
    cool.show();
    save(&cool, "dialog_cool_immit");
    TfrmChipEdit edit(w_.get());
    edit.SetChip("01 02 03 04 05 06 + 01 02");
    edit.show();
    save(&edit, "dialog_chip_edit");
    TfrmSelectBall ball(w_.get());
    ball.SetBallType(1);
    ball.SetBall("03 07");
    ball.show();
    save(&ball, "dialog_select_ball");
    TfrmSmartRedChip red(w_.get());
    red.show();
    save(&red, "dialog_smart_red");
    TfrmInput input(w_.get());
    input.show();
    save(&input, "dialog_input");
}

// Takes numbers in through three ways: the input dialog, the text setters of the frame and the
// small zone edit. All of them must end up as a sorted selection of two-digit numbers.
TEST_F(MainWindow, TypedNumbersSelectExactlyThoseNumbers) {
    // Queued before the click, because the button does not return until the dialog is closed.
    test::OnNextModal<TfrmInput>([](TfrmInput* d) {
        d->edtVal->setText("010306");
        d->btnOK->click();
    });
    w_->fraChip->findChild<QPushButton*>("btnInputCode1")->click();
    // Digits without blanks are read in pairs, so "010306" becomes 01, 03 and 06.
    EXPECT_EQ(w_->fraChip->GetBaseChip(), "01 03 06");
    // Text without "+" selects front balls only and unselects the back balls.
    w_->fraChip->SetSpecChip("05");
    w_->fraChip->SetChip("1 22 3");
    // 05 was selected in the back zone just before and is gone, because the text has no "+".
    // Single digits are padded and the numbers sorted, so "1 22 3" reads back as "01 03 22".
    EXPECT_EQ(w_->fraChip->GetChip(), "01 03 22");
    w_->fraChip->SetChip("0102 + 0312");
    EXPECT_EQ(w_->fraChip->GetChip(), "01 02 + 03 12");
    // Typing two digits in the zone edit selects that ball.
    auto* edit = w_->fraChip->findChild<QLineEdit*>("edtBallInput2");
    QTest::keyClicks(edit, "11");
    // 11 joins the 03 and 12 set by the last SetChip() instead of replacing them, and the edit
    // empties itself for the next number.
    EXPECT_EQ(w_->fraChip->GetSpecChip(), "03 11 12");
    EXPECT_TRUE(edit->text().isEmpty());
}

// The limit counts front and back balls together, is checked at the click, and must not get in the
// way of unselecting.
TEST_F(MainWindow, BallLimitRefusesTheNextBall) {
    TfraLotFsChip* f = w_->fraChip;
    f->SelectAll();
    // 35 front and 12 back numbers.
    EXPECT_EQ(f->GetSelectCount(), 47);
    f->ClearAll();
    // All 47 numbers fit under the limit of Init; a lower limit shows the refusal.
    f->SetMaxCount(8);
    // Uses up the limit with front balls alone, so the refused ninth ball comes from the other
    // zone and shows that both share one count.
    for (int i = 0; i < 8; ++i) Click(f->FrontBalls[i]);
    ui_.messages.clear();
    Click(f->BackBalls[0]);
    EXPECT_FALSE(f->BackBalls[0]->Selected());
    // A refusal gives exactly one warning, so the eight accepted clicks stayed silent.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "warn: 对不起，您最多只能选择 8 个号码！");
    // Unselecting still works at the limit.
    Click(f->FrontBalls[0]);
    // This brings the count down to seven, which is why the back ball refused before is accepted
    // next.
    EXPECT_FALSE(f->FrontBalls[0]->Selected());
    // Selected colours: orange front, cyan back.
    Click(f->BackBalls[0]);
    EXPECT_EQ(f->FrontBalls[1]->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(f->BackBalls[0]->palette().color(QPalette::Window), QColor(0x67, 0xCE, 0xD3));
    // A hidden zone contributes nothing.
    f->pnlSpecCode->hide();
    // 01 was unselected above, which leaves 02 to 08. The back ball is still selected but its
    // panel is hidden, so both the number and the "+" drop out of the text.
    EXPECT_EQ(f->GetChip(), "02 03 04 05 06 07 08");
}

// A refused bet must leave no trace. The check has to come before the undo snapshot, or the user
// would get an undo step that changes nothing.
TEST_F(MainWindow, PositionalLayoutWithShrinkWarnsWithoutSnapshot) {
    w_->pageCode->setCurrentIndex(1);
    // The fifth position holds two numbers, 05 and 06, and the others one each.
    w_->fraBitChip->SetChip("01,02,03,04,05 06,01,02");
    w_->pageChipMode->setCurrentIndex(1);
    // Noted before the action so that the later comparison shows no snapshot was pushed, whatever
    // the list's starting value is.
    const int top = w_->Session().UndoList().Top();
    ui_.messages.clear();
    w_->Commands().Action("actChip")->trigger();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "warn: 对不起，位势选号不能跟缩水投注组合使用！");
    EXPECT_EQ(w_->Session().UndoList().Top(), top);
    EXPECT_EQ(w_->lblResultCount->text(), "0");
    EXPECT_FALSE(w_->Commands().Action("actUnDo")->isEnabled());
    // The positional frame's text and its union.
    EXPECT_EQ(w_->fraBitChip->GetChip(), "01,02,03,04,05 06,01,02");
    // Joins the five front positions into one sorted set and the two back ones into another, so 05
    // and 06 from one position stand beside the rest.
    EXPECT_EQ(w_->GetFSResult(), "01 02 03 04 05 06 + 01 02");
}

// Closing a modified project asks first. Cancel must keep both the window and the session alive,
// because the user goes on working with them.
TEST_F(MainWindow, ClosingAModifiedProjectAndCancelKeepsTheWindow) {
    SixAndTwo();
    ASSERT_TRUE(App().ProjModified);
    // The answer has to be scripted before close(), which asks the question while it runs.
    ui_.answers = {TMsgResult::Cancel};
    EXPECT_FALSE(w_->close());
    EXPECT_TRUE(w_->isVisible());
    // The window staying visible is not enough; the session behind it must not have been shut down
    // before the question was answered.
    EXPECT_TRUE(w_->Session().IsOpen());
    EXPECT_EQ(ui_.messages.back(), std::string("question: ") + kMsgSaveProjQuestion);
    // Escape does not close it either.
    ui_.answers = {TMsgResult::Cancel};
    QTest::keyClick(w_.get(), Qt::Key_Escape);
    EXPECT_TRUE(w_->isVisible());
    // No: closes and keeps the last project for the next start.
    ui_.answers = {TMsgResult::No};
    EXPECT_TRUE(w_->close());
    // Answering No skips saving under a chosen name, yet the last-project file is still written on
    // the way out.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(App().LastProjFile)));
}

// Sends a layout through a project file and back, then feeds one in directly to see the widgets
// follow an unticked box and an unknown issue.
TEST_F(MainWindow, ProjectsSaveAndLoadTheLayout) {
    SixAndTwo();
    w_->pageChipMode->setCurrentIndex(1);
    // Covers a tick and its text as well as the balls and the page, so the file has to carry more
    // than the numbers.
    w_->chkJDSS->click();
    w_->edtJDSS->setText("03");
    const std::string file = dir_.File("plan.qrp");
    ui_.files = {file};
    w_->Commands().Action("actFileSaveProj")->trigger();
    EXPECT_EQ(ui_.messages.back(), std::string("info: ") + kMsgProjSaved);
    EXPECT_FALSE(App().ProjModified);
    // Change everything, then load: the banker box follows the project both ways.
    w_->Commands().Action("actFileNewProj")->trigger();
    // Proves that the layout was emptied, so the numbers found after the load can only come from
    // the file.
    EXPECT_EQ(w_->fraChip->GetChip(), "");
    w_->chkJDSS->setChecked(false);
    w_->cbxIssue->setCurrentIndex(0);
    ui_.files = {file};
    w_->Commands().Action("actFileLoadProj")->trigger();
    EXPECT_EQ(w_->fraChip->GetChip(), "01 02 03 04 05 06 + 01 02");
    EXPECT_TRUE(w_->chkJDSS->isChecked());
    EXPECT_EQ(w_->edtJDSS->text(), "03");
    EXPECT_EQ(w_->pageChipMode->currentIndex(), 1);
    EXPECT_EQ(w_->cbxIssue->currentText(), "2024010");
    // Loading sets many widgets, which would each count as an edit, so the flag has to be cleared
    // after the last of them.
    EXPECT_FALSE(App().ProjModified);
    // A default layout with just the page and the issue set leaves the banker box unticked. The
    // box is ticked first, so that a load which only ever sets ticks would be caught.
    TBetLayout unticked = TBetLayout{};
    unticked.ModePage = 1;
    unticked.Issue = "99999";
    w_->chkJDSS->setChecked(true);
    TChipProject chip;
    TBetLayoutRules::GetChipSet(unticked, chip);
    // Puts the fields straight into the session, without a file, and SetChipSet() then carries
    // them from the session to the widgets.
    w_->Session().Chip().Fields() = chip.Fields();
    w_->SetChipSet();
    EXPECT_FALSE(w_->chkJDSS->isChecked());
    // An issue no longer in the list leaves the box without a selection.
    EXPECT_EQ(w_->cbxIssue->currentIndex(), -1);
}

// Opens the same picker for two fields with opposite rules: the first offers the numbers of the
// layout, the second the numbers outside it.
TEST_F(MainWindow, BankerPickerOffersTheLayoutsFrontNumbers) {
    SixAndTwo();
    w_->edtPTDT->setText("02");
    QString offered, preset;
    test::OnNextModal<TfrmSelectBall>([&](TfrmSelectBall* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("选择红球胆码"));
        QStringList on;
        // Reads which balls are enabled, that is, what the user could pick, before anything is
        // changed.
        for (TBallLabel* b : d->fraChip->FrontBalls)
            if (b->isEnabled()) on << b->text();
        offered = on.join(' ');
        // The edit's present text, 02, comes up already selected. The callback replaces it with 03
        // 05, and OK writes that back to the edit.
        preset = d->GetBall();
        d->fraChip->SetBaseChip("03 05");
        d->btnOK->click();
    });
    w_->btnPTDT->click();
    EXPECT_EQ(offered, "01 02 03 04 05 06");
    EXPECT_EQ(preset, "02");
    EXPECT_EQ(w_->edtPTDT->text(), "03 05");
    // The shrink bankers: the layout's numbers are the ones not offered; at most 6 are taken.
    test::OnNextModal<TfrmSelectBall>([&](TfrmSelectBall* d) {
        // Joins two flags, 0 for disabled and 1 for enabled. The expected "01" therefore means
        // that ball 01 is locked and ball 07 is free; it is not a ball number.
        offered = QString::number(d->fraChip->FrontBalls[0]->isEnabled()) +
                  QString::number(d->fraChip->FrontBalls[6]->isEnabled());
        // Clicks the eight balls 07 to 14. The first six are taken, and 13 and 14 are refused with
        // one message each, which gives the two messages counted below.
        for (int i = 6; i < 14; ++i) QTest::mouseClick(d->fraChip->FrontBalls[i], Qt::LeftButton);
        d->btnOK->click();
    });
    ui_.messages.clear();
    w_->btnJDSS->click();
    EXPECT_EQ(offered, "01");
    EXPECT_EQ(w_->edtJDSS->text(), "07 08 09 10 11 12");
    EXPECT_EQ(ui_.messages.size(), 2u);
}

// Tests the random buttons by how many numbers they pick, since the numbers themselves differ from
// run to run.
TEST_F(MainWindow, RandomCountIsCappedAtTheZoneSize) {
    test::OnNextModal<TfrmInput>([](TfrmInput* d) {
        // The dialog proposes 16, the same count that the layout command uses for the front zone.
        EXPECT_EQ(d->GetChip(), "16");
        d->edtVal->setText("40");
        d->btnOK->click();
    });
    w_->fraChip->findChild<QPushButton*>("btnRandomBall1")->click();
    // 40 was asked for but the zone has 35 numbers, so all of them end up selected.
    EXPECT_EQ(w_->fraChip->GetBaseChip().split(' ').size(), 35);
    // The layout command: 16 front and 8 back numbers, and the summary follows.
    w_->Commands().Action("actCodeRandom")->trigger();
    // C(16,5) x C(8,2) = 4368 x 28 = 122304, which holds for whichever 16 and 8 numbers were
    // drawn.
    EXPECT_EQ(w_->stpChip->text(),
              QString::fromUtf8("原式：16 个前区号码，8 个后区号码，共 122304 注"));
    w_->Commands().Action("actCodeClearAll")->trigger();
    EXPECT_EQ(w_->fraChip->GetChip(), "");
    // Not an integer: the warning, nothing changes.
    test::OnNextModal<TfrmInput>([](TfrmInput* d) {
        // An empty text is not an integer. The warning must come without touching the selection,
        // which the clear command left empty.
        d->edtVal->setText("");
        d->btnOK->click();
    });
    w_->fraChip->findChild<QPushButton*>("btnRandomBall2")->click();
    EXPECT_EQ(ui_.messages.back(), "warn: 对不起，请输入一个整数！");
    EXPECT_EQ(w_->fraChip->GetSpecChip(), "");
}

// Covers both meanings of Enter in the input dialog: in the preset mode it first separates numbers
// and then confirms, in the other mode it confirms at once.
TEST_F(MainWindow, InputDialogEnterModes) {
    TfrmInput d;
    d.show();
    QTest::keyClicks(d.edtVal, "01");
    QTest::keyClick(d.edtVal, Qt::Key_Return);
    // There was no blank at the end, so Enter adds one and keeps the dialog open for the next
    // number.
    EXPECT_EQ(d.edtVal->text(), "01 ");
    EXPECT_TRUE(d.isVisible());
    // Enter after a blank confirms.
    QTest::keyClick(d.edtVal, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    // Closing by Enter has to count as a confirmation, because callers take the text only when the
    // dialog was not cancelled.
    EXPECT_FALSE(d.Cancelled());
    TfrmInput once;
    // Meant for a single value such as a count, where a separator would make no sense.
    once.SetWorkMode(false);
    once.show();
    QTest::keyClicks(once.edtVal, "7");
    QTest::keyClick(once.edtVal, Qt::Key_Return);
    EXPECT_FALSE(once.isVisible());
    EXPECT_EQ(once.GetChip(), "7");
}

// Tries the small frames and dialogs on their own, without the main window as parent, mostly by
// setting a text and reading it back.
TEST_F(MainWindow, SmallFramesAndDialogs) {
    TfraChipEigen eigen;
    // The pattern is written and read according to the type chosen in the list, so the type has to
    // be set before the pattern.
    for (auto [type, pattern] : {std::pair{2, "*01*2*0"}, std::pair{0, "*10*1*0"}}) {
        eigen.cbxType->setCurrentIndex(type);
        eigen.SetChipEigen(pattern);
        EXPECT_EQ(eigen.GetChipEigen(), pattern) << type;
    }
    eigen.cbxType->setCurrentIndex(7);
    // With this type there is no pattern to read, and the one set before must not show through.
    EXPECT_EQ(eigen.GetChipEigen(), "");

    TfraLotDsChip ds;
    ds.SetChip("05 06 07 08 09 + 10 11");
    EXPECT_EQ(ds.GetChip(), "05 06 07 08 09 + 10 11");
    // A short text sets only the boxes it reaches.
    ds.SetChip("12 13");
    // "12 13" reaches two boxes, and the other five keep the numbers of the earlier text.
    EXPECT_EQ(ds.GetChip(), "12 13 07 08 09 + 10 11");
    ds.cbxCodeAll->setCurrentIndex(20);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // test emits it to reach the handler.
    emit ds.cbxCodeAll->activated(20);
    EXPECT_EQ(ds.cbxCode[0]->currentText(), "21");
    // Box 5 is the first back box. The back zone ends at 12 and has no 21, so the box is left
    // without a selection instead of with a wrong number.
    EXPECT_EQ(ds.cbxCode[5]->currentIndex(), -1);

    TfraLotDsChip2 ds2;
    ds2.SetChip("0*1*");
    // The text is read two characters at a time, as "0*" and "1*", and the positions it does not
    // reach are filled with "**".
    EXPECT_EQ(ds2.GetChip(), "0* 1* ** ** ** + ** **");

    TfrmInput input;
    input.show();
    QTest::keyClicks(input.edtVal, "01,02-03_04a");
    // Comma, dash and underscore all act as separators and come back as blanks, while the letter
    // is dropped.
    EXPECT_EQ(input.GetChip(), "01 02 03 04");
    input.close();

    TfrmCoolImmit cool;
    cool.SetFilter("03:0-2");
    // A filter text with a single number is not taken over and the selection stays empty. The next
    // text has three numbers and comes back unchanged, range included.
    EXPECT_EQ(cool.GetChip(), "");
    cool.SetFilter("03 17 22:1-3");
    EXPECT_EQ(cool.GetFilter(), "03 17 22:1-3");

    TfrmChipEdit edit;
    edit.SetChip("");
    EXPECT_EQ(edit.lblInfo->text(), QString::fromUtf8("您选择了 0 个号码，共 0 注"));
    edit.SetCompleteChip(true);
    // With the complete flag set, even the empty selection from above passes validation.
    EXPECT_TRUE(edit.ValidateChip());
}

} // namespace
} // namespace numsieve::gui
