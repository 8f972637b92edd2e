/*
 * Shows the bets a filter pass removed as a checkable list and lets the user put ticked ones back
 * into the current result. Entries and ticks live in model_, and the list adapter keeps only a
 * reference to it. Buttons that alter many entries change model_ and then call Changed, which
 * resets the view, recounts and sizes the grid again. A tick on one row takes the shorter path
 * through setData and OnTick, which refreshes the counts alone.
 */
#include "gui/mainwin/FltCallbackForm.h"

#include "core/AppState.h"
#include "core/AtomicFile.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/ShareFunc.h"
#include "core/TextCodec.h"
#include "core/UiServices.h"
#include "gui/frame/QtText.h"
#include "gui/frames/LotDsChipFrame.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace numsieve::gui {

// The entries as check items; texts are made only for the rows painted.
class TFltCallbackListModel : public QAbstractListModel {
public:
    TFltCallbackListModel(TFltCallbackModel& m, QObject* parent)
        : QAbstractListModel(parent), m_(m) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_.Count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The count can shrink before the view is reset, as when ticked entries are deleted, so an
        // index beyond the present count gets an empty value instead of reaching the model.
        if (!index.isValid() || index.row() >= m_.Count()) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(m_.Text(index.row()));
        if (role == Qt::CheckStateRole) return m_.Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid()) return false;
        // Only a full check counts as a tick; a partial state would be stored as unticked.
        m_.SetTicked(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (OnTick) OnTick();
        return true;
    }
    // Makes the view drop its indexes and selection and ask for the row count again. Needed after
    // bulk changes, which bypass setData and so send no dataChanged.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    std::function<void()> OnTick;

private:
    TFltCallbackModel& m_;
};

TfrmFltCallback::TfrmFltCallback(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmFltCallback");
    setWindowTitle(U("过滤回收"));
    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* label1 = new QLabel(U("下面的注在本次过滤中被滤除（总计"), this);
    label1->setObjectName("Label1");
    lblTotal = new QLabel("0", this);
    lblTotal->setObjectName("lblTotal");
    lblSelect = new QLabel("0", this);
    lblSelect->setObjectName("lblSelect");
    head->addWidget(label1);
    head->addWidget(lblTotal);
    head->addWidget(new QLabel(U("注， 你选择了"), this));
    head->addWidget(lblSelect);
    head->addWidget(new QLabel(U("注）"), this));
    head->addStretch();
    root->addLayout(head);

    lstFilterTZ = new QListView(this);
    lstFilterTZ->setObjectName("lstFilterTZ");
    lstFilterTZ->setFlow(QListView::TopToBottom);
    lstFilterTZ->setWrapping(true);
    lstFilterTZ->setUniformItemSizes(true);
    lstFilterTZ->setResizeMode(QListView::Adjust);
    list_ = new TFltCallbackListModel(model_, this);
    // Ticks made in the view and through SetTicked both end in setData, so this one hook keeps the
    // selected count right for either.
    list_->OnTick = [this] { UpdateCounts(); };
    lstFilterTZ->setModel(list_);
    root->addWidget(lstFilterTZ, 1);

    auto* team = new QWidget(this);
    team->setObjectName("pnlTeam");
    auto* teamLay = new QHBoxLayout(team);
    auto* label2 = new QLabel(U("号码选择："), team);
    label2->setObjectName("Label2");
    fraChip = new TfraLotDsChip(team);
    fraChip->setObjectName("fraChip");
    teamLay->addWidget(label2);
    teamLay->addWidget(fraChip, 1);
    root->addWidget(team);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption, int tag = 0) {
        auto* b = new QPushButton(U(caption), this);
        b->setObjectName(name);
        // In a dialog a push button is an auto default, so without this the Enter key could press
        // one of them.
        b->setAutoDefault(false);
        // The tag is read back by the handler shared by btnAllSel (1, tick) and btnAllClear (0,
        // untick).
        b->setProperty("tag", tag);
        buttons->addWidget(b);
        return b;
    };
    btnCallback = button("btnCallback", "回 收");
    btnSort = button("btnSort", "排 序");
    btnDelete = button("btnDelete", "删 除");
    btnSave = button("btnSave", "保 存");
    btnAllSel = button("btnAllSel", "全选", 1);
    btnAllClear = button("btnAllClear", "全清", 0);
    btnQuerySelect = button("btnQuerySelect", "查询选择");
    btnClearSelect = button("btnClearSelect", "清除选择");
    btnClose = button("btnClose", "关 闭");
    root->addLayout(buttons);
    resize(760, 480);

    // A clicked row is copied to the number frame, where it can be used as it stands or edited as
    // the pattern for btnQuerySelect.
    connect(lstFilterTZ, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) SetChip(QString::fromStdString(model_.Text(i.row())));
    });
    connect(btnCallback, &QPushButton::clicked, this, &TfrmFltCallback::Callback);
    connect(btnSort, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        model_.SortByText();
        Changed();
        QApplication::restoreOverrideCursor();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        model_.DeleteTicked();
        Changed();
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        QString file;
        const QString dir = QString::fromStdString(TShareFunc::GetAbsolutePath(App().UserFileDir));
        if (!ChooseSaveFile(U("文本文件(*.txt)|*.txt"), dir, file, "txt", U("过滤结果"))) return;
        // A failed write ends in a warning; the list and its ticks stay as they were, so saving
        // can be tried again.
        try {
            AtomicFile::Write(file.toStdString(), TextCodec::ToDisk(model_.AllText()));
        } catch (const EEngineError& e) {
            GetUiServices().ShowWarn(e.what());
        }
    });
    for (QPushButton* b : {btnAllSel, btnAllClear})
        connect(b, &QPushButton::clicked, this, [this, b] {
            model_.SetAll(b->property("tag").toInt() == 1);
            Changed();
        });
    connect(btnClearSelect, &QPushButton::clicked, this, [this] {
        model_.SetAll(false);
        Changed();
    });
    connect(btnQuerySelect, &QPushButton::clicked, this, [this] {
        model_.QuerySelect(GetChip().toStdString());
        Changed();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the widgets are built, because Changed writes both labels and sizes the list
    // view.
    RefreshData();
    fraChip->Init(QString::fromStdString(App().CurIssue));
}

TfrmFltCallback::~TfrmFltCallback() = default;

// Loads the entries from the file named by App().FltTZFile. If that fails, the model is refreshed
// again with an empty name and the user is warned; the view and counts are then renewed on either
// path.
void TfrmFltCallback::RefreshData() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        model_.RefreshData(App().FltTZFile);
    } catch (const EEngineError& e) {
        model_.RefreshData(std::string());
        GetUiServices().ShowWarn(e.what());
    }
    QApplication::restoreOverrideCursor();
    Changed();
}

QString TfrmFltCallback::GetChip() const {
    return fraChip->GetChip();
}
void TfrmFltCallback::SetChip(const QString& text) {
    fraChip->SetChip(text);
}

void TfrmFltCallback::SetTicked(int i, bool on) {
    // An i outside the list yields an invalid index, which setData refuses, so nothing changes.
    list_->setData(list_->index(i), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TfrmFltCallback::UpdateCounts() {
    lblTotal->setText(QString::number(model_.Count()));
    lblSelect->setText(QString::number(model_.SelectedCount()));
}

// Must follow any change to model_ that did not go through setData. The resize handler is called
// by hand because the cell width depends on the first entry, and new entries alone cause no resize
// event.
void TfrmFltCallback::Changed() {
    list_->Reset();
    UpdateCounts();
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

void TfrmFltCallback::resizeEvent(QResizeEvent* event) {
    TfrmFileBase::resizeEvent(event);
    // Columns as wide as ten pixels a character of the first entry.
    const int w =
        model_.Count() ? 10 * static_cast<int>(QString::fromStdString(model_.Text(0)).size()) : 80;
    // A first entry of 20 characters gives 200 + 24 = 224 pixels a cell, an empty list 80 + 24 =
    // 104. Only the first entry is measured, so the width suits lists whose entries are about
    // equally long.
    lstFilterTZ->setGridSize(QSize(w + 24, lstFilterTZ->fontMetrics().height() + 4));
}

void TfrmFltCallback::Callback() {
    if (!QFileInfo::exists(QString::fromStdString(App().CurTZFile)) || !App().CurChipStream) return;
    std::string msg;
    int n = 0;
    try {
        // If this throws, n keeps its 0: the main window is not told of a change, and the error
        // text takes the place of the model's message.
        n = model_.Callback(*App().CurChipStream, msg);
    } catch (const EEngineError& e) {
        msg = e.what();
    }
    Changed();
    // The owner is notified before the message opens, so its result view can already be up to date
    // while the user reads it.
    if (n >= 1 && OnCallback) OnCallback();
    GetUiServices().ShowMsg(msg);
}

} // namespace numsieve::gui
