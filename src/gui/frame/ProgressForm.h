#pragma once
// The progress dialog behind IProgress: a bar, a text line and a cancel button, or a busy
// indicator when the length of the work is open. Shown application-modal without a nested
// event loop, so while a pass runs nothing else of the program takes input.
#include "frame/Progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace numsieve::gui {

class TfrmProgress : public QDialog, public IProgress {
    Q_OBJECT
public:
    TfrmProgress();

    void SetMax(long long max) override;
    long long GetMax() const override { return max_; }
    void SetLabel(const std::string& text) override;
    void Show() override;
    void Refresh() override;
    void SetPosition(long long position, bool autoHide = false) override;
    long long GetPosition() const override { return position_; }
    void SetWorkMode(bool busy) override;
    void SetProgressAviFile(const std::string& path) override;

    bool Busy() const { return busy_; }

    QLabel* lblInfo;
    QProgressBar* pb;
    QPushButton* btnCancel;
    // The area of the animation: holds the busy indicator while the animation file exists.
    QWidget* Animate1;
    QProgressBar* busyIndicator;

    // The shortest time between two event pumps of ordinary positions.
    static constexpr int kPumpIntervalMs = 30;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void btnCancelClick();
    void UpdateBar();
    void Pump();
    void CenterOnMainWindow();

    long long max_ = 100;
    long long position_ = 0;
    bool busy_ = false;
    QString aviFile_;
    QElapsedTimer sincePump_;
};

// A new dialog as IProgress; the dialog is deleted with the last reference.
IProgressPtr NewQtProgress();
// Makes NewfrmProgress create this dialog.
void InstallProgressDialog();

} // namespace numsieve::gui
