#pragma once
// The Super Lotto main window: the two layout pages, the issue box, the four bet-mode pages and
// the game's filter rows.
#include "gui/mainwin/MainBaseForm.h"

class QButtonGroup;
class QRadioButton;

namespace numsieve::gui {

class TfraBitChip;
class TfraLotFsChip;
class TMainFilterCommands;

class TfrmMain : public TfrmMainBase {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    QString GetFSResult() override;
    void SetFSResult(const QString& text) override;
    QString GetChipMod() override;
    // Fills the generator from the window and returns its validation.
    bool GetChipSet();
    // Shows the generator's fields (a loaded project).
    bool SetChipSet();
    // The layout changed: summary in the status bar, project modified.
    void DllChipChanged();
    // Fills the issue box from the draw history.
    void RefreshIssues();

    QTabWidget* pageCode;
    QWidget* RzTabSheet1;
    QWidget* RzTabSheet2;
    TfraLotFsChip* fraChip;
    TfraBitChip* fraBitChip;
    QComboBox* cbxIssue;
    QLabel* lblIssueTime;
    QTabWidget* pageChipMode;
    QWidget* tabDT;
    QWidget* tabSS;
    QWidget* tabAll;
    QWidget* tabQPL;
    QRadioButton* rdbPTDT;
    QRadioButton* rdbFZDJ;
    QRadioButton* rdbWHDJ;
    QLineEdit* edtPTDT;
    QLineEdit* edtFZDJ;
    QLineEdit* edtWHDJ;
    QPushButton* btnPTDT;
    QPushButton* btnFZDJ;
    QPushButton* btnWHDJ;
    QRadioButton* rdbBZSS;
    QRadioButton* rdbFSSS;
    QComboBox* cbxBZSS;
    QComboBox* cbxFSSS;
    QComboBox* cbxFSSSCount;
    QCheckBox* chkJDSS;
    QLineEdit* edtJDSS;
    QPushButton* btnJDSS;
    QRadioButton* rdbStdImmit;
    QRadioButton* rdbCoolImmit;
    QComboBox* cbxShotMin;
    QComboBox* cbxShotMax;
    QLineEdit* edtCoolImmit;
    QPushButton* btnCoolImmit;
    QRadioButton* rdbQPL;

protected:
    TBetLayout ReadLayout() override;
    void ApplyLayout(const TBetLayout& layout) override;
    void InitComponent() override;
    void AfterShow() override;

private:
    void BuildLayoutPages();
    void BuildModePages();
    void BindCommands();
    void ModeChanged();
    void IssueChanged();
    void PickBankers(QLineEdit* edit, int tag);
    void PickColdNumbers();
    void InputLayout();
    void Bet();
    QList<QRadioButton*> Radios(int page) const;
    bool applying_ = false;
    TMainFilterCommands* filterCommands_ = nullptr;
};

} // namespace numsieve::gui
