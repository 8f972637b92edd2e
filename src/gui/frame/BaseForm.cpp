/*
 * Gives a dialog its starting size and centres it at its first show; later shows leave it where it
 * is.
 */
#include "gui/frame/BaseForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace numsieve::gui {

TfrmBase::TfrmBase(QWidget* parent) : QDialog(parent) {
    resize(430, 284);
}

void TfrmBase::showEvent(QShowEvent* event) {
    // Runs before the centring, so a size set there is taken into account.
    FormShow();
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QString FormClassName(const QObject* form) {
    if (!form) return {};
    const QString name = QString::fromLatin1(form->metaObject()->className());
    // "a::b::TfrmMain" gives "TfrmMain"; a name without "::" is returned whole.
    const qsizetype at = name.lastIndexOf("::");
    return at < 0 ? name : name.mid(at + 2);
}

} // namespace numsieve::gui
