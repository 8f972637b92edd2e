#pragma once
// Picks numbers of one zone on a compound layout frame.
#include "gui/frame/BaseForm.h"

class QPushButton;

namespace numsieve::gui {

class TfraLotFsChip;

class TfrmSelectBall : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelectBall(QWidget* parent = nullptr);
    // 0 front zone, any other value the back zone.
    void SetBallType(int type);
    int BallType() const { return type_; }
    void SetBall(const QString& text);
    QString GetBall() const;
    void Enable(const QString& numbers, bool on);
    void SetMaxCount(int n);

    TfraLotFsChip* fraChip;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

private:
    int type_ = 0;
};

} // namespace numsieve::gui
