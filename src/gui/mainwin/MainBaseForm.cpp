/*
 * Builds the main window as three columns for betting, filtering and results, and ties them to a
 * session that holds the result stream. The constructor sets up process state, session and command
 * table before the widgets that draw on them; filter rows have to be added before the first
 * FormShow, which collects them, fills the tolerance lists and loads the last project. Buttons run
 * named commands through commands_, and a changed result comes back through OnResultChanged to
 * AssignResult, which shows one page. Closing goes through closeEvent, and closed_ keeps the
 * session from being closed twice.
 */
#include "gui/mainwin/MainBaseForm.h"
#include "workflow/FilterWorkflow.h"

#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/LotControl.h"
#include "core/LotteryInit.h"
#include "core/UiServices.h"
#include "frame/ZvUtils.h"
#include "gui/frame/AboutForm.h"
#include "gui/frame/ConfigForm.h"
#include "gui/frame/QtText.h"
#include "gui/frames/CommFltFrame.h"
#include "gui/mainwin/CommandTable.h"
#include "gui/mainwin/ResultModel.h"
#include "workflow/ChipPort.h"
#include "workflow/IssueSource.h"
#include "workflow/MainSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace numsieve::gui {

namespace {

// The prompts of the running program, looked up at each call so that a test can script them.
class TCurrentUi : public IUiServices {
public:
    void ShowMsg(const std::string& t) override { GetUiServices().ShowMsg(t); }
    void ShowWarn(const std::string& t) override { GetUiServices().ShowWarn(t); }
    TMsgResult ShowQuestion(const std::string& t, TMsgButtons b) override {
        return GetUiServices().ShowQuestion(t, b);
    }
    std::string ChooseOpenFile(const std::string& t, const std::string& f) override {
        return GetUiServices().ChooseOpenFile(t, f);
    }
    std::string ChooseSaveFile(const std::string& t, const std::string& f,
                               const std::string& d) override {
        return GetUiServices().ChooseSaveFile(t, f, d);
    }
};

TCurrentUi& CurrentUi() {
    // A function-level static outlives the windows, so a session may keep the reference it is
    // given.
    static TCurrentUi ui;
    return ui;
}

QLabel* StepLabel(const char* text, QWidget* parent) {
    auto* l = new QLabel(U(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The button only points to the menu and does not own it. The menu must therefore exist first, and
// it stays a child of the window.
QToolButton* MenuButton(const char* name, const char* caption, QMenu* menu, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(U(caption));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TfrmMainBase::TfrmMainBase(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmMain");
    // A dialog by default, the form is turned into an ordinary top-level window here.
    setWindowFlags(Qt::Window);
    setSizeGripEnabled(true);
    // Start-up state of the process: game, settings, file names, project state.
    TLotteryInit::InitBeforeRun();
    setWindowTitle(U(kProductName) + ' ' + kProgramVersion);
    QApplication::setApplicationDisplayName(U(kProductName));
    resize(1180, 760);

    // Has to follow InitBeforeRun, which sets up the game and settings that the session starts
    // from.
    session_ = std::make_unique<TMainSession>(CurrentUi(), NewChip());
    session_->Create(TSessionSettings::Read());
    // Created ahead of all menus and columns: they take their actions from it, and BuildStep3
    // copies the icon of actPrint.
    commands_ = std::make_unique<TCommandTable>(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName("mnuMain");
    commands_->BuildMenuBar(mnuMain);
    root->setMenuBar(mnuMain);

    pnlToolBar = new QWidget(this);
    pnlToolBar->setObjectName("pnlToolBar");
    auto* tb = new QHBoxLayout(pnlToolBar);
    tb->setContentsMargins(2, 0, 2, 0);
    ToolBar1 = new QToolBar(pnlToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(24, 24));
    commands_->BuildToolBar(ToolBar1);
    tb->addWidget(ToolBar1);
    tb->addStretch();
    root->addWidget(pnlToolBar);

    // The three popup menus come before the columns because each BuildStep method hands one of
    // them to its menu button.
    popChip = new QMenu(this);
    popChip->setObjectName("popChip");
    commands_->BuildMenu(popChip, PopChipEntries());
    popFilter = new QMenu(this);
    popFilter->setObjectName("popFilter");
    commands_->BuildMenu(popFilter, PopFilterEntries());
    popResult = new QMenu(this);
    popResult->setObjectName("popResult");
    commands_->BuildMenu(popResult, PopResultEntries());
    // The smart layout command has no visible entry.
    commands_->Action("actCodeSmart")->setVisible(false);

    auto* body = new QWidget(this);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(6);
    columns->addWidget(BuildStep1(), 0);
    columns->addWidget(BuildStep2(), 0);
    columns->addWidget(BuildStep3(), 1);
    root->addWidget(body, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    stpInfo = new QLabel(U("就绪"), StatusBar1);
    stpInfo->setObjectName("stpInfo");
    stpInfo->setMinimumWidth(160);
    rzpnlmsg = new QLabel(StatusBar1);
    rzpnlmsg->setObjectName("rzpnlmsg");
    stpChip = new QLabel(StatusBar1);
    stpChip->setObjectName("stpChip");
    stpChip->setMinimumWidth(320);
    StatusBar1->addWidget(stpInfo);
    StatusBar1->addWidget(rzpnlmsg, 1);
    StatusBar1->addPermanentWidget(stpChip);
    root->addWidget(StatusBar1);

    TimerOnce = new QTimer(this);
    TimerOnce->setObjectName("TimerOnce");
    TimerOnce->setInterval(500);
    TimerOnce->setSingleShot(true);
    connect(TimerOnce, &QTimer::timeout, this, [this] { TimerOnce->stop(); });
    TimerLoop = new QTimer(this);
    TimerLoop->setObjectName("TimerLoop");
    TimerLoop->setInterval(5000);

    // Has no parent until InitComponent moves it into the first tab, so a window that is never
    // shown would not free it by itself; the destructor deletes it explicitly.
    frmCommFlt = new TfrmCommFlt(nullptr);
    // An empty name stands for the current result file. A changed result starts again at page 1
    // and renews the totals, as both may differ from before.
    session_->OnResultChanged = [this] { AssignResult(QString(), 1, true); };
    BindBaseCommands();
    UpdateUndoActions();
}

TfrmMainBase::~TfrmMainBase() {
    // Covers a window destroyed without a completed closeEvent; after a normal close closed_ is
    // set and the session is left alone.
    if (!closed_ && session_ && session_->IsOpen()) session_->Close(ReadLayout());
    // Deleting it by hand is fine even after it got a parent: this runs before the base class
    // frees the children, and Qt takes a deleted widget off its parent's list.
    delete frmCommFlt;
    TMainSession::RemoveWorkFiles();
}

QWidget* TfrmMainBase::BuildStep1() {
    auto* col = new QWidget(this);
    col->setObjectName("pnlStep1");
    col->setFixedWidth(330);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(StepLabel("① 设置投注复式并投注", col));
    head->addStretch();
    mnubtnChip = MenuButton("mnubtnChip", "投注操作", popChip, col);
    head->addWidget(mnubtnChip);
    v->addLayout(head);
    pnlChip = new QWidget(col);
    pnlChip->setObjectName("pnlChip");
    // Kept as a member so that the bet entry controls can be added later; the panel is left empty
    // here.
    pnlChipLayout = new QVBoxLayout(pnlChip);
    pnlChipLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnlChip, 1);
    auto* foot = new QHBoxLayout;
    lblChipMod = new QLabel(col);
    lblChipMod->setObjectName("lblChipMod");
    btnChip = new QPushButton(U("投注 >>"), col);
    btnChip->setObjectName("btnChip");
    btnChip->setAutoDefault(false);
    foot->addWidget(lblChipMod, 1);
    foot->addWidget(btnChip);
    v->addLayout(foot);
    // The button goes through the command table like a menu entry, so one bound handler serves
    // both. The 0 is the integer argument that handlers receive.
    connect(btnChip, &QPushButton::clicked, this, [this] { commands_->Run("actChip", 0); });
    return col;
}

QWidget* TfrmMainBase::BuildStep2() {
    auto* col = new QWidget(this);
    col->setObjectName("pnlStep2");
    col->setFixedWidth(340);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(StepLabel("② 设置过滤条件并过滤", col));
    head->addStretch();
    mnubtnFilter = MenuButton("mnubtnFilter", "过滤操作", popFilter, col);
    head->addWidget(mnubtnFilter);
    v->addLayout(head);
    RzPageControl3 = new QTabWidget(col);
    RzPageControl3->setObjectName("RzPageControl3");
    auto tab = [this](const char* name, const char* caption) {
        auto* w = new QWidget(RzPageControl3);
        w->setObjectName(name);
        RzPageControl3->addTab(w, U(caption));
        return w;
    };
    tabCGGL = tab("tabCGGL", "常规");
    tabSupFlt1 = tab("tabSupFlt1", "高级A");
    tabSupFlt2 = tab("tabSupFlt2", "高级B");
    tabSupFlt3 = tab("tabSupFlt3", "高级C");
    tabDllFlt = tab("tabDllFlt", "过滤插件");
    new QVBoxLayout(tabCGGL);
    tabCGGL->layout()->setContentsMargins(0, 0, 0, 0);
    int i = 1;
    // The inner widgets are appended in tab order, and AddFilterRow relies on it: tab 1 is found
    // at position 0, tab 3 at position 2.
    for (QWidget* t : {tabSupFlt1, tabSupFlt2, tabSupFlt3}) {
        auto* lay = new QVBoxLayout(t);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(t);
        scroll->setObjectName("scbSupFlt" + QString::number(i++));
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget(scroll);
        auto* grid = new QGridLayout(inner);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setVerticalSpacing(2);
        // Column 1 holds the edit field of a row and takes the spare width; the boxes and the
        // button keep their own size.
        grid->setColumnStretch(1, 1);
        scroll->setWidget(inner);
        lay->addWidget(scroll);
        supFltBoxes_ << inner;
    }
    auto* dllLay = new QVBoxLayout(tabDllFlt);
    dllLay->setContentsMargins(0, 0, 0, 0);
    scbDllDlt = new QScrollArea(tabDllFlt);
    scbDllDlt->setObjectName("scbDllDlt");
    scbDllDlt->setWidgetResizable(true);
    scbDllDlt->setWidget(new QWidget(scbDllDlt));
    dllLay->addWidget(scbDllDlt);
    v->addWidget(RzPageControl3, 1);

    auto* foot = new QHBoxLayout;
    chkTotalErr = new QCheckBox(U("总容错"), col);
    chkTotalErr->setObjectName("chkTotalErr");
    cbxTotalErr1 = new QComboBox(col);
    cbxTotalErr1->setObjectName("cbxTotalErr1");
    lblTotalErr = new QLabel(U("≤总容错≤"), col);
    lblTotalErr->setObjectName("lblTotalErr");
    cbxTotalErr2 = new QComboBox(col);
    cbxTotalErr2->setObjectName("cbxTotalErr2");
    // Both limits stay off until chkTotalErr is ticked, matching the toggled handler below.
    cbxTotalErr1->setEnabled(false);
    cbxTotalErr2->setEnabled(false);
    btnFilter = new QPushButton(U("过滤 >>"), col);
    btnFilter->setObjectName("btnFilter");
    btnFilter->setAutoDefault(false);
    btnFilter->setEnabled(false);
    foot->addWidget(chkTotalErr);
    foot->addWidget(cbxTotalErr1);
    foot->addWidget(lblTotalErr);
    foot->addWidget(cbxTotalErr2);
    foot->addStretch();
    foot->addWidget(btnFilter);
    v->addLayout(foot);
    // A row's error box is usable only when total tolerance is on and the row itself is ticked.
    // This handler applies the rule when the first condition changes, the one in PutControl when
    // the second does. Slots without a row hold null pointers and are skipped; chkSupFlt needs no
    // test of its own because AddFilterRow creates both boxes together.
    connect(chkTotalErr, &QCheckBox::toggled, this, [this](bool on) {
        cbxTotalErr1->setEnabled(on);
        cbxTotalErr2->setEnabled(on);
        if (frmCommFlt) frmCommFlt->SetCanErrChkStatus(on);
        for (const TFilterRow& r : FilterRows)
            if (r.chkSupFltErr) r.chkSupFltErr->setEnabled(on && r.chkSupFlt->isChecked());
    });
    connect(btnFilter, &QPushButton::clicked, this, [this] { commands_->Run("actFilter", 0); });
    return col;
}

QWidget* TfrmMainBase::BuildStep3() {
    auto* col = new QWidget(this);
    col->setObjectName("pnlStep3");
    col->setMinimumWidth(300);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(StepLabel("③ 投注结果", col));
    head->addStretch();
    mnubtnResult = MenuButton("mnubtnResult", "结果处理", popResult, col);
    head->addWidget(mnubtnResult);
    v->addLayout(head);
    lstResult = new QTableView(col);
    lstResult->setObjectName("lstResult");
    resultModel_ = new TResultModel(lstResult);
    resultModel_->ShowEmpty();
    lstResult->setModel(resultModel_);
    lstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps the selection one unbroken block, so its top and bottom rows describe it completely.
    lstResult->setSelectionMode(QAbstractItemView::ContiguousSelection);
    lstResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResult->verticalHeader()->hide();
    lstResult->verticalHeader()->setDefaultSectionSize(lstResult->fontMetrics().height() + 4);
    lstResult->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    // Works only after setModel, since the header has no sections before it knows the model's
    // columns.
    lstResult->horizontalHeader()->resizeSection(0, 64);
    lstResult->horizontalHeader()->setStretchLastSection(true);
    lstResult->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex at = lstResult->indexAt(p);
        // A click below the last row hits no item and opens no menu.
        if (!at.isValid()) return;
        const QString bet = resultModel_->index(at.row(), 1).data().toString();
        // A lone row with fewer than four characters in column 1 is taken as no bet: with three
        // characters the menu stays away, with four it opens. When there are two or more rows the
        // length does not matter.
        if (resultModel_->rowCount() == 1 && bet.size() < 4) return;
        // A single selected row follows the click; a range stays.
        if (lstResult->selectionModel()->selectedRows().size() <= 1) lstResult->selectRow(at.row());
        // The point arrives in viewport coordinates, so it is mapped from the viewport; mapping
        // from the table would be off by the header's height.
        popResult->popup(lstResult->viewport()->mapToGlobal(p));
    });
    connect(lstResult, &QTableView::doubleClicked, this,
            [this] { commands_->Run("actChipEdit", 0); });
    v->addWidget(lstResult, 1);

    auto* pager = new QHBoxLayout;
    pager->setSpacing(3);
    // The tag is the page step passed to GoPage: -1 back, 1 forward, 0 for the page typed in the
    // box.
    auto button = [col](const char* name, const char* caption, int tag) {
        auto* b = new QPushButton(U(caption), col);
        b->setObjectName(name);
        b->setProperty("tag", tag);
        b->setAutoDefault(false);
        return b;
    };
    btnPriorPage = button("btnPriorPage", "<<上页", -1);
    edtCurPage = new QLineEdit("1", col);
    edtCurPage->setObjectName("edtCurPage");
    edtCurPage->setFixedWidth(48);
    // Lets through digits or an empty box, so a minus sign cannot be typed. An empty box reads as
    // 0, which GoPage raises to 1.
    edtCurPage->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtCurPage));
    auto* pageOf = new QLabel(U("页/"), col);
    lblTotalPage = new QLabel("0", col);
    lblTotalPage->setObjectName("lblTotalPage");
    lblTotalPage->setMinimumWidth(36);
    lblTotalPage->setAlignment(Qt::AlignCenter);
    auto* pageEnd = new QLabel(U("页"), col);
    btnNextPage = button("btnNextPage", "下页>>", 1);
    btnJumpPage = button("btnJumpPage", "跳到", 0);
    pager->addWidget(btnPriorPage);
    pager->addWidget(edtCurPage);
    pager->addWidget(pageOf);
    pager->addWidget(lblTotalPage);
    pager->addWidget(pageEnd);
    pager->addWidget(btnNextPage);
    pager->addWidget(btnJumpPage);
    pager->addStretch();
    v->addLayout(pager);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(U("共："), col));
    lblResultCount = new QLabel("0", col);
    lblResultCount->setObjectName("lblResultCount");
    QFont bold = lblResultCount->font();
    bold.setBold(true);
    lblResultCount->setFont(bold);
    foot->addWidget(lblResultCount);
    foot->addWidget(new QLabel(U(" 注"), col));
    foot->addStretch();
    rzbtbtnPrint = button("rzbtbtnPrint", "打印", 0);
    // Icon and enabled state are copied from the action at this moment, which is why the command
    // table has to exist before this column is built.
    rzbtbtnPrint->setIcon(commands_->Action("actPrint")->icon());
    rzbtbtnPrint->setEnabled(commands_->Action("actPrint")->isEnabled());
    foot->addWidget(rzbtbtnPrint);
    v->addLayout(foot);
    for (QPushButton* b : {btnPriorPage, btnNextPage, btnJumpPage})
        connect(b, &QPushButton::clicked, this, [this, b] { GoPage(b->property("tag").toInt()); });
    // Enter in the page box acts like the jump button, with step 0.
    connect(edtCurPage, &QLineEdit::returnPressed, this, [this] { GoPage(0); });
    connect(rzbtbtnPrint, &QPushButton::clicked, this, [this] { commands_->Run("actPrint", 0); });
    return col;
}

// Adds one filter row to tab 1, 2 or 3; another tab number finds no box and adds nothing. The
// number n lives on only in the object names, from which PutControl reads it back, so it must be 1
// to 37 and unique. For example tab 2 with n = 14 goes to the box at position 1 and creates
// chkSupFlt14, edtSupFlt14, btnSupFlt14 and chkSupFltErr14.
void TfrmMainBase::AddFilterRow(int tab, int n, const QString& caption, const QString& kindName) {
    QWidget* box = supFltBoxes_.value(tab - 1);
    if (!box) return;
    auto* grid = static_cast<QGridLayout*>(box->layout());
    // The row count is one past the last row in use, so rows stack in the order of the calls. A
    // new grid already counts one row, which leaves row 0 empty.
    const int row = grid->rowCount();
    const QString num = QString::number(n);
    auto* chk = new QCheckBox(caption, box);
    chk->setObjectName("chkSupFlt" + num);
    chk->setToolTip(kindName);
    auto* edt = new QLineEdit(box);
    edt->setObjectName("edtSupFlt" + num);
    // Edit field and error box start disabled to match the unticked row; PutControl connects the
    // handler that enables them.
    edt->setEnabled(false);
    auto* btn = new QPushButton("...", box);
    btn->setObjectName("btnSupFlt" + num);
    btn->setToolTip(kindName);
    btn->setFixedWidth(28);
    btn->setAutoDefault(false);
    // The condition dialogs of the filter kinds are not part of this program yet.
    btn->setEnabled(false);
    auto* err = new QCheckBox(box);
    err->setObjectName("chkSupFltErr" + num);
    err->setEnabled(false);
    grid->addWidget(chk, row, 0);
    grid->addWidget(edt, row, 1);
    grid->addWidget(btn, row, 2);
    grid->addWidget(err, row, 3);
}

// Gathers the widgets of the filter rows into FilterRows by their names and connects their boxes.
// Rows added afterwards would not be found, and a second call would connect the handlers twice;
// FormShow therefore runs it once.
void TfrmMainBase::PutControl() {
    // One slot more than there are rows, so that a row number is used directly as the index. Slot
    // 0 stays empty, as do numbers without a row.
    FilterRows = QList<TFilterRow>(38);
    // Every control named after a row prefix, the row number read from the rest of the name.
    auto number = [](const QString& name, const char* prefix, int& n) {
        if (!name.startsWith(QLatin1String(prefix))) return false;
        bool ok = false;
        // The whole rest of the name must be a number. From chkSupFlt12 the prefix chkSupFlt
        // leaves 12, which is accepted; from chkSupFltErr12 it leaves Err12, which is not, so an
        // error box is never mistaken for the row's main box.
        n = name.mid(static_cast<qsizetype>(qstrlen(prefix))).toInt(&ok);
        return ok && n >= 1 && n <= 37;
    };
    for (QWidget* box : supFltBoxes_) {
        // The search goes through all levels below the box, so a row widget is found even when it
        // is nested in another one.
        for (QWidget* w : box->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            int n = 0;
            if (number(name, "chkSupFltErr", n))
                FilterRows[n].chkSupFltErr = qobject_cast<QCheckBox*>(w);
            else if (number(name, "edtSupFlt", n))
                FilterRows[n].edtSupFlt = qobject_cast<QLineEdit*>(w);
            else if (number(name, "btnSupFlt", n))
                FilterRows[n].btnSupFlt = qobject_cast<QPushButton*>(w);
            else if (number(name, "chkSupFlt", n))
                FilterRows[n].chkSupFlt = qobject_cast<QCheckBox*>(w);
        }
    }
    for (const TFilterRow& r : FilterRows) {
        if (!r.chkSupFlt) continue;
        // The row is captured by copy, so the handler keeps its own widget pointers and does not
        // depend on FilterRows staying in place.
        connect(r.chkSupFlt, &QCheckBox::toggled, this, [this, r](bool on) {
            if (r.edtSupFlt) r.edtSupFlt->setEnabled(on);
            if (r.chkSupFltErr) r.chkSupFltErr->setEnabled(on && chkTotalErr->isChecked());
            // Set on each toggle, whether by the user or by code that fills the controls.
            App().ProjModified = true;
        });
    }
}

void TfrmMainBase::InitComponent() {
    auto* holder = new QFrame(tabCGGL);
    holder->setObjectName("pnlCommFlt");
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    // Moved under the holder before Init runs; from here on the holder is its parent.
    frmCommFlt->setParent(holder);
    lay->addWidget(frmCommFlt);
    tabCGGL->layout()->addWidget(holder);
    frmCommFlt->Init();
    // 37 filter rows and the 16 common items, plus one per plug-in row.
    const int plugins =
        App().SysIniFile ? static_cast<int>(ReadPluginRows(*App().SysIniFile).size()) : 0;
    for (QComboBox* b : {cbxTotalErr1, cbxTotalErr2}) {
        b->clear();
        // The range includes both ends: with two plug-in rows the entries run from 0 to 55.
        // Without a settings file the plug-in count is 0 and the list ends at 53.
        for (int i = 0; i <= 53 + plugins; ++i) b->addItem(QString::number(i));
    }
    cbxTotalErr1->setCurrentIndex(cbxTotalErr1->findText("0"));
    // Limits start at 0 to 4. Both texts are always found, because the list reaches at least 53.
    cbxTotalErr2->setCurrentIndex(cbxTotalErr2->findText("4"));
}

void TfrmMainBase::FormShow() {
    TfrmFileBase::FormShow();
    // The set-up below belongs to the first showing only; later ones would connect handlers again
    // and reset the tolerance limits.
    if (shown_) return;
    shown_ = true;
    PutControl();
    InitComponent();
    LoadConfig();
    // The layout starts from what the controls hold now and is written back only if a project was
    // loaded. It comes after InitComponent, whose default limits would otherwise overwrite loaded
    // values.
    TBetLayout layout = ReadLayout();
    if (session_->LoadLastProject(layout)) ApplyLayout(layout);
    TimerOnce->start();
    TimerLoop->start();
    AfterShow();
}

// Lets the session decide first: if Check4NewProj returns false the event is ignored and the
// window stays open with nothing saved or closed. Otherwise settings are saved, the session is
// closed with the present layout, and closed_ makes a later close event pass straight through.
void TfrmMainBase::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!session_->Check4NewProj(ReadLayout())) {
        event->ignore();
        return;
    }
    SaveConfig();
    session_->Close(ReadLayout());
    closed_ = true;
    event->accept();
}

// Escape in a dialog calls reject, which would by default hide the window without a close event.
// Sending it through close keeps the project check and the saving of settings.
void TfrmMainBase::reject() {
    close();
}
void TfrmMainBase::accept() {
    close();
}

// Shows a page of the result, or leaves the view as it is when the file does not exist or the
// session is not open. The name serves only for that existence test; the page is read from the
// session's stream.
void TfrmMainBase::AssignResult(const QString& fileName, int page, bool showInfo) {
    const QString file = fileName.isEmpty() ? QString::fromStdString(App().CurTZFile) : fileName;
    if (!QFileInfo::exists(file) || !session_->IsOpen()) return;
    resultModel_->ShowPage(session_->Stream(), page);
    lstResult->selectRow(0);
    lstResult->scrollToTop();
    // The box takes the page that the model reports, not the one that was asked for.
    edtCurPage->setText(QString::number(resultModel_->Page()));
    // Turning pages passes false, since the number of bets and pages does not change by it.
    if (showInfo) DisplayResultInfo();
}

void TfrmMainBase::DisplayResultInfo() {
    lblResultCount->setText(QString::number(session_->Stream().ChipCount()));
    // This label is more than display: GoPage reads it back as the upper limit, so it has to be
    // renewed whenever the result changes.
    lblTotalPage->setText(QString::number(session_->Stream().FGetPageCount()));
}

// Adds the step to the number in the box and keeps the sum within the result. With 3 in the box
// and 5 pages, the next button gives 4; with 5 in the box it gives 6, cut to 5. Text too large for
// an integer reads as 0 and ends at page 1.
void TfrmMainBase::GoPage(int tag) {
    int page = edtCurPage->text().toInt() + tag;
    const int total = lblTotalPage->text().toInt();
    if (page > total) page = total;
    // Tested after the upper limit on purpose: with a total of 0 the page is first cut to 0 and
    // then raised to 1.
    if (page < 1) page = 1;
    edtCurPage->setText(QString::number(page));
    AssignResult(QString(), page, false);
}

bool TfrmMainBase::Check4NewProj() {
    return session_->Check4NewProj(ReadLayout());
}

bool TfrmMainBase::ValidateChip(const QString& text) {
    return TBetLayoutRules::ValidateChip(text.toStdString());
}

// To be called after each step that may change what can be undone; the menu and tool bar entries
// follow the two actions.
void TfrmMainBase::UpdateUndoActions() {
    commands_->Action("actUnDo")->setEnabled(session_->UndoEnabled());
    commands_->Action("actReDo")->setEnabled(session_->RedoEnabled());
}

// Override cursors form a stack, so each call with true needs exactly one with false, or the wait
// cursor stays on.
void TfrmMainBase::Busy(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The hint only chooses between two tools: one that starts with notepad means the editor, whatever
// else the calculator. The default program is used when there is no settings file or no entry for
// the tool.
void TfrmMainBase::StartTool(const QString& hint) {
    // The programs behind the entries are settings: a program and its arguments.
    const bool editor = hint.startsWith("notepad");
    const QString def = editor ? "gedit" : "gnome-calculator";
    QString line = def;
    if (App().SysIniFile)
        line = QString::fromStdString(App().SysIniFile->ReadString(
            "SYSTEM", editor ? "NotepadProgram" : "CalcProgram", def.toStdString()));
    // Splits at spaces but keeps quoted parts together, so a program path with spaces must be
    // quoted in the settings. A blank setting gives an empty list and nothing is started.
    QStringList args = QProcess::splitCommand(line);
    if (args.isEmpty()) return;
    const QString program = args.takeFirst();
    // A detached process keeps running after this program ends.
    QProcess::startDetached(program, args);
}

void TfrmMainBase::BindBaseCommands() {
    TCommandTable& c = *commands_;
    c.Bind("actFileExit", [this](int) { close(); });
    c.Bind("actHelp", [](int) {
        QWidget* w = QApplication::focusWidget();
        // A widget without the property, or no focus at all, gives 0. Values below 100 fall back
        // to topic 101, so 40 becomes 101 while 250 is kept.
        int context = w ? w->property("helpContext").toInt() : 0;
        if (context < 100) context = 101;
        TLotControl::ShowHtmlHelp(context);
    });
    c.Bind("actHelpBBS", [](int) { OpenFaqUrl(); });
    c.Bind("mnuAbout", [this](int) {
        TfrmAbout about(this, BuildDate());
        about.exec();
    });
    c.Bind("actSysConfig", [this](int) {
        // The dialog takes the settings file by reference, so it can only be opened when there is
        // one.
        if (!App().SysIniFile) return;
        TfrmConfig config(*App().SysIniFile, this);
        config.setObjectName("frmConfig");
        config.exec();
    });
    c.Bind("mnuToolNotebook", [this](int) { StartTool("notepad.exe"); });
    c.Bind("mnuToolCalc", [this](int) { StartTool("calc.exe"); });
    c.Bind("actDataStat", [this](int) {
        if (GetUiServices().ShowQuestion("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n"
                                         "您确实需要继续执行该功能吗？",
                                         TMsgButtons::YesNo) != TMsgResult::Yes)
            return;
        Busy(true);
        // The recount is a replaceable hook and is called only when one is set.
        if (IssueSource().ReStatAll) IssueSource().ReStatAll();
        Busy(false);
        GetUiServices().ShowMsg("恭喜，本次历史数据统计完毕！");
    });
    c.Bind("actUnDo", [this](int) {
        Busy(true);
        session_->Undo();
        Busy(false);
        // An undo can use up the last undo step and make a redo possible, so both actions are set
        // anew; actReDo does the same in the other direction.
        UpdateUndoActions();
    });
    c.Bind("actReDo", [this](int) {
        Busy(true);
        session_->Redo();
        Busy(false);
        UpdateUndoActions();
    });
}

} // namespace numsieve::gui
