/*
 * Gives a form one open chooser and one save chooser, created with the form and reused for each
 * question. Both ChooseSaveFile overloads end in RunSave, which translates the filter, runs the
 * dialog, completes the name and asks before overwriting. The caller's fileName is cleared first
 * and filled only after the last check, so a false result leaves it empty.
 */
#include "gui/frame/FileBaseForm.h"

#include "gui/frame/QtUiServices.h"
#include "gui/frame/ZvDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace numsieve::gui {

TfrmFileBase::TfrmFileBase(QWidget* parent) : TfrmBase(parent) {
    fdlgOpen = new TOpenDialog(this, QStringLiteral("fdlgOpen"));
    fdlgSave = new QFileDialog(this);
    fdlgSave->setObjectName("fdlgSave");
    fdlgSave->setAcceptMode(QFileDialog::AcceptSave);
    fdlgSave->setFileMode(QFileDialog::AnyFile);
    // The form asks its own question, once.
    fdlgSave->setOption(QFileDialog::DontConfirmOverwrite, true);
}

bool TfrmFileBase::ChooseOpenFile(const QString& filter, const QString& initialDir,
                                  QString& fileName, bool multiSelect) {
    fileName.clear();
    fdlgOpen->SetFilter(filter);
    fdlgOpen->SetMultiSelect(multiSelect);
    if (!initialDir.isEmpty()) fdlgOpen->SetInitialDir(initialDir);
    if (!fdlgOpen->Execute()) return false;
    fileName = multiSelect ? fdlgOpen->Files().join('\n') : fdlgOpen->FileName();
    return !fileName.isEmpty();
}

bool TfrmFileBase::ChooseSaveFile(const QString& filter, const QString& initialDir,
                                  QString& fileName, const QString& defaultExt,
                                  const QString& proposedName) {
    fdlgSave->setDirectory(initialDir.isEmpty() ? QString() : initialDir);
    return RunSave(filter, fileName, defaultExt, proposedName, nullptr);
}

bool TfrmFileBase::ChooseSaveFile(const QString& filter, int& filterIndex, QString& fileName,
                                  const QString& proposedName) {
    return RunSave(filter, fileName, QString(), proposedName, &filterIndex);
}

bool TfrmFileBase::RunSave(const QString& filter, QString& fileName, const QString& defaultExt,
                           const QString& proposedName, int* filterIndex) {
    fileName.clear();
    const QString qtFilter = QtFileFilter(filter.toStdString());
    // Splitting an empty text would give a list with one empty filter, so an empty filter gets an
    // empty list instead.
    const QStringList filters = qtFilter.isEmpty() ? QStringList() : qtFilter.split(";;");
    fdlgSave->setNameFilters(filters);
    fdlgSave->selectFile(proposedName);
    if (fdlgSave->exec() != QDialog::Accepted) return false;
    const QStringList chosen = fdlgSave->selectedFiles();
    if (chosen.isEmpty()) return false;
    QString name = chosen.front();
    // indexOf counts from 0, so the second filter is reported as 2; a filter that is not in the
    // list gives -1 and is reported as 0. The index is set even if the overwrite question is then
    // answered with No.
    if (filterIndex) *filterIndex = int(filters.indexOf(fdlgSave->selectedNameFilter())) + 1;
    // Only the file's own name counts: a point in a folder name is no extension.
    if (!defaultExt.isEmpty() && !QFileInfo(name).fileName().contains('.'))
        name += "." + defaultExt;
    // Must come after the extension is added, so that the question is about the final name: "bets"
    // with the extension "txt" is looked up as "bets.txt".
    if (QFileInfo::exists(name) && !ConfirmOverwrite(this, name)) return false;
    fileName = name;
    return true;
}

bool ConfirmOverwrite(QWidget* owner, const QString& fileName) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("系统提示"),
                    QStringLiteral("该文件已经存在,确实要覆盖吗？") + "\n" + fileName,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName("msgBox");
    // With No preselected, pressing Enter at once does not overwrite the file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace numsieve::gui
