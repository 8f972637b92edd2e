#pragma once
// The base form with file choosers: a remembering open dialog and a plain save dialog.
#include "gui/frame/BaseForm.h"

#include <QString>

class QFileDialog;

namespace numsieve::gui {

class TOpenDialog;

class TfrmFileBase : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmFileBase(QWidget* parent = nullptr);

    // The chosen file, or with multiSelect the chosen files one a line; empty on Cancel. The
    // initial folder is used only when given (a remembered folder still wins).
    bool ChooseOpenFile(const QString& filter, const QString& initialDir, QString& fileName,
                        bool multiSelect = false);
    // The chosen file with "." + defaultExt added when its name holds no point; an existing
    // file is confirmed first ("No" gives an empty name). The initial folder is always set.
    bool ChooseSaveFile(const QString& filter, const QString& initialDir, QString& fileName,
                        const QString& defaultExt, const QString& proposedName);
    // The same without folder and extension; filterIndex is the chosen filter (1-based).
    bool ChooseSaveFile(const QString& filter, int& filterIndex, QString& fileName,
                        const QString& proposedName);

    TOpenDialog* fdlgOpen;
    QFileDialog* fdlgSave;

private:
    bool RunSave(const QString& filter, QString& fileName, const QString& defaultExt,
                 const QString& proposedName, int* filterIndex);
};

// Asks "该文件已经存在,确实要覆盖吗？" with the file name; No is preselected. True for Yes.
bool ConfirmOverwrite(QWidget* owner, const QString& fileName);

} // namespace numsieve::gui
