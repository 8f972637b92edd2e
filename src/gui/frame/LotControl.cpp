/*
 * Connects Qt entry boxes to the engine's text rules: each handler passes the box's text as UTF-8
 * to the core function and applies the answer. One path refuses keys before they reach the box,
 * the other rewrites the text after it has changed.
 */
#include "gui/frame/LotControl.h"

#include "core/LotControl.h"
#include "core/ShareFunc.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace numsieve::gui {

bool TFloatKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    if (key->key() == Qt::Key_Backspace) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    const QByteArray current = edit->text().toUtf8();
    // One refused character drops the whole key press; returning true keeps the event from the
    // box.
    for (char32_t c : text.toUcs4())
        if (!TShareFunc::edtFloatKeyPress({current.constData(), std::size_t(current.size())}, c))
            return true;
    return false;
}

namespace TShareFuncQt {
void edtFloatKeyPress(QLineEdit* edit) {
    edit->installEventFilter(new TFloatKeyFilter(edit));
}
} // namespace TShareFuncQt

namespace TLotControlQt {

// When bound to textChanged, setText below calls this function again before it returns. The
// formatter must therefore reach a text that it leaves unchanged, or the nesting would not end.
void edtChipChange_LtcDs(QLineEdit* edit) {
    const QByteArray current = edit->text().toUtf8();
    const std::string formatted =
        TLotControl::edtChipChange_LtcDs({current.constData(), std::size_t(current.size())});
    const QString text = QString::fromStdString(formatted);
    // Setting a different text signals a change again, which formats once more until the
    // text settles, as the box did when its text was set.
    if (edit->text() != text) edit->setText(text);
    // Measures the box's own text, since a nested call may have changed it further.
    edit->setCursorPosition(int(edit->text().size()));
}

void BindChipChange(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString&) { edtChipChange_LtcDs(edit); });
}

} // namespace TLotControlQt

} // namespace numsieve::gui
