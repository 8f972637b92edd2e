/*
 * Builds sixteen rows from the item table kCommFltItems and keeps their widgets in rows_, in table
 * order. Reading and writing filter texts goes through a TCommFltPanel: GetPanel copies the
 * widgets into it, the panel formats or parses the text, and SetPanel writes it back. RowClicked
 * derives which controls of a row are usable, so it must follow each change of a row's main check
 * box made by code. Init refills some range lists and so belongs before any stored filter is
 * loaded.
 */
#include "gui/frames/CommFltFrame.h"

#include "core/AppState.h"
#include "core/LotFunc.h"
#include "workflow/CommFltPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace numsieve::gui {

namespace {

// Fills the box with every number from first to last. A preset outside that range finds no item
// and leaves the box without a selection; its text is then empty and GetPanel reads it as 0.
void Fill(QComboBox* box, int first, int last, int preset) {
    box->clear();
    for (int v = first; v <= last; ++v) box->addItem(QString::number(v));
    box->setCurrentIndex(box->findText(QString::number(preset)));
}

} // namespace

TfrmCommFlt::TfrmCommFlt(QWidget* parent) : QFrame(parent) {
    setObjectName("frmCommFlt");
    setToolTip(QString::fromUtf8("常用过滤"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    auto head = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        // Clicking a head button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
        return b;
    };
    btnSelectFltA = head("btnSelectFltA", "选择");
    btnCanErrA = head("btnCanErrA", "容错");
    btnIncBlue = head("btnIncBlue", "后区");
    grid->addWidget(btnSelectFltA, 0, 0, 1, 2, Qt::AlignLeft);
    auto* range = new QLabel(QString::fromUtf8("最小值 ~ 最大值"), this);
    range->setAlignment(Qt::AlignCenter);
    grid->addWidget(range, 0, 2, 1, 3);
    grid->addWidget(btnCanErrA, 0, 5);
    grid->addWidget(btnIncBlue, 0, 6);
    // Grid row 0 holds the head buttons, so item n sits in grid row n and in rows_[n - 1].
    for (int n = 1; n <= 16; ++n) {
        const TCommFltItemDef& it = kCommFltItems[n - 1];
        const QString name = QString::fromUtf8(it.Name);
        const QString num = QString::number(n);
        TCommFltRow row;
        row.chkComm = new QCheckBox(this);
        row.chkComm->setObjectName("chkComm" + num);
        row.chkComm->setToolTip(name);
        row.lblCommFlt = new QLabel(name, this);
        row.lblCommFlt->setObjectName("lblCommFlt" + num);
        row.lblCommFlt->setCursor(Qt::PointingHandCursor);
        row.cbxMin = new QComboBox(this);
        row.cbxMin->setObjectName("cbxMin" + num);
        row.cbxMax = new QComboBox(this);
        row.cbxMax->setObjectName("cbxMax" + num);
        Fill(row.cbxMin, it.MinFirst, it.MinLast, it.MinDefault);
        Fill(row.cbxMax, it.MaxFirst, it.MaxLast, it.MaxDefault);
        row.chkCanErr = new QCheckBox(this);
        row.chkCanErr->setObjectName("chkCanErr" + num);
        row.chkIncBlue = new QCheckBox(this);
        row.chkIncBlue->setObjectName("chkIncBlue" + num);
        // Tag 1 marks an item without a back-zone option: RowClicked keeps its box disabled and
        // the head button never ticks it.
        row.chkIncBlue->setProperty("tag", it.Back ? 0 : 1);
        for (QWidget* w : {static_cast<QWidget*>(row.chkComm), static_cast<QWidget*>(row.cbxMin),
                           static_cast<QWidget*>(row.cbxMax), static_cast<QWidget*>(row.chkCanErr),
                           static_cast<QWidget*>(row.chkIncBlue)})
            w->setProperty("helpContext", 412);
        grid->addWidget(row.chkComm, n, 0);
        grid->addWidget(row.lblCommFlt, n, 1);
        grid->addWidget(row.cbxMin, n, 2);
        grid->addWidget(new QLabel("~", this), n, 3);
        grid->addWidget(row.cbxMax, n, 4);
        grid->addWidget(row.chkCanErr, n, 5, Qt::AlignCenter);
        grid->addWidget(row.chkIncBlue, n, 6, Qt::AlignCenter);
        const int index = n - 1;
        // clicked is sent for the user's clicks but not for setChecked, so loading a filter does
        // not mark the project as modified.
        connect(row.chkComm, &QCheckBox::clicked, this, [this, index] {
            RowClicked(index);
            App().ProjModified = true;
        });
        // activated likewise reports only a choice by the user, not setCurrentIndex.
        for (QComboBox* b : {row.cbxMin, row.cbxMax})
            connect(b, &QComboBox::activated, this, [] { App().ProjModified = true; });
        rows_.append(row);
    }
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    btnBatFltAide = new QPushButton(QString::fromUtf8("↓批量过滤助手"), this);
    btnBatFltAide->setObjectName("btnBatFltAide");
    // The batch-filter setting window is not part of this program yet.
    btnBatFltAide->setEnabled(false);
    root->addWidget(btnBatFltAide, 0, Qt::AlignRight);
    root->addStretch();

    connect(btnSelectFltA, &QPushButton::clicked, this, [this] {
        // The first row decides for all: if it is ticked, every row is cleared, otherwise every
        // row is ticked, so mixed rows become equal.
        const bool on = !rows_[0].chkComm->isChecked();
        for (int i = 0; i < rows_.size(); ++i) {
            rows_[i].chkComm->setChecked(on);
            // setChecked does not send clicked, so the row's controls are updated by hand.
            RowClicked(i);
        }
        App().ProjModified = true;
    });
    connect(btnCanErrA, &QPushButton::clicked, this, [this] {
        const bool on = !rows_[0].chkCanErr->isChecked();
        // Disabled boxes are set as well, and their ticks show their effect once the row is
        // enabled.
        for (const TCommFltRow& r : rows_) r.chkCanErr->setChecked(on);
    });
    connect(btnIncBlue, &QPushButton::clicked, this, [this] {
        // If the first row's box is ticked, all are cleared; otherwise just the rows with tag 0
        // are ticked.
        const bool clear = rows_[0].chkIncBlue->isChecked();
        for (const TCommFltRow& r : rows_)
            r.chkIncBlue->setChecked(!clear && r.chkIncBlue->property("tag").toInt() == 0);
    });
    // Brings all rows into their starting state; with canErr_ false, every tolerance box starts
    // disabled.
    for (int i = 0; i < rows_.size(); ++i) RowClicked(i);
}

// Rows without a range item, or whose bounds can't be obtained, keep the lists from the
// constructor. The others get both lists anew and fall back to the default selection, so a range
// chosen before is lost.
void TfrmCommFlt::Init() {
    for (int n = 1; n <= 16; ++n) {
        const TCommFltItemDef& it = kCommFltItems[n - 1];
        if (!it.RangeItem) continue;
        int lo = 0, hi = 0;
        if (!TLotFunc::GetFltValBound(it.RangeItem, true, lo, hi)) continue;
        Fill(rows_[n - 1].cbxMin, lo, hi, it.MinDefault);
        Fill(rows_[n - 1].cbxMax, lo, hi, it.MaxDefault);
    }
}

// Only the main ticks are removed. Ranges and the other two ticks stay and come back into use when
// the row is ticked again.
void TfrmCommFlt::Clear() {
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].chkComm->setChecked(false);
        RowClicked(i);
    }
}

void TfrmCommFlt::SetCanErrChkStatus(bool on) {
    // Switches the tolerance boxes on or off for ticked rows without changing their ticks.
    canErr_ = on;
    for (int i = 0; i < rows_.size(); ++i) RowClicked(i);
}

namespace {

// The list is filled in rising order, so its first and last items are its bounds; an empty list
// gives 0.
int First(const QComboBox* box) {
    return box->count() ? box->itemText(0).toInt() : 0;
}
int Last(const QComboBox* box) {
    return box->count() ? box->itemText(box->count() - 1).toInt() : 0;
}
// A value missing from the list clears the selection instead of choosing the nearest one.
void Select(QComboBox* box, int value) {
    box->setCurrentIndex(box->findText(QString::number(value)));
}

} // namespace

// Ticks are read even from disabled boxes, so the panel also carries settings that are not in use
// at the moment. The list bounds go along with the selected values.
TCommFltPanel TfrmCommFlt::GetPanel() const {
    TCommFltPanel p;
    p.CanErrSwitch = canErr_;
    for (int i = 0; i < rows_.size() && i < kCommFltRows; ++i) {
        const TCommFltRow& r = rows_[i];
        TCommFltRowState& s = p.Rows[i];
        s.Checked = r.chkComm->isChecked();
        s.Min = r.cbxMin->currentText().toInt();
        s.Max = r.cbxMax->currentText().toInt();
        s.CanErr = r.chkCanErr->isChecked();
        s.IncBlue = r.chkIncBlue->isChecked();
        s.MinFirst = First(r.cbxMin);
        s.MinLast = Last(r.cbxMin);
        s.MaxFirst = First(r.cbxMax);
        s.MaxLast = Last(r.cbxMax);
    }
    return p;
}

// CanErrSwitch and the list bounds in p are not applied: the switch changes only through
// SetCanErrChkStatus and the lists only through Init.
void TfrmCommFlt::SetPanel(const TCommFltPanel& p) {
    for (int i = 0; i < rows_.size() && i < kCommFltRows; ++i) {
        const TCommFltRow& r = rows_[i];
        const TCommFltRowState& s = p.Rows[i];
        r.chkComm->setChecked(s.Checked);
        Select(r.cbxMin, s.Min);
        Select(r.cbxMax, s.Max);
        r.chkCanErr->setChecked(s.CanErr);
        r.chkIncBlue->setChecked(s.IncBlue);
        RowClicked(i);
    }
}

QString TfrmCommFlt::GetFilter() const {
    return QString::fromStdString(GetPanel().GetFilter());
}

void TfrmCommFlt::SetFilter(const QString& text) {
    // Starting from the present state keeps whatever the parser leaves alone, and gives it the
    // current list bounds.
    TCommFltPanel p = GetPanel();
    p.SetFilter(text.toStdString());
    SetPanel(p);
}

QString TfrmCommFlt::GetCanError() const {
    return QString::fromStdString(GetPanel().GetCanError());
}

void TfrmCommFlt::SetCanError(const QString& text) {
    TCommFltPanel p = GetPanel();
    p.SetCanError(text.toStdString());
    SetPanel(p);
}

// Only enables or disables, never changes a value. The tolerance box needs both the row's tick and
// the general switch; the back-zone box needs the tick and tag 0.
void TfrmCommFlt::RowClicked(int index) {
    const TCommFltRow& r = rows_[index];
    const bool on = r.chkComm->isChecked();
    r.cbxMin->setEnabled(on);
    r.cbxMax->setEnabled(on);
    r.chkCanErr->setEnabled(on && canErr_);
    r.chkIncBlue->setEnabled(on && r.chkIncBlue->property("tag").toInt() == 0);
}

} // namespace numsieve::gui
