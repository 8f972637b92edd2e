/*
 * Wraps the two-zone ball frame in a dialog that shows one zone at a time. SetBallType stores the
 * zone in type_ and shows its panel; SetBall, GetBall and Enable then address that zone, so the
 * type has to be chosen before them. The dialog only accepts or rejects, and the caller reads the
 * choice through GetBall.
 */
#include "gui/frames/SelectBallForm.h"

#include "core/LotControl.h"
#include "gui/frames/LotFsChipFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace numsieve::gui {

TfrmSelectBall::TfrmSelectBall(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmSelectBall");
    setWindowTitle(QString::fromUtf8("选择号码"));
    auto* root = new QVBoxLayout(this);
    fraChip = new TfraLotFsChip(this);
    fraChip->Init(QString());
    root->addWidget(fraChip);
    auto* bar = new QHBoxLayout;
    btnHelp = new QPushButton(QString::fromUtf8("帮助"), this);
    btnHelp->setObjectName("btnHelp");
    btnOK = new QPushButton(QString::fromUtf8("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(QString::fromUtf8("取消"), this);
    btnCancel->setObjectName("btnCancel");
    bar->addWidget(btnHelp);
    bar->addStretch();
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    root->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { TLotControl::ShowHtmlHelp(301); });
    SetBallType(0);
    adjustSize();
}

// The other zone keeps its selection while hidden, but the frame leaves a hidden panel out of its
// count, so the maximum applies to the shown zone only.
void TfrmSelectBall::SetBallType(int type) {
    type_ = type;
    fraChip->pnlBaseCode->setVisible(type == 0);
    fraChip->pnlSpecCode->setVisible(type != 0);
    adjustSize();
}

void TfrmSelectBall::SetBall(const QString& text) {
    type_ == 0 ? fraChip->SetBaseChip(text) : fraChip->SetSpecChip(text);
}

QString TfrmSelectBall::GetBall() const {
    return type_ == 0 ? fraChip->GetBaseChip() : fraChip->GetSpecChip();
}

void TfrmSelectBall::Enable(const QString& numbers, bool on) {
    type_ == 0 ? fraChip->EnableBaseChip(numbers, on) : fraChip->EnableSpecChip(numbers, on);
}

// Limits clicks and typed numbers; SetBall can still select more. The constructor has already run
// Init, so this value is not reset.
void TfrmSelectBall::SetMaxCount(int n) {
    fraChip->SetMaxCount(n);
}

} // namespace numsieve::gui
