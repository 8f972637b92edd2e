/*
 * Provides a shared dialog around the ball frame and two variants built on it. The base creates
 * the frame, the buttons and the empty row extra_, which the derived constructors fill, and it
 * handles OK through the virtual ValidateChip. One variant keeps an info label in step with the
 * bet, while the other hides the back zone and reads and writes its choice as "numbers:min-max".
 */
#include "gui/mainwin/ChipEditForm.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/LotControl.h"
#include "core/UiServices.h"
#include "gui/frame/QtText.h"
#include "gui/frames/LotFsChipFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace numsieve::gui {

namespace {

// Items run from 0 to last inclusive, so each index equals its number and preset can serve as an
// index.
void FillNumbers(QComboBox* box, int last, int preset) {
    for (int i = 0; i <= last; ++i) box->addItem(QString::number(i));
    box->setCurrentIndex(preset);
}
} // namespace

void SelectItem(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
}

// "1-3" selects 1 and 3. Without a dash the whole text goes to min, and max receives an empty
// text, which leaves it with no selection when the list has no empty item.
void SelectRange(QComboBox* min, QComboBox* max, const QString& range) {
    const QString r = range.left(100);
    const qsizetype dash = r.indexOf('-');
    SelectItem(min, r.left(dash < 0 ? r.size() : dash));
    SelectItem(max, dash < 0 ? QString() : r.mid(dash + 1, 10));
}

TfrmChipEditBase::TfrmChipEditBase(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmChipEditBase");
    setWindowTitle(U("投注复式编辑"));
    auto* root = new QVBoxLayout(this);
    grpChip = new QGroupBox(U("投注结果(&C)"), this);
    grpChip->setObjectName("grpChip");
    auto* g = new QVBoxLayout(grpChip);
    fraChip = new TfraLotFsChip(grpChip);
    fraChip->Init(QString::fromStdString(App().CurIssue));
    g->addWidget(fraChip);
    root->addWidget(grpChip);
    extra_ = new QWidget(this);
    auto* extraLayout = new QHBoxLayout(extra_);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(extra_);
    auto* bar = new QHBoxLayout;
    btnHelp = new QPushButton(U("帮助"), this);
    btnHelp->setObjectName("btnHelp");
    RzBitBtn1 = new QPushButton(U("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(U("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    bar->addWidget(btnHelp);
    bar->addStretch();
    bar->addWidget(RzBitBtn1);
    bar->addWidget(RzBitBtn2);
    root->addLayout(bar);
    // Only this path clears cancelled_, so Cancel or closing the window leaves Cancelled() true. A
    // failed check keeps the dialog open with the selection intact.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (!ValidateChip()) {
            GetUiServices().ShowWarn("对不起，请输入一个完整的单式或复式投注！");
            return;
        }
        cancelled_ = false;
        accept();
    });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { TLotControl::ShowHtmlHelp(btnHelp->property("helpContext").toInt()); });
}

// A "#" in the bet text blocks OK only after SetCompleteChip(true); by default every selection
// passes.
bool TfrmChipEditBase::ValidateChip() {
    return !(complete_ && GetChip().contains('#'));
}

void TfrmChipEditBase::SetChip(const QString& text) {
    fraChip->SetChip(text);
}

QString TfrmChipEditBase::GetChip() const {
    return fraChip->GetChip();
}

void TfrmChipEditBase::EnableChip(const QString& text, bool enable) {
    fraChip->EnableChip(text, enable);
}

TfrmChipEdit::TfrmChipEdit(QWidget* parent) : TfrmChipEditBase(parent) {
    setObjectName("frmChipEdit");
    setWindowTitle(U("投注结果编辑"));
    lblInfo = new QLabel(U("您选择了 0 个号码，共 0 注"), extra_);
    lblInfo->setObjectName("lblInfo");
    extra_->layout()->addWidget(lblInfo);
    // Handing the label to the frame lets later clicks update it through the frame's refresh.
    fraChip->SetLabelInfo(lblInfo);
    adjustSize();
}

// Setting text on the frame does not refresh its info, so the label is written here.
void TfrmChipEdit::SetChip(const QString& text) {
    TfrmChipEditBase::SetChip(text);
    // A blank text sets nothing, so the label keeps its opening text.
    if (text.trimmed().isEmpty()) return;
    lblInfo->setText(QString::fromStdString(TAChipFunc::GetChipInfo(text.toStdString())));
}

TfrmCoolImmit::TfrmCoolImmit(QWidget* parent) : TfrmChipEditBase(parent) {
    setObjectName("frmCoolImmit");
    setWindowTitle(U("冷号注水"));
    fraChip->pnlSpecCode->hide();
    // The cast holds because the base constructor gives extra_ a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(extra_->layout());
    cbxMin = new QComboBox(extra_);
    cbxMin->setObjectName("cbxMin");
    FillNumbers(cbxMin, 8, 0);
    cbxMax = new QComboBox(extra_);
    cbxMax->setObjectName("cbxMax");
    FillNumbers(cbxMax, 8, 2);
    btnSelectAll = new QPushButton(U("号码全选"), extra_);
    btnSelectAll->setObjectName("btnSelectAll");
    btnClearAll = new QPushButton(U("号码全清"), extra_);
    btnClearAll->setObjectName("btnClearAll");
    row->addWidget(cbxMin);
    row->addWidget(new QLabel(U("≤冷号个数≤"), extra_));
    row->addWidget(cbxMax);
    row->addStretch();
    row->addWidget(btnSelectAll);
    row->addWidget(btnClearAll);
    connect(btnSelectAll, &QPushButton::clicked, fraChip, &TfraLotFsChip::SelectAll);
    connect(btnClearAll, &QPushButton::clicked, fraChip, &TfraLotFsChip::ClearAll);
    adjustSize();
}

// With the opening presets the text ends in ":0-2". SetFilter reads the same form back.
QString TfrmCoolImmit::GetFilter() const {
    return GetChip() + ":" + cbxMin->currentText() + "-" + cbxMax->currentText();
}

// Splits at the first colon: the left part replaces the ball selection and the right part sets
// both boxes, so ":1-3" gives 1 and 3. Text without a colon yields -1 and changes nothing.
void TfrmCoolImmit::SetFilter(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(':');
    // At least two numbers before ":" (position 7 or later, counted from 1).
    if (colon < 6) return;
    SetChip(t.left(colon));
    SelectRange(cbxMin, cbxMax, t.mid(colon + 1));
}

} // namespace numsieve::gui
