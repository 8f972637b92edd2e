#pragma once
// Steps ② and ③ of the main window: maps the filter rows, the plug-in rows, the common filter
// and the total tolerance to the workflow's panel state, and binds the filter and result
// commands to the workflow operations.
#include "workflow/FilterWorkflow.h"
#include "workflow/ResultCommands.h"

#include <QList>
#include <QObject>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace numsieve::gui {

class TfrmMainBase;

struct TDllFltRow {
    QCheckBox* chkDllFlt = nullptr;
    QLineEdit* edtDllFlt = nullptr;
    QPushButton* btnDllFlt = nullptr;
    QCheckBox* chkDllError = nullptr;
};

class TMainFilterCommands : public QObject {
    Q_OBJECT
public:
    explicit TMainFilterCommands(TfrmMainBase& window);

    TFilterPanel ReadPanel() const;
    void ApplyPanel(const TFilterPanel& panel);
    void Filter();
    void ClearAllFilter();
    bool LoadFilterSet(const std::string& file);
    bool SaveFilterSet(const std::string& file);
    void SetCanErrCheckBoxStatus();
    // The result view shows no bet (after New project, or an empty result).
    bool ViewEmpty() const;
    const QList<TDllFltRow>& DllRows() const { return dllRows_; }

private:
    struct TRowWidgets {
        QCheckBox* chk;
        QLineEdit* edt;
        QCheckBox* err;
    };
    TRowWidgets RowWidgets(int no) const;
    // The records (from 0) of the grid selection's top and bottom rows; false when none.
    bool SelectedRecords(long long& first, long long& last) const;
    void CreateDllRows();
    // The tab buttons 选择 and 容错 of 高级A, 高级B, 高级C and 过滤插件.
    void CreateTabButtons();
    void DisableMissingKinds();
    void Bind();
    void AfterResultChange(int page);
    void UpdateUndo();
    TfrmMainBase& w_;
    TResultCommands results_;
    std::vector<TPluginRow> plugins_;
    QList<TDllFltRow> dllRows_;
};

} // namespace numsieve::gui
