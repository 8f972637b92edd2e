#pragma once
// The base of every layout frame: a panel that turns the user's picks into a bet text and back,
// with an optional info label and a change callback.
#include <QFrame>
#include <QString>
#include <functional>

class QLabel;

namespace numsieve::gui {

class TfraChipBase : public QFrame {
    Q_OBJECT
public:
    using TChipChangedFunc = std::function<void()>;
    explicit TfraChipBase(QWidget* parent = nullptr);

    // Info label caption := GetChipInfo, then the change callback.
    virtual void RefreshChipInfo();
    // Forgets the info label and the callback, keeps text.
    virtual void Init(const QString& text);
    virtual bool SetChip(const QString& text) = 0;
    virtual QString GetChip() const = 0;
    virtual QString GetChipInfo() const { return GetChip(); }
    virtual void EnableChip(const QString&, bool) {}
    virtual void SelectAll() {}
    virtual void ClearAll() {}
    virtual void RandChipAll() {}
    virtual void SmartChipAll() {}
    virtual void SetChipChangedFunc(TChipChangedFunc func) { changed_ = std::move(func); }
    void SetLabelInfo(QLabel* label) { info_ = label; }
    const QString& InitText() const { return initText_; }

protected:
    QString initText_;
    QLabel* info_ = nullptr;
    TChipChangedFunc changed_;
};

// The bet prompt of the layout frames' input dialogs.
QString FrameBetPrompt();

} // namespace numsieve::gui
