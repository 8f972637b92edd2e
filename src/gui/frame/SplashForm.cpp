/*
 * Builds a borderless window that needs nothing but its constructor: the picture comes from a file
 * on disk or else from the program's store, the window is centred, and a single-shot timer is
 * started. The timer closes the window, and closing also deletes it.
 */
#include "gui/frame/SplashForm.h"

#include "core/ShareFunc.h"
#include "gui/frame/IniView.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace numsieve::gui {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // The window frees itself on close, so it must be created with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(510, 262);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);

    QPixmap picture;
    const QString file = QString::fromStdString(TShareFunc::GetAbsolutePath("soft/splash.jpg"));
    if (QFileInfo(file).isFile() && picture.load(file))
        hasPicture_ = true;
    else
        hasPicture_ = ReadPicture(ProgramIniView(), "image", "splash.jpg", picture);
    if (hasPicture_) Image1->setPixmap(picture);

    // Without a primary screen the window keeps its default place.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1->start();
}

} // namespace numsieve::gui
