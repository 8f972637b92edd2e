/*
 * Answers the engine's requests for messages, questions, file choices and opening addresses with
 * Qt dialogs and the desktop. InstallQtServices registers the service object and the URL opener;
 * after that, calls arrive with UTF-8 text, which is converted on the way in and out. The message
 * methods share ShowMessageBox, and the file choosers share QtFileFilter.
 */
#include "gui/frame/QtUiServices.h"

#include "core/ShareFunc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

namespace numsieve::gui {

namespace {
QString Q(const std::string& s) {
    // Passing the size keeps text after an embedded zero byte.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(icon, QStringLiteral("系统提示"), text, buttons, owner);
    box.setObjectName("msgBox");
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Turns "description|patterns" pairs into Qt's form: "Text (*.txt)|*.txt;*.csv|All|*.*" becomes
// "Text (*.txt *.csv);;All (*)". A last part without a partner is dropped.
QString QtFileFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed().replace(';', ' ').replace("*.*", "*");
        // The description often shows the patterns already; Qt reads them from the last
        // parentheses.
        const qsizetype open = desc.lastIndexOf('(');
        // Cuts only a group that ends the description; parentheses in the middle of it stay.
        if (open >= 0 && desc.endsWith(')')) desc = desc.left(open).trimmed();
        out << desc + " (" + patterns + ")";
    }
    // A text without any "|" yields no pair and is passed on as it is, taken to be in Qt's form
    // already.
    if (out.isEmpty() && !filter.empty()) out << Q(filter);
    return out.join(";;");
}

void TQtUiServices::ShowMsg(const std::string& text) {
    ShowMessageBox(nullptr, QMessageBox::Information, Q(text), QMessageBox::Ok);
}

void TQtUiServices::ShowWarn(const std::string& text) {
    ShowMessageBox(nullptr, QMessageBox::Warning, Q(text), QMessageBox::Ok);
}

// Maps the engine's button set to Qt's and the pressed button back to the engine's result.
TMsgResult TQtUiServices::ShowQuestion(const std::string& text, TMsgButtons buttons) {
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case TMsgButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case TMsgButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case TMsgButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    switch (ShowMessageBox(nullptr, QMessageBox::Question, Q(text), set)) {
    case QMessageBox::Yes:
        return TMsgResult::Yes;
    case QMessageBox::Ok:
        return TMsgResult::Ok;
    case QMessageBox::No:
        return TMsgResult::No;
    default:
        // Closing the box answers as its escape button does.
        return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
    }
}

std::string TQtUiServices::ChooseOpenFile(const std::string& title, const std::string& filter) {
    // Qt returns an empty string when the user cancels, and so does this method.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title), QString(),
                                        QtFileFilter(filter))
        .toStdString();
}

std::string TQtUiServices::ChooseSaveFile(const std::string& title, const std::string& filter,
                                          const std::string& defaultName) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title), Q(defaultName),
                                        QtFileFilter(filter))
        .toStdString();
}

bool OpenUrlOnDesktop(const std::string& url) {
    const QUrl u(Q(url));
    const QString scheme = u.scheme().toLower();
    // Only these three schemes reach the desktop; a text without a scheme is refused too, and
    // false tells the caller that nothing was opened.
    if (!u.isValid() || (scheme != "http" && scheme != "https" && scheme != "file")) return false;
    return QDesktopServices::openUrl(u);
}

void InstallQtServices() {
    // Static, so the pointer handed over stays valid after this function returns, and a repeated
    // call registers the same object.
    static TQtUiServices ui;
    SetUiServices(&ui);
    TShareFunc::SetUrlOpener(&OpenUrlOnDesktop);
}

} // namespace numsieve::gui
