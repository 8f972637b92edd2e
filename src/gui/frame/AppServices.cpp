#include "gui/frame/AppServices.h"

#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "core/ShareFunc.h"
#include "core/UiServices.h"
#include "frame/ExceptReportSender.h"
#include "frame/ExceptReportSignal.h"
#include "frame/DbIni.h"
#include "frame/GenId.h"
#include "frame/ZvDb.h"
#include "frame/ZvUtils.h"
#include "frame/ZvTempFile.h"
#include "gui/frame/ExceptionDialog.h"
#include "gui/frame/IconSet.h"
#include "gui/frame/IniView.h"
#include "gui/frame/ProgressForm.h"
#include "gui/frame/QtUiServices.h"
#include "gui/frame/SplashForm.h"
#include "gui/frame/ZvDialogs.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

namespace numsieve::gui {

namespace ER = ExceptReport;

std::string CrashReportFile() {
    return ProgramFolder::Get() + "crash.rpt";
}

void ApplyProgramFont(QApplication& app) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    app.setFont(font);
}

namespace {

// Read when a report goes out, so a host set while the program runs counts.
std::string ReadApiHost() {
    try {
        TExtIniFile ini(TShareFunc::GetAbsolutePath("numsieve.ini"));
        return ini.ReadString("SYSTEM", kApiHostIdent, "");
    } catch (...) {
        return {};
    }
}

} // namespace

TAppServices::TAppServices(QApplication& app) : app_(app) {
    // Identifiers: the machine part is fixed now; a failure leaves the fallback in place.
    try {
        (void)MachinePart();
    } catch (...) {
    }
    // The temporary-file list, so it outlives every user of it.
    TZvTempFileList::Instance();

    // The error report: fatal signals, then unhandled errors.
    ER::InstallFatalSignalHandler(CrashReportFile());
    sender_ = std::make_shared<ER::TCurlReportSender>();
    TExceptionSettings settings;
    settings.ApiHost = &ReadApiHost;
    settings.UserId = [] { return UserID(); };
    settings.Sender = sender_;
    TExceptionHandler::InitializeHandler(std::move(settings));

    // The application object.
    QApplication::setApplicationName("numsieve");
    QApplication::setApplicationDisplayName("numsieve");
    ApplyProgramFont(app_);
    InstallQtServices();
    InstallProgressDialog();
    // The menu pictures.
    (void)MenuIconNames();

    // The program's date and time formats and the program store; the frame opens addresses
    // through the same checked opener as the rest of the program.
    InitZvUtils();
    SetOpenUrlHook([](const std::string& url) { TShareFunc::OpenURL(url); });
    programView_ = std::make_unique<TIniViewOf<TDBIniFile>>(ZvDB().GetSys());
    SetProgramIniView(programView_.get());
}

void TAppServices::OpenUserStore() {
    InitAppPath("numsieve");
    if (TDBIniFile* user = UserIni()) {
        userView_ = std::make_unique<TIniViewOf<TDBIniFile>>(*user);
        SetIniFile(userView_.get());
        SetUserIniView(userView_.get());
    }
}

TAppServices::~TAppServices() {
    SetProgressFactory(nullptr);
    SetUiServices(nullptr);
    TShareFunc::SetUrlOpener(nullptr);
    SetIniFile(nullptr);
    SetUserIniView(nullptr);
    SetProgramIniView(nullptr);
    userView_.reset();
    programView_.reset();
    SetOpenUrlHook(nullptr);
    FinalizeZvUtils();
    TExceptionHandler::UnInitializeHandler();
    ER::RemoveFatalSignalHandler();
    // Last: the registered temporary files and the private folder.
    RemovePrivateTempDir();
}

void TAppServices::ShowSplash() {
    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
}

void TAppServices::ShowPendingCrashReport() {
    if (auto error = ER::TakePendingCrashReport(CrashReportFile()))
        QTimer::singleShot(0, &app_, [e = *error] { TExceptionHandler::HandleError(e); });
}

} // namespace numsieve::gui
