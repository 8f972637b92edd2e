#pragma once
// The one-line input dialog, laid out in dialog units of the font's average character size.
#include <QSize>
#include <QString>

class QFontMetrics;

namespace numsieve::gui {

// The width of "A".."Z" + "a".."z" divided by 52, and the font's height.
QSize GetAveCharSize(const QFontMetrics& metrics);

// Shows caption, prompt and the value (at most 255 characters, all selected); true and the
// edited text on "确定".
bool InputQuery(const QString& caption, const QString& prompt, QString& value);

} // namespace numsieve::gui
