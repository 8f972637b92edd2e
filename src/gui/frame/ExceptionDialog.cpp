/*
 * Shows an error to the user, builds a report about it, sends that report and restarts the
 * program. Errors come in from event handlers, from worker threads and from std::terminate, and
 * meet in HandleError, which opens one dialog at a time on the GUI thread. The dialog first shows
 * the message and the report head, then adds the slower body from inside its own event loop and
 * starts the transfer. InitializeHandler must have run for this dialog to appear; before that, or
 * while one is already open, a plain message box takes its place.
 */
#include "gui/frame/ExceptionDialog.h"

#include "frame/ZvSysUtils.h"

#include "core/ProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace numsieve::gui {

namespace ER = ExceptReport;

namespace {

// Passes the length along, so text after an embedded zero byte is kept.
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString AppTitle() {
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

// False when there is no application object, which also keeps the second test from using a null
// pointer.
bool OnGuiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The focused control outward to its window.
std::vector<std::string> ActiveControls() {
    std::vector<std::string> out;
    // With nothing focused the list stays empty. An entry is the class name followed by the object
    // name in quotes, such as QLineEdit "edtProxyIP".
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        out.push_back(std::string(w->metaObject()->className()) + " \"" +
                      w->objectName().toStdString() + "\"");
    return out;
}

void DefaultRestart(const QString& program, const QStringList& arguments) {
    // The new process is started before this one ends, and detached so that it outlives it.
    QProcess::startDetached(program, arguments);
    KillSelf(0); // ends at once: nothing of the failed run is trusted any more
}

} // namespace

TzvExceptionDialog::TzvExceptionDialog(const TExceptionSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName("zvExceptionDialog");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("%1 - 程序异常").arg(AppTitle()));
    setMinimumWidth(200);

    ErrorIcon = new QLabel(this);
    ErrorIcon->setObjectName("ErrorIcon");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    ErrorIcon->setPixmap(style()
                             ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                             .pixmap(iconSize, iconSize));
    ErrorIcon->setAlignment(Qt::AlignTop);

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName("TextMemo");
    TextMemo->setReadOnly(true);
    TextMemo->setFrameShape(QFrame::NoFrame);
    TextMemo->setBackgroundRole(QPalette::Window);
    TextMemo->viewport()->setAutoFillBackground(false);
    TextMemo->setToolTip("Use Ctrl+C to copy the report to the clipboard");
    TextMemo->setFixedHeight(110);

    OkBtn = new QPushButton(QStringLiteral("软件\n重启"), this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    OkBtn->setMinimumSize(72, 56);
    SendBtn = new QPushButton(QStringLiteral("反馈错误"), this);
    SendBtn->setObjectName("SendBtn");
    SendBtn->setToolTip(QStringLiteral("发送错误报告"));
    // The report does not wait for this button: CreateReport calls SendBtnClick itself.
    SendBtn->hide();
    DetailsBtn = new QPushButton(QStringLiteral("&Details"), this);
    DetailsBtn->setObjectName("DetailsBtn");
    DetailsBtn->hide();
    // Stays disabled until CreateReport has put the whole report into DetailsMemo.
    DetailsBtn->setEnabled(false);

    BevelDetails = new QFrame(this);
    BevelDetails->setObjectName("BevelDetails");
    BevelDetails->setFrameShape(QFrame::HLine);
    BevelDetails->setFrameShadow(QFrame::Sunken);

    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName("DetailsMemo");
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetailsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetailsMemo->setBackgroundRole(QPalette::Window);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    DetailsMemo->setFont(mono);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(SendBtn);
    buttons->addWidget(DetailsBtn);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addSpacing(15);
    top->addWidget(ErrorIcon);
    top->addWidget(TextMemo, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(BevelDetails);
    main->addWidget(DetailsMemo, 1);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(SendBtn, &QPushButton::clicked, this, [this] { SendBtnClick(); });
    connect(DetailsBtn, &QPushButton::clicked, this,
            [this] { SetDetailsVisible(!detailsVisible_); });

    resize(529, 282);
    // Collapsing measures the layout and the current height, so it has to come after both have
    // been set up.
    SetDetailsVisible(false);
}

TzvExceptionDialog::~TzvExceptionDialog() = default;

// Collects the surroundings anew for each call, so the head and the body of a report may carry
// slightly different times. It reads error_ and controls_, which Prepare must have filled.
ER::TReportEnv TzvExceptionDialog::Env() const {
    ER::TReportEnv env;
    env.AppTitle = AppTitle().toStdString();
    env.AppFile = QCoreApplication::applicationFilePath().toStdString();
    env.Now = QDateTime::currentDateTime().toString("yyyy-MM-dd H:mm:ss").toStdString();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        env.ScreenWidth = s->geometry().width();
        env.ScreenHeight = s->geometry().height();
        env.ScreenDepth = s->depth();
    }
    env.Controls = controls_;
    env.MaxColumns = ReportMaxColumns();
    env.BlockDelimiter = ReportNewBlockDelimiterChar();
    // For a worker's error the stack of the GUI thread, which runs this code, is added as well.
    if (error_.FromWorker) env.MainStack = ER::CaptureStack();
    return env;
}

void TzvExceptionDialog::Prepare(const ER::TErrorInfo& error) {
    error_ = error;
    // A thread id of 0 counts as not given and is taken to be the main thread.
    if (error_.ThreadId == 0) error_.ThreadId = ER::MainThreadId();
    // Read before the dialog opens; afterwards the focus would be on one of its own buttons.
    controls_ = ActiveControls();
    TextMemo->setPlainText(Q(ER::UserMessage(error_)));
    DetailsMemo->setPlainText(Q(ER::ReportHead(error_, Env())));
    reportComplete_ = false;
}

void TzvExceptionDialog::ShowException(const ER::TErrorInfo& error) {
    Prepare(error);
    QApplication::beep();
    // Queued before exec(), which blocks, and run by the event loop inside it. The message is
    // therefore up before the slower report body is built.
    QTimer::singleShot(0, this, [this] { CreateReport(); });
    exec();
}

// Appends to the head that Prepare wrote, so it may run only once after each Prepare; a second run
// would add the body twice.
void TzvExceptionDialog::CreateReport() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendBtn->setEnabled(false);
    const std::string body = ER::ReportBody(error_, Env());
    DetailsMemo->setPlainText(DetailsMemo->toPlainText() + Q(body));
    DetailsMemo->moveCursor(QTextCursor::Start);
    DetailsMemo->verticalScrollBar()->setValue(0);
    SendBtn->setEnabled(true);
    OkBtn->setEnabled(true);
    DetailsBtn->setEnabled(true);
    QApplication::restoreOverrideCursor();
    reportComplete_ = true;
    // Comes last because the text to send is read back from DetailsMemo, which now holds head and
    // body.
    SendBtnClick();
}

QString TzvExceptionDialog::GetReportAsText() const {
    return Q(ER::ReportAsText(TextMemo->toPlainText().toStdString(),
                              DetailsMemo->toPlainText().toStdString()));
}

void TzvExceptionDialog::CopyReportToClipboard() {
    QGuiApplication::clipboard()->setText(GetReportAsText());
}

void TzvExceptionDialog::SetDetailsVisible(bool visible) {
    if (visible == detailsVisible_) return;
    detailsVisible_ = visible;
    if (!visible) {
        // Remembers the height for the next expansion, but at least 282: a height of 400 is kept,
        // while 200 becomes 282.
        fullHeight_ = std::max(height(), 282);
        BevelDetails->hide();
        DetailsMemo->hide();
        // Lays out again without the two hidden widgets, so that the size hint read next is that
        // of the small dialog.
        layout()->activate();
        nonDetailsHeight_ = layout()->sizeHint().height();
        setFixedHeight(nonDetailsHeight_);
    } else {
        // Collapsing fixed the height by setting minimum and maximum to one value. Both must be
        // released before the resize below, or it would have no effect.
        setMinimumHeight(0);
        const QScreen* s = screen();
        setMaximumHeight(s ? s->availableGeometry().height() : QWIDGETSIZE_MAX);
        BevelDetails->show();
        DetailsMemo->show();
        resize(width(), fullHeight_);
    }
    DetailsBtn->setText(visible ? QStringLiteral("<< &Details") : QStringLiteral("&Details >>"));
}

void TzvExceptionDialog::keyPressEvent(QKeyEvent* event) {
    // The focused child sees the key first, so a copy it handles itself does not arrive here. What
    // does arrive copies the whole report, not a selection.
    if (event->matches(QKeySequence::Copy)) {
        CopyReportToClipboard();
        QApplication::beep();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TzvExceptionDialog::SendBtnClick() {
    // Returns quietly when there is no sender, no host function or no usable address for the host,
    // so reporting is optional.
    if (!settings_.Sender || !settings_.ApiHost) return;
    const std::string host = settings_.ApiHost();
    if (ER::ReportUrl(host).empty()) return;
    // The user id is optional too and is sent as an empty string when no function supplies it.
    const std::string userId = settings_.UserId ? settings_.UserId() : std::string();
    // Read here on the GUI thread, since widgets must not be used from the transfer thread. The
    // lambda captures copies and not this, because the detached thread may outlive the dialog.
    const std::string body = DetailsMemo->toPlainText().toStdString();
    // The transfer must not hold the dialog; its outcome changes nothing.
    std::thread([sender = settings_.Sender, host, userId, body] {
        ER::SendReport(*sender, host, userId, body);
    }).detach();
}

QStringList TzvExceptionDialog::RestartArguments() {
    QString folder = QString::fromStdString(ProgramFolder::Get());
    // "/opt/app/" becomes "/opt/app", while the root folder "/" is left alone.
    if (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    // mid(1) drops the program name, so the new run gets the home folder followed by the arguments
    // of this run.
    return QStringList{"--home", folder} + QCoreApplication::arguments().mid(1);
}

void TzvExceptionDialog::OkBtnClick() {
    const auto restart = settings_.Restart ? settings_.Restart : DefaultRestart;
    // Ends the dialog's event loop but does not delete the dialog, so its members can still be
    // used on the next line.
    accept();
    restart(QCoreApplication::applicationFilePath(), RestartArguments());
}

namespace TExceptionHandler {
namespace {

bool g_installed = false;
// True from just before the dialog is created until it has been deleted. An error raised in that
// time gets the plain box instead of a second dialog.
bool g_showing = false;
TExceptionSettings g_settings;
TzvExceptionDialog* g_dialog = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

void PlainErrorBox(const ER::TErrorInfo& error) {
    // Something thrown that is not an error object is shown by its type name instead of a message.
    const QString text = Q(error.IsErrorObject ? error.Message : error.ClassName);
    QMessageBox box(QMessageBox::Critical, AppTitle(), text, QMessageBox::Ok,
                    QApplication::activeModalWidget());
    box.setObjectName("errorBox");
    box.exec();
}

// Shows the error and then ends the process with status 3, without running destructors; a
// terminate handler must not return. With no application object nothing is shown.
void OnTerminate() {
    ER::TErrorInfo error;
    if (std::exception_ptr p = std::current_exception()) {
        error = ER::DescribeError(p);
    } else {
        error.ClassName = "std::terminate";
        error.Message = "The program was ended by std::terminate";
        error.IsErrorObject = true;
    }
    if (OnGuiThread()) {
        HandleError(error);
    } else if (QCoreApplication::instance()) {
        error.FromWorker = true;
        error.ThreadDesc = "terminated worker thread";
        // Blocks this thread until the GUI thread has finished with the dialog, as the process
        // ends right afterwards. On the GUI thread itself such a call would deadlock, hence the
        // separate branch above.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [error] { HandleError(error); },
            Qt::BlockingQueuedConnection);
    }
    ::_exit(3);
}

} // namespace

void InitializeHandler(TExceptionSettings settings) {
    // A second call changes nothing; the settings of the first stay in force until
    // UnInitializeHandler.
    if (g_installed) return;
    g_settings = std::move(settings);
    ER::EnableThrowTracking(true);
    g_previousTerminate = std::set_terminate(&OnTerminate);
    ER::SetWorkerErrorHandler([](const ER::TErrorInfo& error) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Queued, so the worker does not wait for the dialog. The error is captured by value
        // because the reference may be gone by the time the GUI thread runs the lambda.
        QMetaObject::invokeMethod(
            app, [error] { HandleError(error); }, Qt::QueuedConnection);
    });
    g_installed = true;
}

// Puts back the terminate handler that InitializeHandler replaced. Later errors on the GUI thread
// get the plain box.
void UnInitializeHandler() {
    if (!g_installed) return;
    ER::SetWorkerErrorHandler(nullptr);
    std::set_terminate(g_previousTerminate);
    ER::EnableThrowTracking(false);
    g_settings = {};
    g_installed = false;
}

bool Installed() {
    return g_installed;
}

void HandleCurrentException() {
    HandleError(ER::DescribeError(std::current_exception()));
}

void HandleError(const ER::TErrorInfo& error) {
    // Widgets may be used on the GUI thread only, so elsewhere the error goes to the error stream
    // and no dialog appears.
    if (!QCoreApplication::instance() || !OnGuiThread()) {
        std::cerr << error.ClassName << ": " << error.Message << "\n";
        return;
    }
    if (g_showing || !g_installed) {
        PlainErrorBox(error);
        return;
    }
    g_showing = true;
    auto* dialog = new TzvExceptionDialog(g_settings);
    g_dialog = dialog;
    dialog->ShowException(error);
    // Cleared before the delete, so CurrentDialog does not hand out a pointer to a deleted dialog.
    g_dialog = nullptr;
    delete dialog;
    g_showing = false;
}

// Null when no report dialog is open. HandleError owns the dialog, so callers must not delete or
// keep it.
TzvExceptionDialog* CurrentDialog() {
    return g_dialog;
}

} // namespace TExceptionHandler

} // namespace numsieve::gui
