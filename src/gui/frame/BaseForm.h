#pragma once
// The base form of most dialogs: 430 x 284, the program font, centred on the screen.
#include <QDialog>

namespace numsieve::gui {

class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget* parent = nullptr);

protected:
    // Runs on every show, before the form appears; descendants extend it and call it first.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};

// The class name of a form without its namespace ("TfrmMain").
QString FormClassName(const QObject* form);

} // namespace numsieve::gui
