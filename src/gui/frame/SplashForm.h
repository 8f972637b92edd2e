#pragma once
// The splash window: borderless, 510 x 262, centred, its picture stretched over it; it closes
// itself 3 seconds after creation (at the first event processing after that).
#include <QWidget>

class QLabel;
class QTimer;

namespace numsieve::gui {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    QLabel* Image1;
    QTimer* Timer1;
    // Whether a picture was found (soft/splash.jpg, else the program store's "splash.jpg").
    bool HasPicture() const { return hasPicture_; }

private:
    bool hasPicture_ = false;
};

} // namespace numsieve::gui
