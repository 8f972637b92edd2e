#pragma once
// Every command of the main window in one table: its action name, caption, shortcut key and
// picture, and whether the window it opens exists in this program. The main menu, the three
// pop-up menus and the tool bar are built from the tables below; an entry with its own
// component name forwards to its command, other entries show the command's action itself.
#include <QHash>
#include <QString>
#include <functional>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace numsieve::gui {

struct TCommandDef {
    const char* name;
    const char* caption;
    // Portable key text ("Ctrl+O"), or nullptr.
    const char* key;
    // Picture of the icon set, or nullptr.
    const char* icon;
    // False while the window or pass behind the command is not part of the program.
    bool available;
};

enum class TEntryKind { Command, Separator, SubMenu, EndSubMenu };

struct TMenuEntryDef {
    TEntryKind kind;
    // The entry's own component name; nullptr places the command's action itself.
    const char* entry;
    const char* command;
    // The entry's own caption (nullptr: the command's) and tag.
    const char* caption = nullptr;
    int tag = 0;
    // The entry's hint.
    const char* hint = nullptr;
};

struct TMenuDef {
    const char* name;
    const char* caption;
    std::span<const TMenuEntryDef> entries;
};

std::span<const TCommandDef> MainCommands();
std::span<const TMenuDef> MainMenus();
std::span<const TMenuEntryDef> PopChipEntries();
std::span<const TMenuEntryDef> PopFilterEntries();
std::span<const TMenuEntryDef> PopResultEntries();
// Tool bar: {component name, command, caption or nullptr}; a null command is a separator.
struct TToolDef {
    const char* name;
    const char* command;
    const char* caption;
};
std::span<const TToolDef> ToolBarButtons();

class TCommandTable {
public:
    using THandler = std::function<void(int tag)>;
    // Creates every command as an action of owner (window-wide shortcuts).
    explicit TCommandTable(QWidget* owner);
    QAction* Action(const QString& name) const { return actions_.value(name); }
    const QHash<QString, QAction*>& Actions() const { return actions_; }
    // Binds a handler; entries with a tag pass it, the action itself passes 0.
    void Bind(const QString& name, THandler handler);
    void Run(const QString& name, int tag);
    void BuildMenu(QMenu* menu, std::span<const TMenuEntryDef> entries);
    void BuildMenuBar(QMenuBar* bar);
    void BuildToolBar(QToolBar* bar);

private:
    QAction* Entry(QWidget* parentMenu, const TMenuEntryDef& e);
    QWidget* owner_;
    QHash<QString, QAction*> actions_;
    QHash<QString, THandler> handlers_;
};

} // namespace numsieve::gui
