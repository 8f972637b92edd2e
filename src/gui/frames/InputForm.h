#pragma once
// The text-input dialog of the layout frames and the main window: a prompt and one edit that
// takes digits, "+" and blanks (",", "-" and "_" become blanks).
#include "gui/frame/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

namespace numsieve::gui {

class TfrmInput : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget* parent = nullptr);
    void SetLableCaption(const QString& text);
    void SetChip(const QString& text);
    QString GetChip() const;
    // On: Enter inserts a blank and confirms after a blank; off: Enter confirms at once.
    void SetWorkMode(bool enterMode) { enterMode_ = enterMode; }
    bool Cancelled() const { return cancelled_; }

    QLabel* lblInfo;
    QLineEdit* edtVal;
    QPushButton* btnOK;
    QPushButton* btnClose;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    bool cancelled_ = true;
    bool enterMode_ = true;
};

// The text a key adds to the edit: a blank for " ", ",", "-", "_"; the key itself for digits
// and "+"; nothing for anything else.
QString InputKeyText(const QString& key);

} // namespace numsieve::gui
