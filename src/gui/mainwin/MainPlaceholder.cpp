/*
 * Needs an existing QApplication: it runs the lottery initialisation, shows a window titled with
 * the current game's name and blocks until the event loop ends.
 */
#include "gui/mainwin/MainPlaceholder.h"

#include "core/AppState.h"
#include "core/LotteryInit.h"

#include <QApplication>
#include <QMainWindow>
#include <QString>

namespace numsieve::gui {

int RunPlaceholderMainWindow() {
    TLotteryInit::InitBeforeRun();
    QMainWindow w;
    w.setObjectName("frmMain");
    w.setWindowTitle(QString::fromUtf8(App().CurLotInfo.Name.c_str()) + " - numsieve");
    w.resize(1024, 700);
    w.show();
    return QApplication::exec();
}

} // namespace numsieve::gui
