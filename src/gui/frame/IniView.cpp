/*
 * Builds integer access and picture reading on the two string methods of a view, and holds the
 * process's two view pointers. The pointers are plain globals without a lock, and a registered
 * view must stay alive until it is replaced or set to null.
 */
#include "gui/frame/IniView.h"

#include <QByteArray>
#include <QPixmap>
#include <charconv>

namespace numsieve::gui {
namespace {
IIniView* g_user = nullptr;
IIniView* g_program = nullptr;
} // namespace

int IIniView::ReadInteger(const std::string& section, const std::string& ident, int def) {
    const std::string s = ReadString(section, ident, "");
    int v = 0;
    const char* end = s.data() + s.size();
    // from_chars skips no blanks, and p must reach the end: "-5" is read, while "12x", " 12" and a
    // number too large for int give def.
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return s.empty() || ec != std::errc() || p != end ? def : v;
}

void IIniView::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void SetUserIniView(IIniView* view) {
    g_user = view;
}
IIniView* UserIniView() {
    return g_user;
}
void SetProgramIniView(IIniView* view) {
    g_program = view;
}
IIniView* ProgramIniView() {
    return g_program;
}

bool ReadPicture(IIniView* view, const std::string& section, const std::string& ident,
                 QPixmap& picture) {
    if (!view) return false;
    try {
        const std::string text = view->ReadString(section, ident, "");
        if (text.empty()) return false;
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
        // Decoded into a local pixmap first, so a failed load cannot touch the caller's picture.
        QPixmap p;
        if (!p.loadFromData(bytes, "JPEG")) return false;
        picture = p;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace numsieve::gui
