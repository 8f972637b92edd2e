#pragma once
// The application object: every error that escapes an event handler goes to the error report.
#include <QApplication>

namespace numsieve::gui {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace numsieve::gui
