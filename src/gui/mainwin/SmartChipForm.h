#pragma once
// The smart-selection dialogs of the compound layout frame: back numbers (TfrmSmartBlueChip)
// and front numbers (TfrmSmartRedChip) proposed from the draw history.
#include "gui/frame/BaseForm.h"

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace numsieve::gui {

// Where the proposals come from: the draw history's selection rules (tests may replace them).
struct TSmartChipSource {
    // (issue, draws, numbers, index, weights)
    std::function<std::string(const std::string&, int, int, int, const std::string&)>
        GoldenHotCodeB;
    std::function<std::string(const std::string&, int, int, int, const std::string&)>
        GoldenHotCodeR;
    // (issue, draws, index)
    std::function<std::string(const std::string&, int, int)> CommChipB;
    // (issue, with the back zone)
    std::function<std::string(const std::string&, int)> ScrewChipR;
    bool Ready() const { return GoldenHotCodeB && GoldenHotCodeR && CommChipB && ScrewChipR; }
};
TSmartChipSource& SmartChipSource();

class TfrmSmartBlueChip : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSmartBlueChip(QWidget* parent = nullptr);
    virtual QString GetSmartChip() const;

    QLabel* lblNote;
    QGroupBox* grpType;
    QRadioButton* rdbChipType1;
    QRadioButton* rdbChipType2;
    QRadioButton* rdbChipType3 = nullptr;
    QGroupBox* grpConfig;
    QComboBox* cbxIssueCount;
    QSlider* tkbChip1;
    QPushButton* btnChipHis1;
    QPushButton* btnOK;
    QPushButton* btnClose;

protected:
    void BindTypes();
    int IssueCount() const;
};

class TfrmSmartRedChip : public TfrmSmartBlueChip {
    Q_OBJECT
public:
    explicit TfrmSmartRedChip(QWidget* parent = nullptr);
    QString GetSmartChip() const override;
};

} // namespace numsieve::gui
