#pragma once
// The open-file dialog that remembers, per dialog, the folder of the last chosen file and the
// filter index, in section "TOpenDialog" of one INI view (the user store's at start-up). The
// dialog key is the owner form's class name, "." and the dialog's object name.
#include <QFileDialog>
#include <QStringList>

namespace numsieve::gui {

class IIniView;

// The view the open dialogs remember in (not owned; null: they remember nothing).
void SetIniFile(IIniView* view);
IIniView* OpenDialogIniFile();

class TOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    // owner: the form whose class name keys the memory; name: the dialog's object name.
    explicit TOpenDialog(QWidget* owner, const QString& name = QStringLiteral("fdlgOpen"));

    // "Text (*.txt)|*.txt|All (*.*)|*.*"
    void SetFilter(const QString& filter);
    // 1-based, as stored.
    int FilterIndex() const;
    void SetFilterIndex(int index);
    QString InitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& dir) { initialDir_ = dir; }
    void SetMultiSelect(bool on);
    QStringList Files() const { return files_; }
    QString FileName() const { return files_.isEmpty() ? QString() : files_.front(); }
    QString DialogKey() const;

    // Takes the remembered folder (when it still exists) and filter index, runs the dialog, and
    // on OK remembers the chosen file's folder and the filter index. True on OK.
    bool Execute();

private:
    QString initialDir_;
    QStringList filters_;
    int filterIndex_ = 1;
    QStringList files_;
};

} // namespace numsieve::gui
