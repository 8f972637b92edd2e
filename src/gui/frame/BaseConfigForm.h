#pragma once
// The options dialog: every value lives in section "SYSTEM" of the settings file.
#include "gui/frame/FileBaseForm.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace numsieve {
class TExtIniFile;
}

namespace numsieve::gui {

class TfrmBaseConfig : public TfrmFileBase {
    Q_OBJECT
public:
    // ini: the program settings (not owned). Loads the values at once.
    explicit TfrmBaseConfig(TExtIniFile& ini, QWidget* parent = nullptr);

    virtual void LoadConfig();
    // Writes every key in one save; raises EFileError (nothing written) when the file refuses
    // a value or cannot be saved.
    virtual void SaveConfig();

    // What Apply does to the main window's undo list: enabled and depth.
    using TUndoSettingsHook = std::function<void(bool enabled, int depth)>;
    static void SetUndoSettingsHook(TUndoSettingsHook hook);

    // Saves and hands the values to the running program; false (message shown) when the
    // settings file refused them.
    bool Apply();

    QTabWidget* pageConfig;
    QWidget* tabCGGL;
    QWidget* tabSupFlt;
    QCheckBox* chkShowExceed;
    QCheckBox* chkAutoUpdateInfo;
    QLineEdit* edtDefaultFileDir;
    QPushButton* btnDefaultFileDir;
    QCheckBox* chkShowChipInfo;
    QCheckBox* chkShowFilterInfo;
    QCheckBox* chkUncombineBeforeFlt;
    QCheckBox* chkAutoLoadProj;
    QCheckBox* chkReDo;
    QSpinBox* edtRedoTimes;
    QRadioButton* rdbUseProxy;
    QLineEdit* edtProxyIP;
    QLineEdit* edtProxyPort;
    QRadioButton* rdbUseSysProxy;
    QRadioButton* rdbNotUseProxy;
    QRadioButton* rdbClearFltBeforeLoad1;
    QRadioButton* rdbClearFltBeforeLoad2;
    QRadioButton* rdbClearFltBeforeLoad0;
    QRadioButton* rdbIsSaveFlt2Batch1;
    QRadioButton* rdbIsSaveFlt2Batch2;
    QRadioButton* rdbIsSaveFlt2Batch0;
    QCheckBox* chkUsageEvents;
    QLineEdit* edtUsageTrackingId;
    QPushButton* btnApply;
    QPushButton* btnCancel;
    QPushButton* btnOK;
    QPushButton* btnHelp;

protected:
    TExtIniFile& ini_;

private:
    void rdbUseProxyClick();
    void chkReDoClick();
    void btnDefaultFileDirClick();
    void btnOKClick();
    void btnHelpClick();
};

} // namespace numsieve::gui
