#pragma once
// The report dialog for every unhandled error: it tells the user, offers a restart, builds the
// technical report after it has appeared and sends it to the api host when one is set.
#include "frame/ExceptReport.h"
#include "frame/ExceptReportSender.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace numsieve::gui {

// What the dialog needs from the running program.
struct TExceptionSettings {
    // The api host ("https://host"); empty: the report is not sent. Read when sending.
    std::function<std::string()> ApiHost;
    std::function<std::string()> UserId;
    std::shared_ptr<ExceptReport::IReportSender> Sender;
    // Starts the program anew and ends this process; the default uses QProcess::startDetached
    // and ends at once.
    std::function<void(const QString& program, const QStringList& arguments)> Restart;
};

class TzvExceptionDialog : public QDialog {
    Q_OBJECT
public:
    TzvExceptionDialog(const TExceptionSettings& settings, QWidget* parent = nullptr);
    ~TzvExceptionDialog() override;

    virtual int ReportMaxColumns() const { return 78; }
    virtual char ReportNewBlockDelimiterChar() const { return '-'; }

    // Fills the message and the report head, then shows the dialog modally; the rest of the
    // report is built once it has appeared.
    void ShowException(const ExceptReport::TErrorInfo& error);
    // Fills without showing (ShowException does this first).
    void Prepare(const ExceptReport::TErrorInfo& error);
    // Appends the rest of the report and sends it.
    void CreateReport();
    QString GetReportAsText() const;
    void CopyReportToClipboard();
    void SetDetailsVisible(bool visible);
    bool ReportComplete() const { return reportComplete_; }
    // The arguments a restart passes: the program folder and this run's own arguments.
    static QStringList RestartArguments();

    QLabel* ErrorIcon;
    QPlainTextEdit* TextMemo;
    QPushButton* OkBtn;
    QPushButton* SendBtn;
    QPushButton* DetailsBtn;
    QFrame* BevelDetails;
    QPlainTextEdit* DetailsMemo;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SendBtnClick();
    void OkBtnClick();
    ExceptReport::TReportEnv Env() const;

    TExceptionSettings settings_;
    ExceptReport::TErrorInfo error_;
    std::vector<std::string> controls_;
    bool detailsVisible_ = true;
    bool reportComplete_ = false;
    int fullHeight_ = 0;
    int nonDetailsHeight_ = 0;
};

namespace TExceptionHandler {
// Installs the handling of unhandled errors: the event loop (through TApplication),
// std::terminate, errors handed over by worker threads. Does nothing when already done.
void InitializeHandler(TExceptionSettings settings);
void UnInitializeHandler();
bool Installed();
// Call inside a catch block on the GUI thread.
void HandleCurrentException();
// Shows the error in the dialog, or in a plain error box while the dialog is already up.
void HandleError(const ExceptReport::TErrorInfo& error);
// The dialog on screen, or null.
TzvExceptionDialog* CurrentDialog();
} // namespace TExceptionHandler

} // namespace numsieve::gui
