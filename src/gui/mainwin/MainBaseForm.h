#pragma once
// The game-independent main window: the three work steps ① layout and bets, ② filter
// conditions, ③ bet result, the menus and tool bar of the command table, the status bar, and
// the lifecycle of the working objects (held by the session).
#include "gui/frame/AboutForm.h"
#include "gui/frame/FileBaseForm.h"
#include "workflow/BetLayout.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace numsieve {
class TMainSession;
}

namespace numsieve::gui {

class TCommandTable;
class TResultModel;
class TfrmCommFlt;

struct TFilterRow {
    QCheckBox* chkSupFlt = nullptr;
    QLineEdit* edtSupFlt = nullptr;
    QPushButton* btnSupFlt = nullptr;
    QCheckBox* chkSupFltErr = nullptr;
};

class TfrmMainBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmMainBase(QWidget* parent = nullptr);
    ~TfrmMainBase() override;

    // Shows page of the current result; an empty name means CurTZFile.
    void AssignResult(const QString& fileName, int page, bool showInfo);
    void DisplayResultInfo();
    bool Check4NewProj();

    // The layout operations of the game's window.
    virtual QString GetFSResult() { return {}; }
    virtual void SetFSResult(const QString&) {}
    virtual QString GetDSResult() { return {}; }
    virtual QString GetChipMod() { return QString::fromUtf8("普通胆拖"); }
    virtual bool ValidateChip(const QString& text);

    TMainSession& Session() { return *session_; }
    TCommandTable& Commands() { return *commands_; }
    TResultModel& ResultModel() { return *resultModel_; }

    QMenuBar* mnuMain;
    QWidget* pnlToolBar;
    QToolBar* ToolBar1;
    QToolButton* mnubtnChip;
    QToolButton* mnubtnFilter;
    QToolButton* mnubtnResult;
    QMenu* popChip;
    QMenu* popFilter;
    QMenu* popResult;
    QWidget* pnlChip;
    QVBoxLayout* pnlChipLayout;
    QLabel* lblChipMod;
    QPushButton* btnChip;
    QTabWidget* RzPageControl3;
    QWidget* tabCGGL;
    QWidget* tabSupFlt1;
    QWidget* tabSupFlt2;
    QWidget* tabSupFlt3;
    QWidget* tabDllFlt;
    QScrollArea* scbDllDlt;
    QCheckBox* chkTotalErr;
    QComboBox* cbxTotalErr1;
    QLabel* lblTotalErr;
    QComboBox* cbxTotalErr2;
    QPushButton* btnFilter;
    QTableView* lstResult;
    QPushButton* btnPriorPage;
    QLineEdit* edtCurPage;
    QLabel* lblTotalPage;
    QPushButton* btnNextPage;
    QPushButton* btnJumpPage;
    QLabel* lblResultCount;
    QPushButton* rzbtbtnPrint;
    QStatusBar* StatusBar1;
    QLabel* stpInfo;
    QLabel* rzpnlmsg;
    QLabel* stpChip;
    QTimer* TimerOnce;
    QTimer* TimerLoop;
    TfrmCommFlt* frmCommFlt = nullptr;

protected:
    // The filter rows: index 1..37 (0 unused), filled by PutControl.
    QList<TFilterRow> FilterRows;
    // Adds row n (controls named after n) to the scroll box of a filter tab (1..3).
    void AddFilterRow(int tab, int n, const QString& caption, const QString& kindName);
    virtual void PutControl();
    virtual void InitComponent();
    virtual void LoadConfig() {}
    virtual void SaveConfig() {}
    // The layout record of step ① and its way back into the widgets.
    virtual TBetLayout ReadLayout() { return {}; }
    virtual void ApplyLayout(const TBetLayout&) {}
    void FormShow() override;
    virtual void AfterShow() {}
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;
    void UpdateUndoActions();
    void Busy(bool on);

    std::unique_ptr<TMainSession> session_;
    std::unique_ptr<TCommandTable> commands_;
    TResultModel* resultModel_;
    QList<QWidget*> supFltBoxes_;

private:
    QWidget* BuildStep1();
    QWidget* BuildStep2();
    QWidget* BuildStep3();
    void BindBaseCommands();
    void GoPage(int tag);
    void StartTool(const QString& hint);
    bool shown_ = false;
    bool closed_ = false;
};

} // namespace numsieve::gui
