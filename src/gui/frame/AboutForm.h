#pragma once
// The About dialog: product name, version, home page, release date, the service picture and
// the contact lines.
#include "gui/frame/BaseForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace numsieve::gui {

// The product's display name and version text of this build.
extern const char* const kProductName;
extern const char* const kProgramVersion;
// The build date as "yyyy-MM-dd".
QString BuildDate();

class TfrmAbout : public TfrmBase {
    Q_OBJECT
public:
    // releaseDate: the release date the main window keeps (the build date when empty).
    explicit TfrmAbout(QWidget* parent = nullptr, const QString& releaseDate = QString());

    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* urlHomePage;
    QLabel* lbl2;
    QLabel* sImage1;
    QLabel* lblImageCaption;
    QPlainTextEdit* memContact;
    QPushButton* RzButton2;

protected:
    void FormShow() override;

private:
    QString releaseDate_;
};

} // namespace numsieve::gui
