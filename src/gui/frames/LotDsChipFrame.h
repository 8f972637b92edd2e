#pragma once
// Single-bet layout frames: one box per position, by number (TfraLotDsChip) or by tens digit
// and tail digit (TfraLotDsChip2).
#include "gui/frames/ChipBaseFrame.h"

#include <QList>

class QComboBox;

namespace numsieve::gui {

class TfraLotDsChip : public TfraChipBase {
    Q_OBJECT
public:
    explicit TfraLotDsChip(QWidget* parent = nullptr);
    void Init(const QString& text) override { TfraChipBase::Init(text); }
    bool SetChip(const QString& text) override;
    QString GetChip() const override;

    QList<QComboBox*> cbxCode;
    QComboBox* cbxCodeAll;
};

class TfraLotDsChip2 : public TfraChipBase {
    Q_OBJECT
public:
    explicit TfraLotDsChip2(QWidget* parent = nullptr);
    void Init(const QString& text) override { TfraChipBase::Init(text); }
    bool SetChip(const QString& text) override;
    QString GetChip() const override;

    QList<QComboBox*> cbxCode;
    QList<QComboBox*> cbxCodeGw;
    QComboBox* cbxCodeAll;
    QComboBox* cbxCodeGwAll;
};

} // namespace numsieve::gui
