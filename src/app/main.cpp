#include "core/Errors.h"
#include "core/ProgramFolder.h"
#include "core/ShareFunc.h"
#include "gui/frame/AppServices.h"
#include "gui/frame/Application.h"
#include "gui/mainwin/MainForm.h"

#include <QApplication>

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
    int rc = 0;
    {
        numsieve::gui::TfrmMain frmMain;
        frmMain.show();
        rc = QApplication::exec();
    }
    return rc;
}
