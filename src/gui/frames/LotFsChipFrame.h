#pragma once
// The compound layout frame: every number of both zones as a clickable ball.
#include "gui/frames/ChipBaseFrame.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <functional>

class QLineEdit;
class QPushButton;

namespace numsieve::gui {

// Selected colours of the two zones.
inline const QColor kFrontSelColor(0xFF, 0x80, 0x00);
inline const QColor kBackSelColor(0x67, 0xCE, 0xD3);

class TBallLabel : public QLabel {
    Q_OBJECT
public:
    TBallLabel(const QString& caption, int tag, QWidget* parent);
    int Tag() const { return tag_; }
    bool Selected() const { return selected_; }
    void SetSelected(bool on);

signals:
    void pressed(TBallLabel* ball);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Paint();
    int tag_;
    bool selected_ = false;
};

// The numbers of a typed text: blank-separated tokens, each cut into two-digit numbers (a
// one-digit rest is that number); anything but digits separates tokens.
QList<int> ParseBallCodes(const QString& text);

class TfraLotFsChip : public TfraChipBase {
    Q_OBJECT
public:
    explicit TfraLotFsChip(QWidget* parent = nullptr);

    void Init(const QString& text) override;
    bool SetChip(const QString& text) override;
    QString GetChip() const override;
    QString GetChipInfo() const override;
    void EnableChip(const QString& text, bool enable) override;
    void SelectAll() override;
    void ClearAll() override;
    void RandChipAll() override;
    void SmartChipAll() override {}

    QString GetBaseChip() const;
    QString GetSpecChip() const;
    bool SetBaseChip(const QString& text);
    bool SetSpecChip(const QString& text);
    void EnableBaseChip(const QString& text, bool enable);
    void EnableSpecChip(const QString& text, bool enable);
    int GetSelectCount() const;
    void SetMaxCount(int n) { maxCount_ = n; }
    int MaxCount() const { return maxCount_; }
    // The front smart-selection and back smart-selection dialogs' results (none: no dialog).
    std::function<QString(QWidget*, bool front)> SmartChip;

    QFrame* pnlBaseCode;
    QFrame* pnlSpecCode;
    QList<TBallLabel*> FrontBalls;
    QList<TBallLabel*> BackBalls;

private:
    QFrame* BuildZone(bool front);
    void BallPressed(TBallLabel* ball);
    void ZoneInput(bool front);
    void ZoneRandom(bool front);
    void ZoneSet(bool front, int how);
    // User-made changes: refresh the info and tell the owner.
    void Changed() { RefreshChipInfo(); }
    static QString ZoneText(const QList<TBallLabel*>& balls);
    static void ZoneSelect(const QList<TBallLabel*>& balls, const QString& text);
    static void ZoneEnable(const QList<TBallLabel*>& balls, const QString& text, bool enable);
    int maxCount_ = 47;
};

} // namespace numsieve::gui
