#include "core/Errors.h"
#include "core/ProgramFolder.h"
#include "core/ShareFunc.h"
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
    try {
        services.OpenUserStore();
    } catch (const numsieve::EEngineError& e) {
        // The program still runs; dialogs just remember nothing this time.
        numsieve::TShareFunc::ShowWarn(e.what());
    }
    return numsieve::gui::RunPlaceholderMainWindow();
}
