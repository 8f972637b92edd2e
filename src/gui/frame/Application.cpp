/*
 * Catches whatever an event handler throws, so that exception does not unwind through Qt's event
 * loop.
 */
#include "gui/frame/Application.h"

#include "gui/frame/ExceptionDialog.h"

namespace numsieve::gui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Must be called inside the catch block, where std::current_exception still holds the
        // error.
        TExceptionHandler::HandleCurrentException();
        return false;
    }
}

} // namespace numsieve::gui
