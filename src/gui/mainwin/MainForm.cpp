/*
 * Builds the lottery window's layout and bet-mode pages in code and keeps them in step with a
 * plain TBetLayout record. ReadLayout takes a snapshot of the widgets, TBetLayoutRules and the
 * session work on that snapshot, and ApplyLayout writes a record back. Edits pass through
 * DllChipChanged, ModeChanged and IssueChanged, which refresh the status texts and the shared
 * App() state: CurChipFs, CurIssue and ProjModified. While applying_ is set, writes made by the
 * program do not count as user edits. The constructor builds the widgets, InitComponent fills
 * them, and AfterShow connects the number frames' change callbacks.
 */
#include "gui/mainwin/MainForm.h"

#include "gui/frame/QtText.h"
#include "gui/mainwin/FilterCommands.h"
#include "workflow/FilterWorkflow.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "gui/frames/BitChipFrame.h"
#include "gui/frames/CommFltFrame.h"
#include "gui/frames/InputForm.h"
#include "gui/frames/LotFsChipFrame.h"
#include "gui/frames/SelectBallForm.h"
#include "gui/mainwin/ChipEditForm.h"
#include "gui/mainwin/CommandTable.h"
#include "gui/mainwin/ResultModel.h"
#include "gui/mainwin/SmartChipForm.h"
#include "workflow/ChipPort.h"
#include "workflow/IssueSource.h"
#include "workflow/MainSession.h"
#include "workflow/ModEdit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace numsieve::gui {

namespace {

// The tab page a filter row stands on: 1 高级A, 2 高级B, 3 高级C.
int RowTab(const TFilterRowDef& r) {
    // The fallback is tab 3, so a tab name that matches neither of the first two also lands there.
    const std::string tab = r.Tab;
    return tab == "高级A" ? 1 : tab == "高级B" ? 2 : 3;
}

// Both shrink boxes are filled from this list; the compound box gets one extra entry in
// BuildModePages. The texts themselves are stored in the layout record and looked up again by
// SelectText, so rewording one stops older records from matching it.
const char* const kShrinkLevels[] = {"中7保6", "中7保5", "中7保4", "中6保6", "中6保5",
                                     "中6保4", "中5保4", "中5保3", "中4保4", "中4保3",
                                     "中3保3", "中3保2", "中2保2"};

// Selects by exact text. findText gives -1 when nothing matches, and setCurrentIndex(-1) then
// leaves the box without a selection, so ReadLayout would read an empty string from it.
void SelectText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
}

} // namespace

// The order matters: both page builders append to pnlChipLayout, which fixes what stands above
// what, and ModeChanged reads widgets from both, so it can run only after them.
TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
    BuildLayoutPages();
    BuildModePages();
    for (const TFilterRowDef& r : kFilterRows)
        AddFilterRow(RowTab(r), r.No, U(r.Caption), U(r.Kind));
    // rowCount() is the index of the first row after the existing ones. Giving that empty row the
    // stretch lets it take the spare height and keeps the filter rows packed at the top, so this
    // has to follow the loop that adds them.
    for (QWidget* box : supFltBoxes_)
        static_cast<QGridLayout*>(box->layout())
            ->setRowStretch(static_cast<QGridLayout*>(box->layout())->rowCount(), 1);
    BindCommands();
    filterCommands_ = new TMainFilterCommands(*this);
    // Sets the first enabled states and the mode caption. It also marks the project modified,
    // because applying_ is false here, which is why the flag is reset right after.
    ModeChanged();
    App().ProjModified = false;
}

void TfrmMain::BuildLayoutPages() {
    pageCode = new QTabWidget(pnlChip);
    pageCode->setObjectName("pageCode");
    RzTabSheet1 = new QWidget(pageCode);
    RzTabSheet1->setObjectName("RzTabSheet1");
    RzTabSheet2 = new QWidget(pageCode);
    RzTabSheet2->setObjectName("RzTabSheet2");
    pageCode->addTab(RzTabSheet1, U("标准选号"));
    pageCode->addTab(RzTabSheet2, U("位势选号"));
    auto* l1 = new QVBoxLayout(RzTabSheet1);
    l1->setContentsMargins(2, 2, 2, 2);
    fraChip = new TfraLotFsChip(RzTabSheet1);
    l1->addWidget(fraChip);
    auto* l2 = new QVBoxLayout(RzTabSheet2);
    l2->setContentsMargins(2, 2, 2, 2);
    fraBitChip = new TfraBitChip(RzTabSheet2);
    l2->addWidget(fraBitChip);
    pnlChipLayout->addWidget(pageCode);

    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(new QLabel(U("期号："), pnlChip));
    cbxIssue = new QComboBox(pnlChip);
    cbxIssue->setObjectName("cbxIssue");
    cbxIssue->setMinimumWidth(90);
    lblIssueTime = new QLabel(pnlChip);
    lblIssueTime->setObjectName("lblIssueTime");
    issueRow->addWidget(cbxIssue);
    issueRow->addWidget(lblIssueTime, 1);
    pnlChipLayout->addLayout(issueRow);
    // The signal's text is dropped because IssueChanged reads the box itself. lblIssueTime must
    // exist before this connection can fire, since the handler writes to it.
    connect(cbxIssue, &QComboBox::currentTextChanged, this, [this] { IssueChanged(); });
    // The current layout depends on which page is in front, so switching pages counts as a change
    // of layout. Before the window is visible a switch is ignored and cannot mark the project
    // modified.
    connect(pageCode, &QTabWidget::currentChanged, this, [this] {
        if (isVisible()) DllChipChanged();
    });
    // Ready() is asked once, while the window is being built; a button that the frame does not
    // have is skipped.
    const bool smart = SmartChipSource().Ready();
    for (const char* name : {"btnSmartChip1", "btnSmartChip2"})
        if (auto* b = fraChip->findChild<QPushButton*>(name)) b->setEnabled(smart);
    // The frame calls this to get a proposal; front chooses the red dialog, otherwise the blue
    // one. The unique_ptr deletes the dialog on every return path, although the dialog also has a
    // parent.
    fraChip->SmartChip = [](QWidget* owner, bool front) -> QString {
        std::unique_ptr<TfrmSmartBlueChip> dlg(front ? new TfrmSmartRedChip(owner)
                                                     : new TfrmSmartBlueChip(owner));
        if (dlg->exec() != QDialog::Accepted) return QString();
        // No proposal (no draw history yet) leaves the layout as it is.
        const QString got = dlg->GetSmartChip();
        // Turns an empty but non-null string into a null one, so a cancelled dialog and an empty
        // proposal look the same to the caller.
        return got.isEmpty() ? QString() : got;
    };
}

// The order of the page() calls defines the page indexes 0 to 3 used by Radios, by Checked and by
// ModePage in the layout record. Moving a page means changing Radios too, and gives saved indexes
// another meaning.
void TfrmMain::BuildModePages() {
    pageChipMode = new QTabWidget(pnlChip);
    pageChipMode->setObjectName("pageChipMode");
    // Gives each page a QGridLayout, which the grid helper below relies on when it casts without a
    // check.
    auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget(pageChipMode);
        w->setObjectName(name);
        pageChipMode->addTab(w, U(caption));
        auto* g = new QGridLayout(w);
        g->setContentsMargins(4, 4, 4, 4);
        g->setVerticalSpacing(3);
        return w;
    };
    auto radio = [](QWidget* p, const char* name, const char* caption) {
        auto* r = new QRadioButton(U(caption), p);
        r->setObjectName(name);
        return r;
    };
    auto edit = [](QWidget* p, const char* name) {
        auto* e = new QLineEdit(p);
        e->setObjectName(name);
        return e;
    };
    // Auto-default is switched off because in a dialog the Enter key in a line edit could
    // otherwise press one of these buttons.
    auto dots = [](QWidget* p, const char* name, int tag) {
        auto* b = new QPushButton("...", p);
        b->setObjectName(name);
        b->setProperty("tag", tag);
        b->setFixedWidth(28);
        b->setAutoDefault(false);
        return b;
    };
    // pick has to be one of items, otherwise the box starts without a selection.
    auto combo = [](QWidget* p, const char* name, const QStringList& items, const QString& pick) {
        auto* c = new QComboBox(p);
        c->setObjectName(name);
        c->addItems(items);
        SelectText(c, pick);
        return c;
    };
    auto grid = [](QWidget* w) { return static_cast<QGridLayout*>(w->layout()); };

    tabDT = page("tabDT", "胆拖");
    rdbPTDT = radio(tabDT, "rdbPTDT", "普通胆拖");
    rdbFZDJ = radio(tabDT, "rdbFZDJ", "分组叠加");
    rdbWHDJ = radio(tabDT, "rdbWHDJ", "尾号叠加");
    edtPTDT = edit(tabDT, "edtPTDT");
    edtFZDJ = edit(tabDT, "edtFZDJ");
    edtWHDJ = edit(tabDT, "edtWHDJ");
    btnPTDT = dots(tabDT, "btnPTDT", 0);
    btnFZDJ = dots(tabDT, "btnFZDJ", 0);
    btnWHDJ = dots(tabDT, "btnWHDJ", 0);
    // The overlay condition dialogs are not part of this program yet.
    btnFZDJ->setEnabled(false);
    btnWHDJ->setEnabled(false);
    rdbPTDT->setChecked(true);
    int row = 0;
    for (auto [r, e, b] :
         {std::tuple{rdbPTDT, edtPTDT, btnPTDT}, std::tuple{rdbFZDJ, edtFZDJ, btnFZDJ},
          std::tuple{rdbWHDJ, edtWHDJ, btnWHDJ}}) {
        grid(tabDT)->addWidget(r, row, 0);
        grid(tabDT)->addWidget(e, row, 1);
        grid(tabDT)->addWidget(b, row, 2);
        ++row;
    }

    QStringList levels;
    for (const char* l : kShrinkLevels) levels << U(l);
    QStringList compound = levels;
    // Only the compound list gets 中5保5; the copy leaves levels as it was. 中5保4 is at index 6, so
    // the new entry takes index 6 and pushes 中5保4 to 7, giving 14 entries against 13.
    compound.insert(compound.indexOf(U("中5保4")), U("中5保5"));
    tabSS = page("tabSS", "缩水");
    rdbBZSS = radio(tabSS, "rdbBZSS", "标准缩水");
    rdbFSSS = radio(tabSS, "rdbFSSS", "复式缩水");
    cbxBZSS = combo(tabSS, "cbxBZSS", levels, U("中5保4"));
    cbxFSSS = combo(tabSS, "cbxFSSS", compound, U("中5保4"));
    cbxFSSSCount = combo(tabSS, "cbxFSSSCount", {U("复6式"), U("复7式"), U("复8式")}, U("复6式"));
    chkJDSS = new QCheckBox(U("加胆缩水"), tabSS);
    chkJDSS->setObjectName("chkJDSS");
    edtJDSS = edit(tabSS, "edtJDSS");
    btnJDSS = dots(tabSS, "btnJDSS", 1);
    rdbBZSS->setChecked(true);
    cbxFSSS->setEnabled(false);
    cbxFSSSCount->setEnabled(false);
    grid(tabSS)->addWidget(rdbBZSS, 0, 0);
    grid(tabSS)->addWidget(cbxBZSS, 0, 1, 1, 2);
    grid(tabSS)->addWidget(rdbFSSS, 1, 0);
    grid(tabSS)->addWidget(cbxFSSS, 1, 1);
    grid(tabSS)->addWidget(cbxFSSSCount, 1, 2);
    grid(tabSS)->addWidget(chkJDSS, 2, 0);
    auto* jd = new QHBoxLayout;
    jd->addWidget(edtJDSS);
    jd->addWidget(btnJDSS);
    grid(tabSS)->addLayout(jd, 2, 1, 1, 2);

    QStringList zeroToSix;
    for (int i = 0; i <= 6; ++i) zeroToSix << QString::number(i);
    tabAll = page("tabAll", "注水");
    rdbStdImmit = radio(tabAll, "rdbStdImmit", "标准注水");
    rdbCoolImmit = radio(tabAll, "rdbCoolImmit", "冷号注水");
    cbxShotMin = combo(tabAll, "cbxShotMin", zeroToSix, "2");
    cbxShotMax = combo(tabAll, "cbxShotMax", zeroToSix, "5");
    cbxShotMin->setEnabled(false);
    cbxShotMax->setEnabled(false);
    edtCoolImmit = edit(tabAll, "edtCoolImmit");
    btnCoolImmit = dots(tabAll, "btnCoolImmit", 0);
    rdbCoolImmit->setChecked(true);
    grid(tabAll)->addWidget(rdbStdImmit, 0, 0);
    auto* shot = new QHBoxLayout;
    shot->addWidget(cbxShotMin);
    auto* shotLabel = new QLabel(U("≤复式猜中≤"), tabAll);
    shotLabel->setObjectName("lblShot");
    shot->addWidget(shotLabel);
    shot->addWidget(cbxShotMax);
    shot->addStretch();
    grid(tabAll)->addLayout(shot, 0, 1, 1, 2);
    grid(tabAll)->addWidget(rdbCoolImmit, 1, 0);
    grid(tabAll)->addWidget(edtCoolImmit, 1, 1);
    grid(tabAll)->addWidget(btnCoolImmit, 1, 2);

    tabQPL = page("tabQPL", "全排");
    rdbQPL = radio(tabQPL, "rdbQPL", "全排组合 （中5保5）");
    rdbQPL->setChecked(true);
    grid(tabQPL)->addWidget(rdbQPL, 0, 0);
    // The pages fill rows 0 to 2 at most, so row 3 is empty on all of them and takes the spare
    // height.
    for (QWidget* w : {tabDT, tabSS, tabAll, tabQPL}) grid(w)->setRowStretch(3, 1);
    pnlChipLayout->addWidget(pageChipMode);

    // Each page keeps its own choice.
    for (int p = 0; p < 4; ++p) {
        auto* group = new QButtonGroup(this);
        for (QRadioButton* r : Radios(p)) group->addButton(r);
    }
    // clicked comes from the user and not from setChecked, so code that checks a radio button has
    // to call ModeChanged itself, as ApplyLayout and PickColdNumbers do. Connecting only now keeps
    // ModeChanged from running on half-built pages.
    for (int p = 0; p < 4; ++p)
        for (QRadioButton* r : Radios(p))
            connect(r, &QRadioButton::clicked, this, &TfrmMain::ModeChanged);
    // Unlike clicked, this signal also fires when the program changes the index; applying_ keeps
    // such changes from marking the project modified.
    connect(cbxBZSS, &QComboBox::currentIndexChanged, this, &TfrmMain::ModeChanged);
    connect(cbxFSSS, &QComboBox::currentIndexChanged, this, &TfrmMain::ModeChanged);
    connect(chkJDSS, &QCheckBox::clicked, this, &TfrmMain::ModeChanged);
    connect(pageChipMode, &QTabWidget::currentChanged, this, &TfrmMain::ModeChanged);
    connect(btnPTDT, &QPushButton::clicked, this, [this] { PickBankers(edtPTDT, 0); });
    connect(btnJDSS, &QPushButton::clicked, this, [this] { PickBankers(edtJDSS, 1); });
    connect(btnCoolImmit, &QPushButton::clicked, this, &TfrmMain::PickColdNumbers);
}

// The position in each list is the number stored in TBetLayout::Checked, so the order is part of
// the saved meaning. Page 1 with rdbFSSS checked is stored as Checked[1] = 1. Any page other than
// 0 to 2 gets the single button of the last page.
QList<QRadioButton*> TfrmMain::Radios(int page) const {
    switch (page) {
    case 0:
        return {rdbPTDT, rdbFZDJ, rdbWHDJ};
    case 1:
        return {rdbBZSS, rdbFSSS};
    case 2:
        return {rdbStdImmit, rdbCoolImmit};
    default:
        return {rdbQPL};
    }
}

// Reads all pages, including those not in front, so choices on hidden pages survive a save and a
// later load. A page with no checked button is recorded as -1.
TBetLayout TfrmMain::ReadLayout() {
    TBetLayout s;
    s.PageCode = pageCode->currentIndex();
    s.FsChip = S(fraChip->GetChip());
    s.BitChip = S(fraBitChip->GetChip());
    s.Issue = S(cbxIssue->currentText());
    s.ModePage = pageChipMode->currentIndex();
    for (int p = 0; p < 4; ++p) {
        s.Checked[static_cast<std::size_t>(p)] = -1;
        const QList<QRadioButton*> radios = Radios(p);
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked()) s.Checked[static_cast<std::size_t>(p)] = i;
    }
    s.PTDT = S(edtPTDT->text());
    s.FZDJ = S(edtFZDJ->text());
    s.WHDJ = S(edtWHDJ->text());
    s.BZSS = S(cbxBZSS->currentText());
    s.FSSS = S(cbxFSSS->currentText());
    s.FSSSCount = S(cbxFSSSCount->currentText());
    s.JDSS = chkJDSS->isChecked();
    s.JDSSText = S(edtJDSS->text());
    s.ShotMin = S(cbxShotMin->currentText());
    s.ShotMax = S(cbxShotMax->currentText());
    s.CoolImmit = S(edtCoolImmit->text());
    return s;
}

// The reverse of ReadLayout. applying_ stays set throughout, so DllChipChanged returns at once and
// ModeChanged leaves the modified flag alone while the widgets pass through mixed states.
void TfrmMain::ApplyLayout(const TBetLayout& s) {
    applying_ = true;
    pageCode->setCurrentIndex(s.PageCode);
    // Loaded layouts go onto the frame of their page.
    if (s.PageCode == 1)
        fraBitChip->SetChip(Q(s.BitChip));
    else if (s.FsChip.empty())
        fraChip->ClearAll();
    else
        fraChip->SetChip(Q(s.FsChip));
    // An issue that is not in the box leaves it without a selection, and IssueChanged then empties
    // CurIssue. The explicit call is needed because the box sends no signal when its text stays
    // the same.
    SelectText(cbxIssue, Q(s.Issue));
    IssueChanged();
    for (int p = 0; p < 4; ++p) {
        const int c = s.Checked[static_cast<std::size_t>(p)];
        const QList<QRadioButton*> radios = Radios(p);
        // An index of -1 or one beyond the list leaves the page's present choice as it is.
        if (c >= 0 && c < radios.size()) radios[c]->setChecked(true);
    }
    edtPTDT->setText(Q(s.PTDT));
    edtFZDJ->setText(Q(s.FZDJ));
    edtWHDJ->setText(Q(s.WHDJ));
    SelectText(cbxBZSS, Q(s.BZSS));
    SelectText(cbxFSSS, Q(s.FSSS));
    SelectText(cbxFSSSCount, Q(s.FSSSCount));
    // Both ways: a project without bankers unticks the box.
    chkJDSS->setChecked(s.JDSS);
    edtJDSS->setText(Q(s.JDSSText));
    SelectText(cbxShotMin, Q(s.ShotMin));
    SelectText(cbxShotMax, Q(s.ShotMax));
    edtCoolImmit->setText(Q(s.CoolImmit));
    pageChipMode->setCurrentIndex(s.ModePage);
    // setChecked sent no clicked signal, so enabled states and caption are brought up to date
    // here, once all values are in place.
    ModeChanged();
    // Done directly because DllChipChanged does nothing while applying_ is set.
    App().CurChipFs = S(GetFSResult());
    stpChip->setText(Q(TBetLayoutRules::ChipSummary(App().CurChipFs)));
    applying_ = false;
    App().ProjModified = false;
}

// Nothing is cached: each call derives the text from a fresh snapshot of the widgets.
QString TfrmMain::GetFSResult() {
    return Q(TBetLayoutRules::GetFSResult(ReadLayout()));
}

// Writes only to the frame of the page in front; any index other than 1 means the standard frame.
void TfrmMain::SetFSResult(const QString& text) {
    if (pageCode->currentIndex() == 1)
        fraBitChip->SetChip(text);
    else
        fraChip->SetChip(text);
}

QString TfrmMain::GetChipMod() {
    return Q(TBetLayoutRules::GetChipMod(ReadLayout()));
}

bool TfrmMain::GetChipSet() {
    return TBetLayoutRules::GetChipSet(ReadLayout(), session_->Chip());
}

// Starts from the present window state, so whatever the rules do not overwrite in s goes back
// unchanged. The result is always true.
bool TfrmMain::SetChipSet() {
    TBetLayout s = ReadLayout();
    TBetLayoutRules::SetChipSet(session_->Chip().Fields(), s);
    ApplyLayout(s);
    return true;
}

void TfrmMain::DllChipChanged() {
    if (applying_) return;
    App().CurChipFs = S(GetFSResult());
    stpChip->setText(Q(TBetLayoutRules::ChipSummary(App().CurChipFs)));
    App().ProjModified = true;
}

// Each input follows its own radio button or check box, on hidden pages as well, because every
// page keeps a separate choice. CurChipFs is not touched, since the mode is separate from the
// chosen numbers.
void TfrmMain::ModeChanged() {
    const TBetLayout s = ReadLayout();
    edtPTDT->setEnabled(rdbPTDT->isChecked());
    edtFZDJ->setEnabled(rdbFZDJ->isChecked());
    edtWHDJ->setEnabled(rdbWHDJ->isChecked());
    cbxBZSS->setEnabled(rdbBZSS->isChecked());
    cbxFSSS->setEnabled(rdbFSSS->isChecked());
    cbxFSSSCount->setEnabled(rdbFSSS->isChecked());
    edtJDSS->setEnabled(chkJDSS->isChecked());
    cbxShotMin->setEnabled(rdbStdImmit->isChecked());
    cbxShotMax->setEnabled(rdbStdImmit->isChecked());
    edtCoolImmit->setEnabled(rdbCoolImmit->isChecked());
    lblChipMod->setText(Q(TBetLayoutRules::ModeCaption(s)));
    if (!applying_) App().ProjModified = true;
}

void TfrmMain::InitComponent() {
    TfrmMainBase::InitComponent();
    fraChip->Init(QString());
    fraBitChip->Init(QString());
    RefreshIssues();
    ModEdit().SetShotBound(0, 7, 2, 5, 1, 6);
    ModEdit2().SetShotBound(-7, 7, -1, 1, -2, 2);
}

// The callbacks are attached only now, so filling the frames earlier does not count as editing.
// The direct call sets CurChipFs and the status text for the first time and marks the project
// modified, hence the reset at the end.
void TfrmMain::AfterShow() {
    fraChip->SetChipChangedFunc([this] { DllChipChanged(); });
    fraBitChip->SetChipChangedFunc([this] { DllChipChanged(); });
    DllChipChanged();
    cbxIssue->setFocus();
    App().ProjModified = false;
}

// The previous value of applying_ is restored instead of plain false, so a refresh made during a
// running ApplyLayout would not end its suppression early. Without a GetLotIssues function the box
// stays empty, and IssueChanged clears CurIssue and the time label.
void TfrmMain::RefreshIssues() {
    const TIssueSource& src = IssueSource();
    const bool wasApplying = applying_;
    applying_ = true;
    cbxIssue->clear();
    if (src.GetLotIssues) {
        // Without an ini file, or without the key in it, the value is true.
        const bool all =
            !App().SysIniFile || App().SysIniFile->ReadBool("SYSTEM", "chkShowExceed", true);
        for (const std::string& i : src.GetLotIssues(all)) cbxIssue->addItem(Q(i));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString pick = src.GetLotIssueByDate ? Q(src.GetLotIssueByDate(S(today))) : QString();
        const int at = cbxIssue->findText(pick);
        // Prefers the issue for today's date. If it is not in the list the first entry is taken,
        // and -1 is used for an empty box: with three issues and no match, at is -1 and index 0 is
        // chosen.
        cbxIssue->setCurrentIndex(at >= 0 ? at : (cbxIssue->count() ? 0 : -1));
    }
    applying_ = wasApplying;
    IssueChanged();
}

// Publishes the trimmed box text as CurIssue for the rest of the program. An empty text also
// clears the label, and a missing or empty end time leaves it blank instead of showing 截止 alone.
void TfrmMain::IssueChanged() {
    App().CurIssue = S(cbxIssue->currentText().trimmed());
    if (App().CurIssue.empty()) {
        lblIssueTime->clear();
        return;
    }
    const TIssueSource& src = IssueSource();
    const std::string date = src.GetLotIssueEndTime ? src.GetLotIssueEndTime(App().CurIssue) : "";
    lblIssueTime->setText(date.empty() ? QString() : Q(date) + U(" 截止"));
}

// Offers the front numbers of the current layout for picking, at most six. The split always yields
// both parts, but back is not used. tag reaches the dialog as a flag: 0 from btnPTDT gives true, 1
// from btnJDSS gives false. The edit changes only when the dialog is accepted.
void TfrmMain::PickBankers(QLineEdit* edit, int tag) {
    std::string front, back;
    TAChipFunc::Result2BaseSpec(S(GetFSResult()), front, back);
    TfrmSelectBall dlg(this);
    dlg.setWindowTitle(U("选择红球胆码"));
    dlg.SetBallType(0);
    dlg.Enable(Q(front).trimmed(), tag == 0);
    dlg.SetBall(edit->text());
    dlg.SetMaxCount(6);
    if (dlg.exec() != QDialog::Accepted) return;
    edit->setText(dlg.GetBall());
}

// CurChipFs is refreshed first because the dialog is set up from it.
void TfrmMain::PickColdNumbers() {
    App().CurChipFs = S(GetFSResult());
    TfrmCoolImmit dlg(this);
    dlg.EnableChip(Q(App().CurChipFs), false);
    dlg.SetFilter(edtCoolImmit->text());
    dlg.exec();
    if (dlg.Cancelled()) return;
    edtCoolImmit->setText(dlg.GetFilter());
    // Accepting numbers also selects the cold-number mode. setChecked sends no clicked signal, so
    // ModeChanged is called to enable the edit and update the caption.
    rdbCoolImmit->setChecked(true);
    ModeChanged();
}

void TfrmMain::InputLayout() {
    TfrmInput dlg(this);
    dlg.setWindowTitle(U("输入投注"));
    dlg.SetLableCaption(
        U("请按数字格式输入投注复式，每个号码间无间隔或用逗号、空格或减号隔开，例如：\r\n"
          "● 01 03 06 11 15 16 18 22 30\r\n"
          "● 010306111516182230\r\n"
          "● 01,03,06,11,15,16,18,22,30\r\n\r\n"
          "提示：按回车键将生成一个空格。"));
    dlg.SetChip(GetFSResult());
    dlg.exec();
    if (dlg.Cancelled()) return;
    SetFSResult(dlg.GetChip());
    // Called directly, so the summary and the modified flag do not depend on the frame reporting
    // the new text.
    DllChipChanged();
}

// The session works on a snapshot and not on the widgets. The summary is taken from CurChipFs only
// after the bet has run, and the undo actions are refreshed last because they depend on the
// session's new state.
void TfrmMain::Bet() {
    Busy(true);
    session_->Bet(ReadLayout());
    Busy(false);
    stpChip->setText(Q(TBetLayoutRules::ChipSummary(App().CurChipFs)));
    UpdateUndoActions();
}

// The handlers capture this and look up members when a command runs, so binding before
// filterCommands_ is created is fine; the pointer is tested where it is used.
void TfrmMain::BindCommands() {
    TCommandTable& c = Commands();
    c.Bind("actChip", [this](int) { Bet(); });
    c.Bind("actCodeSelectAll", [this](int) { fraChip->SelectAll(); });
    c.Bind("actCodeClearAll", [this](int) { fraChip->ClearAll(); });
    c.Bind("actCodeRandom", [this](int) { fraChip->RandChipAll(); });
    c.Bind("actCodeSmart", [this](int) { fraChip->SmartChipAll(); });
    c.Bind("actCodeInput", [this](int) { InputLayout(); });
    c.Bind("mnuDataRefreshIssue", [this](int) { RefreshIssues(); });
    c.Bind("actFileNewProj", [this](int) {
        TBetLayout s = ReadLayout();
        // A false result stops here, with layout, filters and result view untouched.
        if (!session_->NewProject(s)) return;
        fraChip->ClearAll();
        frmCommFlt->Clear();
        for (const TFilterRow& r : FilterRows) {
            // Index 0 of FilterRows is unused and holds null pointers. The one test stands for the
            // whole row, whose controls are created together.
            if (!r.chkSupFlt) continue;
            r.chkSupFlt->setChecked(false);
            r.edtSupFlt->clear();
            r.chkSupFltErr->setChecked(false);
        }
        chkTotalErr->setChecked(false);
        // Plug-in rows and the filter set go too.
        if (filterCommands_) filterCommands_->ClearAllFilter();
        // The store keeps its bets; only the view is emptied.
        ResultModel().ShowEmpty();
        lblResultCount->setText("0");
        // Comes last because the clearing above can itself mark the project modified.
        App().ProjModified = false;
    });
    c.Bind("actFileLoadProj", [this](int) {
        TBetLayout s = ReadLayout();
        // s enters as the current layout and is written back to the widgets only if loading
        // succeeds.
        if (session_->LoadProject(s)) ApplyLayout(s);
    });
    c.Bind("actFileSaveProj", [this](int) { session_->SaveProject(ReadLayout()); });
}

} // namespace numsieve::gui
