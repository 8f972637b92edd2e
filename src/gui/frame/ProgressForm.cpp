/*
 * Shows the progress of a pass that occupies the GUI thread. SetPosition drives it: position 0
 * shows the dialog and clears the cancel flag, the maximum ends the pass, and positions between
 * them let waiting events run from time to time so that the cancel button reacts. Cancelling sets
 * the shared flag and closes the window; it does not interrupt the pass itself.
 */
#include "gui/frame/ProgressForm.h"

#include "core/ShareFunc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace numsieve::gui {
namespace {

// Override cursors form a stack, so a single restore could leave another wait cursor showing; the
// loop empties the stack.
void RestoreDefaultCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

} // namespace

TfrmProgress::TfrmProgress() : QDialog(nullptr) {
    setObjectName("frmProgress");
    setWindowTitle(QStringLiteral("进度条"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(414, 97);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setFixedWidth(337);
    lblInfo->setCursor(Qt::WaitCursor);
    QPalette pal = lblInfo->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblInfo->setPalette(pal);

    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    pb->setFixedSize(337, 20);
    pb->setCursor(Qt::WaitCursor);
    pb->setTextVisible(false);

    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from pressing the cancel button by way of the dialog's automatic default.
    btnCancel->setAutoDefault(false);

    Animate1 = new QWidget(this);
    Animate1->setObjectName("Animate1");
    Animate1->setFixedSize(337, 48);
    busyIndicator = new QProgressBar(Animate1);
    busyIndicator->setObjectName("busyIndicator");
    // An empty range makes QProgressBar show a moving busy bar instead of a share done.
    busyIndicator->setRange(0, 0);
    busyIndicator->setTextVisible(false);
    busyIndicator->setGeometry(0, 14, 337, 20);
    busyIndicator->hide();
    Animate1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(lblInfo, 0, Qt::AlignHCenter);
    layout->addWidget(pb, 0, Qt::AlignHCenter);
    layout->addWidget(Animate1, 0, Qt::AlignHCenter);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    aviFile_ = QString::fromStdString(TShareFunc::GetAbsolutePath("soft/do.avi"));
    UpdateBar();
}

void TfrmProgress::SetMax(long long max) {
    max_ = max;
    UpdateBar();
}

void TfrmProgress::SetLabel(const std::string& text) {
    lblInfo->setText(QString::fromStdString(text));
    // Painted at once, because the running pass may not return to the event loop soon.
    lblInfo->repaint();
}

void TfrmProgress::Show() {
    // Centred only when it was hidden, so a dialog the user has moved stays where it is during the
    // pass.
    if (!isVisible()) CenterOnMainWindow();
    show();
}

void TfrmProgress::Refresh() {
    repaint();
}

void TfrmProgress::SetPosition(long long position, bool autoHide) {
    position_ = position;
    UpdateBar();
    bool force = false;
    if (position == 0) {
        Show();
        repaint();
        // Cleared before the pump below, so an old cancel does not stop the new pass while a click
        // handled in that pump still counts.
        SetProgressCanceled(false);
        force = true;
    } else if (position == max_) {
        if (autoHide) {
            hide();
            RestoreDefaultCursor();
        } else {
            repaint();
        }
        // The start and the end pump whatever the time, so that the window's appearing or hiding
        // is processed.
        force = true;
    }
    // Pumping on every call would cost more than the pass; ordinary positions pump on time.
    if (force || !sincePump_.isValid() || sincePump_.elapsed() >= kPumpIntervalMs) Pump();
}

void TfrmProgress::SetWorkMode(bool busy) {
    busy_ = busy;
    if (busy) {
        pb->hide();
        btnCancel->hide();
        Animate1->show();
        // The indicator stands for the animation: without the file the area stays empty.
        busyIndicator->setVisible(QFileInfo(aviFile_).isFile());
    } else {
        busyIndicator->hide();
        Animate1->hide();
        pb->show();
        btnCancel->show();
    }
}

// Takes effect at the next SetWorkMode(true), which is where the file is looked up.
void TfrmProgress::SetProgressAviFile(const std::string& path) {
    aviFile_ = QString::fromStdString(path);
}

void TfrmProgress::reject() {
    // Esc is the cancel button, and only while the button is there.
    if (btnCancel->isVisible() && btnCancel->isEnabled()) btnCancelClick();
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Goes back to the bar and the cancel button, so that a dialog closed while busy does not
    // reopen in busy mode.
    SetWorkMode(false);
    hide();
    RestoreDefaultCursor();
    event->accept();
}

void TfrmProgress::btnCancelClick() {
    SetProgressCanceled(true);
    close();
}

// Scales both numbers by the same divisor. For a maximum of 5000000000 the scale is 5000000000 /
// 2147483647 + 1 = 3, the range ends at 1666666666, and position 2500000000 is drawn at 833333333.
// Up to INT_MAX the scale is 1.
void TfrmProgress::UpdateBar() {
    // The bar counts in int; long passes are scaled into its range.
    const long long scale = max_ > INT_MAX ? max_ / INT_MAX + 1 : 1;
    // A maximum of 0 would turn the bar into a busy indicator.
    pb->setRange(0, int(std::max(1LL, max_ / scale)));
    // The clamp keeps a position beyond the maximum at the full bar and a negative one at 0.
    pb->setValue(int(std::clamp(position_ / scale, 0LL, max_ / scale)));
}

// Timers and queued calls run in here as well as input, so other code of the program can execute
// inside SetPosition. The clock restarts after the events are done, so their own time does not
// count towards the interval.
void TfrmProgress::Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePump_.start();
}

void TfrmProgress::CenterOnMainWindow() {
    QWidget* main = nullptr;
    // There is no early exit, so the last visible main window found is used. Without one the
    // active window serves, then the primary screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && qobject_cast<QMainWindow*>(w)) main = w;
    if (!main) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this) main = active;
    }
    QRect frame = frameGeometry();
    if (main) {
        frame.moveCenter(main->frameGeometry().center());
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        frame.moveCenter(s->availableGeometry().center());
    }
    move(frame.topLeft());
}

IProgressPtr NewQtProgress() {
    auto* form = new TfrmProgress;
    // The deleter keeps the pointer of the full type, so the whole dialog is destroyed although
    // the holder only knows the IProgress base.
    return IProgressPtr(static_cast<IProgress*>(form), [form](IProgress*) { delete form; });
}

void InstallProgressDialog() {
    SetProgressFactory(&NewQtProgress);
}

} // namespace numsieve::gui
