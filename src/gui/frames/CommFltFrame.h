#pragma once
// The common filter frame of the main window: sixteen statistic items of a bet, each with an
// allowed range, an optional back-zone flag and an optional place in the item tolerance group.
#include "workflow/CommFltPanel.h"

#include <QFrame>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace numsieve::gui {

struct TCommFltRow {
    QCheckBox* chkComm = nullptr;
    QLabel* lblCommFlt = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QCheckBox* chkCanErr = nullptr;
    QCheckBox* chkIncBlue = nullptr;
};

class TfrmCommFlt : public QFrame {
    Q_OBJECT
public:
    explicit TfrmCommFlt(QWidget* parent = nullptr);
    // Finds the rows' controls and fills the range lists of the two sum items.
    void Init();
    void Clear();
    void SetCanErrChkStatus(bool on);
    // The rows as plain state, and back into the widgets.
    TCommFltPanel GetPanel() const;
    void SetPanel(const TCommFltPanel& panel);
    QString GetFilter() const;
    void SetFilter(const QString& text);
    QString GetCanError() const;
    void SetCanError(const QString& text);
    const QList<TCommFltRow>& Rows() const { return rows_; }

    QPushButton* btnSelectFltA;
    QPushButton* btnCanErrA;
    QPushButton* btnIncBlue;
    QPushButton* btnBatFltAide;

private:
    void RowClicked(int index);
    QList<TCommFltRow> rows_;
    bool canErr_ = false;
};

} // namespace numsieve::gui
