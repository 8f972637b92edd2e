#include "core/ProgramFolder.h"
#include "gui/frame/QtUiServices.h"
#include "gui/mainwin/MainPlaceholder.h"

#include <QApplication>

int main(int argc, char** argv) {
    numsieve::ProgramFolder::Init(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("numsieve");
    numsieve::gui::InstallQtServices();
    return numsieve::gui::RunPlaceholderMainWindow();
}
