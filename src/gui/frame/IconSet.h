#pragma once
// The program's own menu and tool-button pictures (a Qt resource set, ":/icons/<name>.xpm").
#include <QIcon>
#include <QStringList>

namespace numsieve::gui {

// The picture of that name; a null icon for an unknown name.
QIcon MenuIcon(const QString& name);
// Every name of the set.
QStringList MenuIconNames();

} // namespace numsieve::gui
