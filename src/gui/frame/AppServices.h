#pragma once
#include "gui/frame/IniView.h"
// The process-wide services of the program, brought up in a fixed order before any window and
// taken down in the reverse order after the main window has gone.
#include <memory>
#include <string>

class QApplication;

namespace numsieve::ExceptReport {
class IReportSender;
}

namespace numsieve::gui {

// The settings keys of the error report (section "SYSTEM").
inline constexpr const char* kApiHostIdent = "ApiHost";

// The file a fatal signal leaves for the next start.
std::string CrashReportFile();

// The program font: it renders Chinese.
void ApplyProgramFont(QApplication& app);

class TAppServices {
public:
    // Runs the start order: identifiers, temporary files, the error report (handlers and a
    // report left by a fatal signal), the program font, prompts, the progress dialog and the
    // icon set. `app` must outlive this object.
    explicit TAppServices(QApplication& app);
    // Reverse order; deletes the registered temporary files last.
    ~TAppServices();
    TAppServices(const TAppServices&) = delete;
    TAppServices& operator=(const TAppServices&) = delete;

    // Shows the splash window (it closes itself) and paints it at once.
    void ShowSplash();
    // A report left by a fatal signal in the last run is shown once the event loop runs.
    void ShowPendingCrashReport();
    // The main window's first start-up step: the data folder and the user store, whose INI
    // view the open dialogs remember their folders in. Raises EFileError when it cannot open.
    void OpenUserStore();

private:
    QApplication& app_;
    std::shared_ptr<ExceptReport::IReportSender> sender_;
    std::unique_ptr<IIniView> programView_;
    std::unique_ptr<IIniView> userView_;
};

} // namespace numsieve::gui
