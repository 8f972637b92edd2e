/*
 * Shows modal message boxes with the program's own button texts instead of Qt's standard buttons.
 * NewBox does the shared setup on the heap; each caller adds its buttons, runs the box and deletes
 * it.
 */
#include "gui/frame/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace numsieve::gui {
namespace {

QMessageBox* NewBox(const QString& message, const QString& title, QWidget* owner) {
    // Without an owner the active window takes its place, which may itself be null.
    auto* box = new QMessageBox(owner ? owner : QApplication::activeWindow());
    box->setObjectName("taskBox");
    box->setWindowTitle(title.isEmpty() ? QStringLiteral("提示信息") : title);
    box->setText(message);
    box->setMinimumWidth(200);
    return box;
}

} // namespace

bool ShowQuestion(const QString& message, const QString& title, QWidget* owner) {
    QMessageBox* box = NewBox(message, title, owner);
    box->setIcon(QMessageBox::Question);
    QPushButton* yes = box->addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("否"), QMessageBox::NoRole);
    yes->setObjectName("btnYes");
    no->setObjectName("btnNo");
    // Esc or closing the box counts as "否", so the function then returns false.
    box->setEscapeButton(no);
    box->exec();
    // Compared before the delete, because the box owns its buttons and its record of the click.
    const bool result = box->clickedButton() == yes;
    delete box;
    return result;
}

void ShowBox(const QString& message, const QString& title, QWidget* owner) {
    QMessageBox* box = NewBox(message, title, owner);
    box->setIcon(QMessageBox::Information);
    QPushButton* close = box->addButton(QStringLiteral("关闭"), QMessageBox::AcceptRole);
    close->setObjectName("btnClose");
    box->setEscapeButton(close);
    box->exec();
    delete box;
}

} // namespace numsieve::gui
