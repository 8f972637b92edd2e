#pragma once
// Text conversions between the engine (UTF-8 std::string) and Qt.
#include <QString>
#include <string>

namespace numsieve::gui {

inline QString U(const char* s) {
    return QString::fromUtf8(s);
}
inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

} // namespace numsieve::gui
