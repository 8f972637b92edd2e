#include "core/ProgramFolder.h"
#include "gui/frame/AppServices.h"
#include "gui/frame/Application.h"
#include "gui/mainwin/MainPlaceholder.h"

int main(int argc, char** argv) {
    numsieve::ProgramFolder::Init(argc, argv);
    numsieve::gui::TApplication app(argc, argv);
    // Built before any window, destroyed after the main window has gone.
    numsieve::gui::TAppServices services(app);
    services.ShowSplash();
    services.ShowPendingCrashReport();
    return numsieve::gui::RunPlaceholderMainWindow();
}
