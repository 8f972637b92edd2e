#include "gui/frame/IconSet.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

// Resources of a static library are registered by hand, outside any namespace.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace numsieve::gui {
namespace {
void EnsureIcons() {
    static std::once_flag once;
    std::call_once(once, InitIconResources);
}
} // namespace

QIcon MenuIcon(const QString& name) {
    EnsureIcons();
    const QString path = QStringLiteral(":/icons/%1.xpm").arg(name);
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

QStringList MenuIconNames() {
    EnsureIcons();
    QStringList names;
    for (const QFileInfo& f : QDir(":/icons").entryInfoList({"*.xpm"}, QDir::Files, QDir::Name))
        names << f.completeBaseName();
    return names;
}

} // namespace numsieve::gui
