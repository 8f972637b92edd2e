/*
 * Wraps Qt's file dialog so that each run starts from the remembered folder and filter and stores
 * the new ones after OK. The form first sets filter, folder and index, then calls Execute, then
 * reads Files or FileName. All dialogs share one INI pointer, which Execute looks up at the time
 * it runs.
 */
#include "gui/frame/ZvDialogs.h"

#include "gui/frame/BaseForm.h"
#include "gui/frame/IniView.h"
#include "gui/frame/QtUiServices.h"

#include <QDir>
#include <QFileInfo>

namespace numsieve::gui {
namespace {
// Not owned: the view must live as long as dialogs run, or be reset to null first.
IIniView* g_ini = nullptr;
constexpr const char* kSection = "TOpenDialog";
} // namespace

void SetIniFile(IIniView* view) {
    g_ini = view;
}
IIniView* OpenDialogIniFile() {
    return g_ini;
}

TOpenDialog::TOpenDialog(QWidget* owner, const QString& name) : QFileDialog(owner) {
    setObjectName(name);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
}

void TOpenDialog::SetFilter(const QString& filter) {
    const QString qt = QtFileFilter(filter.toStdString());
    // Splitting an empty text would give one empty filter, so the list is emptied instead.
    filters_ = qt.isEmpty() ? QStringList() : qt.split(";;");
    setNameFilters(filters_);
}

int TOpenDialog::FilterIndex() const {
    return filterIndex_;
}
void TOpenDialog::SetFilterIndex(int index) {
    filterIndex_ = index;
}

void TOpenDialog::SetMultiSelect(bool on) {
    setFileMode(on ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

// Renaming the owner's class or the dialog changes the key, so the remembered values are no longer
// found.
QString TOpenDialog::DialogKey() const {
    const QObject* owner = parent();
    return owner ? FormClassName(owner) + "." + objectName() : objectName();
}

bool TOpenDialog::Execute() {
    const std::string key = DialogKey().toStdString();
    if (g_ini) {
        // Stored values win over those set by the caller, which serve only as defaults.
        filterIndex_ = g_ini->ReadInteger(kSection, key + ".FilterIndex", filterIndex_);
        initialDir_ = QString::fromStdString(
            g_ini->ReadString(kSection, key + ".InitialDir", initialDir_.toStdString()));
        if (!initialDir_.isEmpty() && !QFileInfo(initialDir_).isDir()) initialDir_.clear();
    }
    // A cleared folder opens where the process is, as a fresh dialog would.
    setDirectory(initialDir_.isEmpty() ? QDir::currentPath() : initialDir_);
    // The index is 1-based: 2 selects filters_[1]. One out of range leaves Qt's own selection.
    if (filterIndex_ >= 1 && filterIndex_ <= filters_.size())
        selectNameFilter(filters_[filterIndex_ - 1]);
    // Cleared before the run, so a cancelled dialog reports no files from an earlier one.
    files_.clear();
    if (exec() != QDialog::Accepted) return false;
    files_ = selectedFiles();
    const qsizetype chosen = filters_.indexOf(selectedNameFilter());
    if (chosen >= 0) filterIndex_ = int(chosen) + 1;
    if (g_ini && !files_.isEmpty()) {
        QString folder = QFileInfo(files_.front()).absolutePath();
        // A root folder already ends with "/", so it gets no second one.
        if (!folder.endsWith('/')) folder += '/';
        try {
            g_ini->WriteInteger(kSection, key + ".FilterIndex", filterIndex_);
            g_ini->WriteString(kSection, key + ".InitialDir", folder.toStdString());
        } catch (...) {
            // Remembering is a convenience; a store that refuses the folder loses nothing.
        }
    }
    return true;
}

} // namespace numsieve::gui
