/*
 * Lets the user build a list of back parts and choose how they are applied, without changing any
 * bets itself. The ball frame supplies the selected numbers: Add splits them into several entries,
 * while Replace writes them as a single entry over the current one. After the dialog is accepted,
 * the caller reads the list through Parts and the options from the public check box and radio
 * buttons.
 */
#include "gui/mainwin/BlueReplaceForm.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/UiServices.h"
#include "gui/frame/QtText.h"
#include "gui/frames/LotFsChipFrame.h"
#include "workflow/BlueReplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace numsieve::gui {

TfrmBlueReplace::TfrmBlueReplace(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmBlueReplace");
    setWindowTitle(U("后区批量替换"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(U("条件设置(S)"), this);
    box->setObjectName("RzGroupBox1");
    auto* grid = new QGridLayout(box);
    fraChip = new TfraLotFsChip(box);
    fraChip->setObjectName("fraChip");
    fraChip->Init(QString());
    // With the front panel hidden, only back numbers can be picked, and these are what Add and
    // Replace read.
    fraChip->pnlBaseCode->hide();
    grid->addWidget(fraChip, 0, 0, 1, 2);
    lstSpecCode = new QListWidget(box);
    lstSpecCode->setObjectName("lstSpecCode");
    lstSpecCode->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(lstSpecCode, 1, 0);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(U(caption), box);
        b->setObjectName(name);
        // Keeps Enter from triggering one of the list buttons as the dialog's automatic default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", "添加");
    btnReplace = button("btnReplace", "替换");
    btnDelete = button("btnDelete", "删除");
    btnClear = button("btnClear", "全清");
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    chkReReplace = new QCheckBox(U("使用选择的后区号码逐个循环替换投注结果"), box);
    chkReReplace->setObjectName("chkReReplace");
    grid->addWidget(chkReReplace, 2, 0, 1, 2);
    rdbReplaceAll = new QRadioButton(U("替换全部投注结果"), box);
    rdbReplaceAll->setObjectName("rdbReplaceAll");
    rdbReplaceAll->setChecked(true);
    rdbReplaceSelect = new QRadioButton(U("只替换当前选择的投注结果"), box);
    rdbReplaceSelect->setObjectName("rdbReplaceSelect");
    grid->addWidget(rdbReplaceAll, 3, 0, 1, 2);
    grid->addWidget(rdbReplaceSelect, 4, 0, 1, 2);
    root->addWidget(box);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    btnOK = new QPushButton(U("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(U("取消"), this);
    btnCancel->setObjectName("btnCancel");
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    root->addLayout(foot);
    // The size hint is complete only once all controls are in the layouts, so the size is fixed
    // last.
    setFixedSize(sizeHint());

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBlueReplace::Add);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmBlueReplace::Replace);
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { qDeleteAll(lstSpecCode->selectedItems()); });
    connect(btnClear, &QPushButton::clicked, lstSpecCode, &QListWidget::clear);
}

std::vector<std::string> TfrmBlueReplace::Parts() const {
    std::vector<std::string> out;
    for (int i = 0; i < lstSpecCode->count(); ++i)
        out.push_back(lstSpecCode->item(i)->text().toStdString());
    return out;
}

// When GetSpecDs returns false the list stays as it was. New entries go to the end without a check
// for duplicates, so adding the same selection twice lists it twice.
void TfrmBlueReplace::Add() {
    std::vector<std::string> pairs;
    if (!GetSpecDs(fraChip->GetSpecChip().toStdString(), pairs, GetUiServices())) return;
    for (const std::string& p : pairs) lstSpecCode->addItem(QString::fromStdString(p));
}

// The selection must hold at least BackCount numbers of the current lottery, otherwise a message
// appears and nothing changes. A larger selection is kept whole in one entry.
void TfrmBlueReplace::Replace() {
    const QString text = fraChip->GetSpecChip();
    if (TAChipFunc::GetCodeCount(text.toStdString()) < App().CurLotInfo.BackCount) {
        GetUiServices().ShowMsg(kMsgBackCountLow);
        return;
    }
    // In extended selection the current item can be unselected, for example after a Ctrl-click
    // releases it, so both conditions are tested. With several entries selected, only the current
    // one is overwritten.
    if (QListWidgetItem* item = lstSpecCode->currentItem(); item && item->isSelected())
        item->setText(text);
}

} // namespace numsieve::gui
