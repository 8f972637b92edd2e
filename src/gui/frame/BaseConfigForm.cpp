/*
 * Builds a two-page options dialog and moves its values between the widgets, the settings file and
 * the running program. The constructor creates and names the widgets, connects the signals and
 * ends with LoadConfig, so the dialog opens filled in. OK and Apply both go through Apply(), which
 * saves first and touches the running program only after the save has succeeded. LoadConfig and
 * SaveConfig each spell out the key names, so a new setting needs a matching line in both. The
 * undo hook is kept at file level and is shared by all instances.
 */
#include "gui/frame/BaseConfigForm.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/LotControl.h"
#include "core/ShareFunc.h"
#include "gui/frame/QtUiServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace numsieve::gui {
namespace {

constexpr const char* kSection = "SYSTEM";
// Empty until SetUndoSettingsHook is called; Apply tests it before the call, so the dialog also
// works without a hook.
TfrmBaseConfig::TUndoSettingsHook g_undoHook;

// Hands the same pointer back with its own type, so a widget can be created, named and stored in
// one expression.
template <class T> T* Named(T* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// Loads a three-way key: "提示" first, then the button the value names.
void LoadThreeWay(TExtIniFile& ini, const char* key, QRadioButton* yes, QRadioButton* no,
                  QRadioButton* ask) {
    // The buttons exclude each other, so checking a later one clears this one. A stored 2 checks
    // ask and then no, which leaves no; a missing key or a value such as 7 matches neither test
    // and leaves ask.
    ask->setChecked(true);
    const int v = ini.ReadInteger(kSection, key, 0);
    if (v == 1) yes->setChecked(true);
    if (v == 2) no->setChecked(true);
}

// The inverse of LoadThreeWay: yes gives 1, no gives 2, and everything else gives 0, which is why
// the ask button need not be passed.
int SaveThreeWay(QRadioButton* yes, QRadioButton* no) {
    return yes->isChecked() ? 1 : no->isChecked() ? 2 : 0;
}

} // namespace

void TfrmBaseConfig::SetUndoSettingsHook(TUndoSettingsHook hook) {
    g_undoHook = std::move(hook);
}

TfrmBaseConfig::TfrmBaseConfig(TExtIniFile& ini, QWidget* parent)
    : TfrmFileBase(parent), ini_(ini) {
    setWindowTitle(QStringLiteral("系统配置"));
    // CustomizeWindowHint switches off the default title bar hints, so just the ones listed here
    // appear; the maximize button is not among them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    pageConfig = Named(new QTabWidget(this), "pageConfig");
    // The pages are created without a parent; addTab below gives them to the tab widget, which
    // then owns them. The controls made without a parent get theirs in the same way, when their
    // layout is installed on a page or group box.
    tabCGGL = Named(new QWidget, "tabCGGL");
    tabSupFlt = Named(new QWidget, "tabSupFlt");
    pageConfig->addTab(tabCGGL, QStringLiteral(" 常规设置 "));
    pageConfig->addTab(tabSupFlt, QStringLiteral(" 投注设置 "));

    // Page 1: program, folder, network, usage events.
    chkShowExceed = Named(new QCheckBox(QStringLiteral("显示过期彩票期号")), "chkShowExceed");
    chkAutoUpdateInfo =
        Named(new QCheckBox(QStringLiteral("自动检测软件升级信息")), "chkAutoUpdateInfo");
    edtDefaultFileDir = Named(new QLineEdit, "edtDefaultFileDir");
    btnDefaultFileDir = Named(new QPushButton(QStringLiteral("选择")), "btnDefaultFileDir");

    // The three proxy radio buttons share this box as their parent, and that alone makes them
    // exclude each other; no QButtonGroup is involved.
    auto* grpProxy = Named(new QGroupBox(QStringLiteral("网络连接设置(&C)")), "grpProxy");
    rdbUseProxy =
        Named(new QRadioButton(QStringLiteral("使用下面的代理服务器设置")), "rdbUseProxy");
    edtProxyIP = Named(new QLineEdit, "edtProxyIP");
    edtProxyPort = Named(new QLineEdit, "edtProxyPort");
    rdbUseSysProxy =
        Named(new QRadioButton(QStringLiteral("使用系统 Internet 连接设置")), "rdbUseSysProxy");
    rdbNotUseProxy = Named(new QRadioButton(QStringLiteral("不使用代理服务器")), "rdbNotUseProxy");
    auto* proxyLayout = new QGridLayout(grpProxy);
    proxyLayout->addWidget(rdbUseProxy, 0, 0, 1, 4);
    proxyLayout->addWidget(new QLabel(QStringLiteral("代理服务器：")), 1, 0);
    proxyLayout->addWidget(edtProxyIP, 1, 1);
    proxyLayout->addWidget(new QLabel(QStringLiteral("端口号：")), 1, 2);
    proxyLayout->addWidget(edtProxyPort, 1, 3);
    proxyLayout->addWidget(rdbUseSysProxy, 2, 0, 1, 4);
    proxyLayout->addWidget(rdbNotUseProxy, 3, 0, 1, 4);
    proxyLayout->setColumnStretch(1, 3);
    proxyLayout->setColumnStretch(3, 1);

    chkUsageEvents = Named(new QCheckBox(QStringLiteral("发送软件使用统计（启动与退出事件）")),
                           "chkUsageEvents");
    edtUsageTrackingId = Named(new QLineEdit, "edtUsageTrackingId");

    auto* page1 = new QVBoxLayout(tabCGGL);
    page1->addWidget(chkShowExceed);
    page1->addWidget(chkAutoUpdateInfo);
    page1->addWidget(new QLabel(QStringLiteral("文件默认打开与保存路径：")));
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edtDefaultFileDir, 1);
    dirRow->addWidget(btnDefaultFileDir);
    page1->addLayout(dirRow);
    page1->addWidget(grpProxy);
    page1->addWidget(chkUsageEvents);
    auto* tidRow = new QHBoxLayout;
    tidRow->addWidget(new QLabel(QStringLiteral("统计跟踪编号：")));
    tidRow->addWidget(edtUsageTrackingId, 1);
    page1->addLayout(tidRow);
    page1->addStretch(1);

    // Page 2: bets, filters, undo.
    chkShowChipInfo =
        Named(new QCheckBox(QStringLiteral("投注完毕后显示投注结果信息")), "chkShowChipInfo");
    chkShowFilterInfo =
        Named(new QCheckBox(QStringLiteral("过滤完毕后显示过滤结果信息")), "chkShowFilterInfo");
    chkUncombineBeforeFlt =
        Named(new QCheckBox(QStringLiteral("执行过滤操作前进行复式分解")), "chkUncombineBeforeFlt");
    // The user cannot change this box, but LoadConfig still fills it and SaveConfig writes the
    // same value back, so a value already in the file survives a save.
    chkUncombineBeforeFlt->setEnabled(false);
    chkAutoLoadProj =
        Named(new QCheckBox(QStringLiteral("软件启动时自动调出上一次投注方案")), "chkAutoLoadProj");
    chkReDo = Named(new QCheckBox(QStringLiteral("允许恢复投注结果次数")), "chkReDo");
    edtRedoTimes = Named(new QSpinBox, "edtRedoTimes");
    // Must be set before LoadConfig runs, because setValue clamps to this range: a stored 0
    // becomes 1 and a stored 500 becomes 100. The next save then writes the clamped number.
    edtRedoTimes->setRange(1, 100);

    // Builds one question with its three answers. The button parameters are references to the
    // dialog's pointer fields, so the call itself fills those fields; they hold no valid pointer
    // before it.
    auto threeWay = [](const QString& caption, const char* group, QRadioButton*& yes,
                       const char* yesName, QRadioButton*& no, const char* noName,
                       QRadioButton*& ask, const char* askName) {
        // Each question gets a box of its own, so its buttons exclude each other without affecting
        // those of the other question.
        auto* box = Named(new QGroupBox, group);
        auto* l = new QVBoxLayout(box);
        auto* label = new QLabel(caption);
        label->setWordWrap(true);
        l->addWidget(label);
        auto* row = new QHBoxLayout;
        yes = Named(new QRadioButton(QStringLiteral("是")), yesName);
        no = Named(new QRadioButton(QStringLiteral("否")), noName);
        ask = Named(new QRadioButton(QStringLiteral("提示")), askName);
        row->addWidget(yes);
        row->addWidget(no);
        row->addWidget(ask);
        row->addStretch(1);
        l->addLayout(row);
        return box;
    };
    auto* grpClear = threeWay(QStringLiteral("高级过滤设置中调出投注过滤条件前是否清空原有条件："),
                              "grpClearFlt4Load", rdbClearFltBeforeLoad1, "rdbClearFltBeforeLoad1",
                              rdbClearFltBeforeLoad2, "rdbClearFltBeforeLoad2",
                              rdbClearFltBeforeLoad0, "rdbClearFltBeforeLoad0");
    auto* grpSave = threeWay(QStringLiteral("高级过滤设置中保存过滤条件时是否添加到批量方案中："),
                             "grpSaveFlt2Batch", rdbIsSaveFlt2Batch1, "rdbIsSaveFlt2Batch1",
                             rdbIsSaveFlt2Batch2, "rdbIsSaveFlt2Batch2", rdbIsSaveFlt2Batch0,
                             "rdbIsSaveFlt2Batch0");

    auto* page2 = new QVBoxLayout(tabSupFlt);
    page2->addWidget(chkShowChipInfo);
    page2->addWidget(chkShowFilterInfo);
    page2->addWidget(chkUncombineBeforeFlt);
    page2->addWidget(chkAutoLoadProj);
    auto* redoRow = new QHBoxLayout;
    redoRow->addWidget(chkReDo);
    redoRow->addWidget(edtRedoTimes);
    redoRow->addWidget(new QLabel(QStringLiteral("次（该值越大，则所需硬盘空间也越大）")));
    redoRow->addStretch(1);
    page2->addLayout(redoRow);
    page2->addWidget(grpClear);
    page2->addWidget(grpSave);
    page2->addStretch(1);

    btnApply = Named(new QPushButton(QStringLiteral("应 用")), "btnApply");
    btnCancel = Named(new QPushButton(QStringLiteral("取 消")), "btnCancel");
    btnOK = Named(new QPushButton(QStringLiteral("确 定")), "btnOK");
    btnHelp = Named(new QPushButton(QStringLiteral("帮 助")), "btnHelp");
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnHelp);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pageConfig, 1);
    main->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it and the size
    // set by TfrmBase does not last.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // All nine radio buttons share one handler. It reads nothing but rdbUseProxy, so a toggle in
    // one of the filter questions merely sets the same enabled state again.
    for (QRadioButton* r : {rdbUseProxy, rdbUseSysProxy, rdbNotUseProxy, rdbClearFltBeforeLoad1,
                            rdbClearFltBeforeLoad2, rdbClearFltBeforeLoad0, rdbIsSaveFlt2Batch1,
                            rdbIsSaveFlt2Batch2, rdbIsSaveFlt2Batch0})
        connect(r, &QRadioButton::toggled, this, [this] { rdbUseProxyClick(); });
    connect(chkReDo, &QCheckBox::toggled, this, [this] { chkReDoClick(); });
    connect(btnDefaultFileDir, &QPushButton::clicked, this, [this] { btnDefaultFileDirClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Cancel drops what is in the widgets, but values already saved through Apply stay saved.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });

    // Comes last because it needs the widgets, the tabs and the spin box range. Called from a
    // constructor, it runs this class's LoadConfig even when a descendant overrides it.
    LoadConfig();
}

void TfrmBaseConfig::LoadConfig() {
    TExtIniFile& ini = ini_;
    const int page = ini.ReadInteger(kSection, "pageConfig", 0);
    // The stored page may not fit the tabs there are: with two tabs, 0 and 1 are kept, while -1 or
    // 2 fall back to page 0.
    pageConfig->setCurrentIndex(page >= 0 && page < pageConfig->count() ? page : 0);
    chkShowExceed->setChecked(ini.ReadBool(kSection, "chkShowExceed", true));
    chkAutoUpdateInfo->setChecked(ini.ReadBool(kSection, "autoupdate", true));
    // The "user/" folder, made absolute, is the default offered when the key has no value.
    edtDefaultFileDir->setText(QString::fromStdString(
        ini.ReadString(kSection, "DefaultChipDir", TShareFunc::GetAbsolutePath("user/"))));
    chkShowChipInfo->setChecked(ini.ReadBool(kSection, "ShowChipInfo", true));
    chkShowFilterInfo->setChecked(ini.ReadBool(kSection, "ShowFltInfo", true));
    chkUncombineBeforeFlt->setChecked(ini.ReadBool(kSection, "UncombineBeforeFlt", false));
    chkAutoLoadProj->setChecked(ini.ReadBool(kSection, "AutoLoadProj", true));
    chkReDo->setChecked(ini.ReadBool(kSection, "chkReDo", true));
    edtRedoTimes->setValue(ini.ReadInteger(kSection, "edtRedoTimes", 5));
    // The three proxy keys are read one after another, and the last one that is true wins, since
    // checking a button clears its neighbours. With none of the keys in the file the defaults are
    // false, true, false, which selects the system settings.
    rdbUseProxy->setChecked(ini.ReadBool(kSection, "rdbUseProxy", false));
    edtProxyIP->setText(QString::fromStdString(ini.ReadString(kSection, "edtProxyIP", "")));
    edtProxyPort->setText(QString::fromStdString(ini.ReadString(kSection, "edtProxyPort", "")));
    rdbUseSysProxy->setChecked(ini.ReadBool(kSection, "rdbUseSysProxy", true));
    rdbNotUseProxy->setChecked(ini.ReadBool(kSection, "rdbNotUseProxy", false));
    LoadThreeWay(ini, "ClearFlt4Load", rdbClearFltBeforeLoad1, rdbClearFltBeforeLoad2,
                 rdbClearFltBeforeLoad0);
    LoadThreeWay(ini, "SaveFlt2Batch", rdbIsSaveFlt2Batch1, rdbIsSaveFlt2Batch2,
                 rdbIsSaveFlt2Batch0);
    // Unlike most boxes here this one defaults to false, so usage events stay off until the file
    // says otherwise.
    chkUsageEvents->setChecked(ini.ReadBool(kSection, "UsageEvents", false));
    edtUsageTrackingId->setText(
        QString::fromStdString(ini.ReadString(kSection, "UsageTrackingId", "")));
    // Called directly because toggled is not emitted when a button already has the state being
    // loaded; without these two calls the fields could keep a wrong enabled state.
    rdbUseProxyClick();
    chkReDoClick();
}

void TfrmBaseConfig::SaveConfig() {
    TExtIniFile& ini = ini_;
    // One save for all keys; a refused value leaves the file as it was.
    TExtIniBatch batch(ini);
    // A copy of the settings lines, taken before the first write so that the catch block can put
    // them back.
    const std::vector<std::string> before = ini.GetLst();
    try {
        // Stores the page that is open now, so the dialog opens on it next time.
        ini.WriteInteger(kSection, "pageConfig", pageConfig->currentIndex());
        ini.WriteBool(kSection, "chkShowExceed", chkShowExceed->isChecked());
        ini.WriteBool(kSection, "autoupdate", chkAutoUpdateInfo->isChecked());
        ini.WriteString(kSection, "DefaultChipDir", edtDefaultFileDir->text().toStdString());
        ini.WriteBool(kSection, "ShowChipInfo", chkShowChipInfo->isChecked());
        ini.WriteBool(kSection, "ShowFltInfo", chkShowFilterInfo->isChecked());
        ini.WriteBool(kSection, "UncombineBeforeFlt", chkUncombineBeforeFlt->isChecked());
        ini.WriteBool(kSection, "AutoLoadProj", chkAutoLoadProj->isChecked());
        ini.WriteBool(kSection, "chkReDo", chkReDo->isChecked());
        // The depth is written even when chkReDo is off, so it is still there when the option is
        // turned on again.
        ini.WriteInteger(kSection, "edtRedoTimes", edtRedoTimes->value());
        ini.WriteBool(kSection, "rdbUseProxy", rdbUseProxy->isChecked());
        // The address and port are written whichever proxy button is checked, so switching the
        // proxy off does not lose them.
        ini.WriteString(kSection, "edtProxyIP", edtProxyIP->text().toStdString());
        ini.WriteString(kSection, "edtProxyPort", edtProxyPort->text().toStdString());
        ini.WriteBool(kSection, "rdbUseSysProxy", rdbUseSysProxy->isChecked());
        ini.WriteBool(kSection, "rdbNotUseProxy", rdbNotUseProxy->isChecked());
        ini.WriteInteger(kSection, "ClearFlt4Load",
                         SaveThreeWay(rdbClearFltBeforeLoad1, rdbClearFltBeforeLoad2));
        ini.WriteInteger(kSection, "SaveFlt2Batch",
                         SaveThreeWay(rdbIsSaveFlt2Batch1, rdbIsSaveFlt2Batch2));
        ini.WriteBool(kSection, "UsageEvents", chkUsageEvents->isChecked());
        ini.WriteString(kSection, "UsageTrackingId", edtUsageTrackingId->text().toStdString());
        // The last step of the try block: a failing write above jumps over it, and a failure in
        // the commit itself also leads to the catch block.
        batch.Commit();
    } catch (...) {
        // Puts the lines in memory back as well; otherwise the values written before the failure
        // would stay in ini and could reach the file with a later save. The batch is declared
        // outside the try block, so it still exists while this runs.
        ini.GetLst() = before;
        throw;
    }
}

// Only an EEngineError turns into a message and false; other exceptions go on to the caller. On
// false neither the program state nor the undo hook has been touched, and the dialog keeps what
// the user typed.
bool TfrmBaseConfig::Apply() {
    try {
        SaveConfig();
    } catch (const EEngineError& e) {
        ShowMessageBox(this, QMessageBox::Warning, QString::fromUtf8(e.what()), QMessageBox::Ok);
        return false;
    }
    TAppState& app = App();
    // These three values take effect at once, and the undo settings follow through the hook. The
    // other settings are only written to the file here.
    app.DefaultChipDir = edtDefaultFileDir->text().toStdString();
    app.ShowChipInfo = chkShowChipInfo->isChecked();
    app.ShowFltInfo = chkShowFilterInfo->isChecked();
    // The depth is passed even when undo is off: an unchecked box with 5 in the field calls the
    // hook with false and 5.
    if (g_undoHook) g_undoHook(chkReDo->isChecked(), edtRedoTimes->value());
    return true;
}

// Makes the address fields follow the button. Disabling them keeps their text, which SaveConfig
// still reads.
void TfrmBaseConfig::rdbUseProxyClick() {
    const bool on = rdbUseProxy->isChecked();
    edtProxyIP->setEnabled(on);
    edtProxyPort->setEnabled(on);
}

void TfrmBaseConfig::chkReDoClick() {
    edtRedoTimes->setEnabled(chkReDo->isChecked());
}

void TfrmBaseConfig::btnDefaultFileDirClick() {
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"),
                                                          edtDefaultFileDir->text());
    // getExistingDirectory returns an empty string when the user cancels, and the folder entered
    // before must then stay.
    if (!dir.isEmpty()) edtDefaultFileDir->setText(dir);
}

void TfrmBaseConfig::btnOKClick() {
    // Closes only after a successful save, so a refused value leaves the dialog open for
    // correction.
    if (Apply()) accept();
}

void TfrmBaseConfig::btnHelpClick() {
    TLotControl::ShowHtmlHelp(601);
}

} // namespace numsieve::gui
