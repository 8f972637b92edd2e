#pragma once
// The bet edit dialogs: a compound layout frame with OK and Cancel. TfrmChipEdit edits one
// result bet and shows its information; TfrmCoolImmit picks the cold numbers of the
// cold-injection mode.
#include "gui/frame/FileBaseForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace numsieve::gui {

class TfraLotFsChip;

class TfrmChipEditBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmChipEditBase(QWidget* parent = nullptr);
    virtual bool ValidateChip();
    virtual void SetChip(const QString& text);
    QString GetChip() const;
    void EnableChip(const QString& text, bool enable);
    bool Cancelled() const { return cancelled_; }
    void SetCompleteChip(bool on) { complete_ = on; }

    QGroupBox* grpChip;
    TfraLotFsChip* fraChip;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* btnHelp;

protected:
    // The row the descendants add their own controls to, above the buttons.
    QWidget* extra_;

private:
    bool complete_ = false;
    bool cancelled_ = true;
};

class TfrmChipEdit : public TfrmChipEditBase {
    Q_OBJECT
public:
    explicit TfrmChipEdit(QWidget* parent = nullptr);
    void SetChip(const QString& text) override;
    QLabel* lblInfo;
};

class TfrmCoolImmit : public TfrmChipEditBase {
    Q_OBJECT
public:
    explicit TfrmCoolImmit(QWidget* parent = nullptr);
    QString GetFilter() const;
    void SetFilter(const QString& text);

    QComboBox* cbxMin;
    QComboBox* cbxMax;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
};

// Selects in box the item equal to text (no selection when the list lacks it).
void SelectItem(QComboBox* box, const QString& text);
// "min-max" of a setting's range part: min before the first "-", max the next 10 characters.
void SelectRange(QComboBox* min, QComboBox* max, const QString& range);

} // namespace numsieve::gui
