#pragma once
// 后区批量替换: collects the back parts (and the two options) with which the main window
// overwrites the back zone of the current result's bets.
#include "gui/frame/BaseForm.h"

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace numsieve::gui {

class TfraLotFsChip;

class TfrmBlueReplace : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBlueReplace(QWidget* parent = nullptr);

    // The list's entries, one back part each.
    std::vector<std::string> Parts() const;

    TfraLotFsChip* fraChip;
    QListWidget* lstSpecCode;
    QPushButton* btnAdd;
    QPushButton* btnReplace;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QCheckBox* chkReReplace;
    QRadioButton* rdbReplaceAll;
    QRadioButton* rdbReplaceSelect;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void Add();
    void Replace();
};

} // namespace numsieve::gui
