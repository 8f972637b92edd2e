#pragma once
// 过滤回收: the bets the last filter pass removed, with tick marks; the ticked ones go back to
// the end of the current result. The list is a view over TFltCallbackModel (one bit a tick).
#include "gui/frame/FileBaseForm.h"
#include "workflow/FltCallback.h"

#include <functional>

class QLabel;
class QListView;
class QPushButton;

namespace numsieve::gui {

class TfraLotDsChip;
class TFltCallbackListModel;

class TfrmFltCallback : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmFltCallback(QWidget* parent = nullptr);
    ~TfrmFltCallback() override;

    void RefreshData();
    QString GetChip() const;
    void SetChip(const QString& text);
    TFltCallbackModel& Model() { return model_; }
    // Ticks or unticks entry i as a click on its box does.
    void SetTicked(int i, bool on);

    // Runs after bets were put back (the main window shows page 1 of the result).
    std::function<void()> OnCallback;

    QListView* lstFilterTZ;
    QLabel* lblTotal;
    QLabel* lblSelect;
    TfraLotDsChip* fraChip;
    QPushButton* btnCallback;
    QPushButton* btnSort;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnAllSel;
    QPushButton* btnAllClear;
    QPushButton* btnQuerySelect;
    QPushButton* btnClearSelect;
    QPushButton* btnClose;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateCounts();
    void Changed();
    void Callback();
    TFltCallbackModel model_;
    TFltCallbackListModel* list_;
};

} // namespace numsieve::gui
