#pragma once
// The feature-pattern frame: a feature type and one pattern box per bet position.
#include "gui/frames/ChipBaseFrame.h"

#include <QList>

class QComboBox;

namespace numsieve::gui {

class TfraChipEigen : public TfraChipBase {
    Q_OBJECT
public:
    explicit TfraChipEigen(QWidget* parent = nullptr);
    void Init(const QString& text) override { TfraChipBase::Init(text); }
    bool SetChip(const QString&) override { return true; }
    QString GetChip() const override { return GetChipEigen(); }
    void SetComboxStrs(const QStringList& items);
    QString GetChipEigen() const;
    void SetChipEigen(const QString& pattern);

    QComboBox* cbxType;
    QList<QComboBox*> cbxChip;
};

} // namespace numsieve::gui
