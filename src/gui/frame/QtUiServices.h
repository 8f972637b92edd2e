#pragma once
// The prompt interface on Qt: message boxes titled "系统提示" and the file dialogs; and the
// browser opener of the running program.
#include "core/UiServices.h"

#include <QMessageBox>
#include <QString>

class QWidget;

namespace numsieve::gui {

// A message box titled "系统提示" owned by owner (the active window when none); returns the
// button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons);

// "Text (*.txt)|*.txt|All (*.*)|*.*" as Qt's "Text (*.txt);;All (*)".
QString QtFileFilter(const std::string& filter);

class TQtUiServices : public IUiServices {
public:
    void ShowMsg(const std::string& text) override;
    void ShowWarn(const std::string& text) override;
    TMsgResult ShowQuestion(const std::string& text, TMsgButtons buttons) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filter) override;
    std::string ChooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& defaultName) override;
};

// Hands http, https and local file addresses to the desktop (never through a shell).
bool OpenUrlOnDesktop(const std::string& url);

// Installs the message boxes and the browser opener for the running program.
void InstallQtServices();

} // namespace numsieve::gui
