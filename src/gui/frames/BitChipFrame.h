#pragma once
// The positional layout frame: a number list for each of the seven bet positions.
#include "gui/frames/ChipBaseFrame.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QMenu;

namespace numsieve::gui {

class TfraBitChip : public TfraChipBase {
    Q_OBJECT
public:
    explicit TfraBitChip(QWidget* parent = nullptr);
    void Init(const QString& text) override;
    bool SetChip(const QString& text) override;
    QString GetChip() const override;
    QString GetChipInfo() const override;

    QList<QLineEdit*> edtCode;
    QList<QPushButton*> btnCode;
    QList<QPushButton*> btnStat;
    QMenu* pmStat;
    int StatPosition() const { return statPos_; }

private:
    void SelectPosition(int n);
    int statPos_ = 0;
};

// The position labels "01 前区一" .. "07 后区二".
QString PositionCaption(int n);

} // namespace numsieve::gui
