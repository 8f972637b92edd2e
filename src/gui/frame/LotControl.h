#pragma once
// The edit handlers of the shared entry boxes: decimal-number boxes and single-bet boxes.
#include <QObject>

class QLineEdit;

namespace numsieve::gui {

// Filters the keys typed into a decimal-number box: backspace, digits and one "." go through;
// other characters are dropped. Keys that type nothing (arrows, delete, shortcuts) go through.
class TFloatKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace TShareFuncQt {
// Puts the decimal-number key filter on edit (owned by edit).
void edtFloatKeyPress(QLineEdit* edit);
} // namespace TShareFuncQt

namespace TLotControlQt {
// Formats the single-bet entry box edit now and after every change of its text; the caret
// goes to the end.
void edtChipChange_LtcDs(QLineEdit* edit);
// Connects edit's changes to the formatting above.
void BindChipChange(QLineEdit* edit);
} // namespace TLotControlQt

} // namespace numsieve::gui
