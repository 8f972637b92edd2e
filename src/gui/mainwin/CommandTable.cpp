/*
 * Turns static tables of commands, menu entries and tool buttons into Qt actions and widgets. The
 * constructor makes one QAction per command row and files it under its name; the menu and tool bar
 * builders look commands up by that name. A click or shortcut ends in Run, which finds the handler
 * at that moment, so Bind may come before or after the building. The command's action holds the
 * enabled state: Run tests it, and named menu entries and tool buttons follow it through the
 * changed signal.
 */
#include "gui/mainwin/CommandTable.h"

#include "gui/frame/IconSet.h"
#include "gui/frame/QtText.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace numsieve::gui {

namespace {

using K = TEntryKind;

// The name is the key that joins these tables and the handlers, so it has to be unique; a second
// row with the same name would replace the first in actions_. A shortcut may also stand in one row
// only, since Qt treats a key shared by two enabled actions of a window as ambiguous and triggers
// neither. Rows ending in false start out greyed, and Run ignores them until their action is
// enabled.
const TCommandDef kCommands[] = {
    // file and projects
    {"actFileNewProj", "新建投注方案", nullptr, "new", true},
    {"actFileLoadProj", "调出投注方案", "Ctrl+O", "open", true},
    {"actFileSaveProj", "保存投注方案", "Ctrl+S", "save", true},
    {"actLoadResult", "调出投注结果", "F11", nullptr, false},
    {"actSaveResult", "保存投注结果", "F12", nullptr, false},
    {"actFileExit", "退出(&X)", nullptr, "exit", true},
    // online
    {"actDataDownloadKJ", "期号及开奖数据下载", nullptr, nullptr, false},
    {"mnuDataRefreshIssue", "刷新彩票期号", nullptr, nullptr, true},
    {"actSoftUpdate", "软件在线升级", nullptr, nullptr, false},
    // result
    {"actPrint", "打印", "F7", "print", false},
    {"actQueryWinResult", "中奖查询", "F3", "query", false},
    {"actResultUnite", "合并投注", nullptr, nullptr, false},
    {"actBatchFilter", "批量方案过滤", nullptr, nullptr, false},
    {"actBatBatFilter", "批量批量方案过滤", nullptr, nullptr, false},
    {"actFltCallback", "过滤回收", nullptr, nullptr, false},
    {"actUnDo", "投注结果恢复", "Ctrl+Z", "undo", true},
    {"actReDo", "投注结果重做", "Shift+Ctrl+Z", "redo", true},
    {"actLoadFltChip", "载入被滤除的投注结果", "Ctrl+Alt+Z", nullptr, false},
    {"actResultCodeStat", "号码分布统计", nullptr, nullptr, false},
    {"actResultClear", "全部清除", nullptr, nullptr, false},
    // data and charts
    {"actDataStatView", "数据统计图表", "Ctrl+F2", "chart", false},
    {"mnuMediaStat", "历史媒体统计", nullptr, nullptr, false},
    {"actDataBouns", "开奖记录维护", "Ctrl+E", "data", false},
    {"actDataStat", "历史数据统计", nullptr, nullptr, true},
    // system
    {"actSysFilterDll", "过滤插件管理", nullptr, "plugin", false},
    {"actSysConfig", "系统设置", nullptr, "settings", true},
    {"actSysStatConfig", "统计参数设置", nullptr, nullptr, false},
    {"actMediaModal", "媒体过滤模板", nullptr, nullptr, false},
    {"actMCompModal", "媒体对比模板", nullptr, nullptr, false},
    {"mnuToolNotebook", "记事本", nullptr, nullptr, true},
    {"mnuToolCalc", "计算器", nullptr, nullptr, true},
    // help
    {"actHelp", "帮助", "F1", "help", true},
    {"actHelpBBS", "意见反馈", nullptr, nullptr, true},
    {"mnuAbout", "关于 ...", nullptr, "about", true},
    {"Nriredu", "Zorvan系列软件", nullptr, nullptr, false},
    // step ①
    {"actChip", "投注 >>", "F5", "bet", true},
    {"actCodeRandom", "随机选号", nullptr, nullptr, true},
    {"actCodeSelectAll", "选择全部号码", nullptr, nullptr, true},
    {"actCodeClearAll", "清除全部号码", nullptr, nullptr, true},
    {"actCodeSmart", "智能选号", nullptr, nullptr, true},
    {"actCodeInput", "号码录入", "Ctrl+I", nullptr, true},
    {"actChipResultToFs", "投注结果还原", nullptr, nullptr, false},
    {"actChipAssistant", "投注助手", "Ctrl+F1", nullptr, false},
    // step ②
    {"actFilter", "过滤 >>", "F6", "filter", false},
    {"actFileLoadFltSet", "调出过滤", nullptr, "condition", false},
    {"actFileSaveFltSet", "保存过滤设置", nullptr, nullptr, false},
    {"mnuClearFilter", "清空过滤条件", nullptr, nullptr, false},
    {"mnuTotalErr", "总容错助手", nullptr, nullptr, false},
    {"actFltValidate", "过滤校验", nullptr, nullptr, false},
    // step ③
    {"actResultFreeShrink", "投注结果缩水", nullptr, nullptr, false},
    {"actResultUnCombine", "分解复式", nullptr, nullptr, false},
    {"actResultAdjust", "后区投注结果替换", nullptr, nullptr, false},
    {"menuAnlyse", "号码分布统计", nullptr, nullptr, false},
    {"mnuItem1", "结果分布统计", nullptr, nullptr, false},
    {"mnuCopyResult", "复制选中注(&C)", nullptr, nullptr, false},
    {"actChipEdit", "投注编辑(&E)", nullptr, nullptr, false},
    {"actChipDeleteSelect", "删除选中注", nullptr, nullptr, false},
    {"actChipAdd", "添加投注", nullptr, nullptr, false},
    {"actRandSelect", "自由选注", "Ctrl+Alt+R", nullptr, false},
    {"actResultSort", "投注结果排序", nullptr, nullptr, false},
    {"actResultRandSort", "乱序重排", nullptr, nullptr, false},
    {"actResultSpecShotFlt", "150注校验选注", nullptr, nullptr, false},
};

const TMenuEntryDef kFile[] = {
    {K::Command, "N6", "actFileNewProj"},   {K::Command, "N12", "actFileLoadProj"},
    {K::Command, "N14", "actFileSaveProj"}, {K::Separator, nullptr, nullptr},
    {K::Command, "N42", "actLoadResult"},   {K::Command, "N41", "actSaveResult"},
    {K::Separator, nullptr, nullptr},       {K::Command, "N18", "actFileExit"},
};
const TMenuEntryDef kOnline[] = {
    {K::Command, "menuDownKJHis", "actDataDownloadKJ"},
    {K::Command, nullptr, "mnuDataRefreshIssue"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "menuFileUpdate", "actSoftUpdate"},
};
const TMenuEntryDef kResult[] = {
    {K::Command, "N57", "actPrint"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuChipSearch", "actQueryWinResult"},
    {K::Command, "N17", "actResultUnite"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuBatchFilter", "actBatchFilter"},
    {K::Command, "mnuBatBatFlt", "actBatBatFilter"},
    {K::Command, "menuFilterTZ", "actFltCallback"},
    {K::Command, "menuUndoFilter", "actUnDo"},
    {K::Command, "N38", "actReDo"},
    {K::Command, "N72", "actLoadFltChip"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "N69", "actResultCodeStat"},
    {K::Command, "N71", "actResultClear"},
};
const TMenuEntryDef kData[] = {
    {K::Command, "N34", "actDataStatView"},
    {K::Command, nullptr, "mnuMediaStat"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuKJResult", "actDataBouns", nullptr, 0},
    {K::Command, "N46", "actDataBouns", "媒体数据维护", 1},
    {K::Separator, nullptr, nullptr},
    {K::Command, "N10", "actDataStat"},
};
const TMenuEntryDef kSystem[] = {
    {K::Command, "mnuFilterManage", "actSysFilterDll"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuSysConfig", "actSysConfig"},
    {K::Command, "N63", "actSysStatConfig"},
    {K::Command, "mnuMediaModal", "actMediaModal"},
    {K::Command, "N56", "actMCompModal"},
    {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "mnuToolNotebook", nullptr, 0, "notepad.exe"},
    {K::Command, nullptr, "mnuToolCalc", nullptr, 0, "calc.exe"},
};
const TMenuEntryDef kHelp[] = {
    {K::Command, "mnuHelpIndex", "actHelp"}, {K::Separator, nullptr, nullptr},
    {K::Command, "mnuZCBBS", "actHelpBBS"},  {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "mnuAbout"},
};

const TMenuDef kMenus[] = {
    {"mnuFile", "文件(&F)", kFile},         {"mnuOnline", "在线更新(&U)", kOnline},
    {"mnuResult", "投注结果(&R)", kResult}, {"mnuData", "数据图表(&I)", kData},
    {"mnuSystem", "系统(&S)", kSystem},     {"mnuHelp", "使用帮助(&H)", kHelp},
};

const TMenuEntryDef kPopChip[] = {
    {K::Command, nullptr, "actFileLoadProj"},  {K::Command, nullptr, "actFileSaveProj"},
    {K::Separator, nullptr, nullptr},          {K::Command, nullptr, "actCodeRandom"},
    {K::Command, nullptr, "actCodeSelectAll"}, {K::Command, nullptr, "actCodeClearAll"},
    {K::Command, nullptr, "actCodeSmart"},     {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "actCodeInput"},     {K::Command, nullptr, "actChipResultToFs"},
};

// The tags of the four actFltValidate entries, 1, 2, 0 and 3, do not follow the order of the rows,
// so a handler has to go by the tag and not by the position.
const TMenuEntryDef kPopFilter[] = {
    {K::Command, nullptr, "actFileLoadFltSet"},
    {K::Command, nullptr, "actFileSaveFltSet"},
    {K::Command, nullptr, "mnuClearFilter"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "popBatchFilter", "actBatchFilter"},
    {K::Command, "popBatBatFilter", "actBatBatFilter"},
    {K::Command, nullptr, "mnuTotalErr"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuFltValidate", "actFltValidate", "过滤前校验", 1},
    {K::Command, "mnuFltTZValidate", "actFltValidate", "被滤除注校验", 2},
    {K::Command, "mnuFltValidateOne", "actFltValidate", "单注校验", 0},
    {K::Command, "mnuFltValidateHis", "actFltValidate", "历史开奖校验", 3},
    {K::Separator, nullptr, nullptr},
    {K::Command, "popFltCallback", "actFltCallback"},
    {K::Separator, nullptr, nullptr},
    {K::Command, "popFilterManage", "actSysFilterDll"},
};

// Submenus are written flat: rows between SubMenu and EndSubMenu, separators included, go into the
// submenu. The tags 1 to 3 and 1, 21, 22 reach the shrink and sort handlers as their mode.
const TMenuEntryDef kPopResult[] = {
    {K::Command, "popPrint", "actPrint"},
    {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "actLoadResult"},
    {K::Command, nullptr, "actSaveResult"},
    {K::Separator, nullptr, nullptr},
    {K::SubMenu, "mnuResultShrink", nullptr, "投注结果缩水"},
    {K::Command, "mnuShrink1", "actResultFreeShrink", "中5保4缩水", 1},
    {K::Command, "mnuShrink2", "actResultFreeShrink", "中5保3缩水", 2},
    {K::Command, "mnuShrink3", "actResultFreeShrink", "中5保2缩水", 3},
    {K::EndSubMenu, nullptr, nullptr},
    {K::Command, nullptr, "actResultUnCombine"},
    {K::Command, nullptr, "actResultAdjust"},
    {K::Command, nullptr, "menuAnlyse"},
    {K::Command, nullptr, "mnuItem1"},
    {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "mnuCopyResult"},
    {K::Command, nullptr, "actChipEdit"},
    {K::Command, nullptr, "actChipDeleteSelect"},
    {K::Command, nullptr, "actChipAdd"},
    {K::Command, "popResultClear", "actResultClear"},
    {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "actRandSelect"},
    {K::SubMenu, "mnuResultSort", nullptr, "投注结果排序"},
    {K::Command, "mnuSort1", "actResultSort", "按字母顺序", 1},
    {K::Command, "mnuSort21", "actResultSort", "按投注注数(由小到大)", 21},
    {K::Command, "mnuSort22", "actResultSort", "按投注注数(由大到小)", 22},
    {K::Separator, nullptr, nullptr},
    {K::Command, nullptr, "actResultRandSort"},
    {K::EndSubMenu, nullptr, nullptr},
    {K::Separator, nullptr, nullptr},
    {K::Command, "mnuPopValidate28", "actResultSpecShotFlt"},
};

// A row of three nulls is a separator. A null caption keeps the text of the command, as for
// btnFileLoadFltSet, while tbtnDataEdit shows its own shorter one.
const TToolDef kTools[] = {
    {"btnFileLoadFltSet", "actFileLoadFltSet", nullptr},
    {nullptr, nullptr, nullptr},
    {"ToolButton4", "actQueryWinResult", nullptr},
    {nullptr, nullptr, nullptr},
    {"tbtnDataEdit", "actDataBouns", "数据维护"},
    {"tbtnCodeStat", "actDataStatView", "统计图表"},
    {nullptr, nullptr, nullptr},
    {"btn1", "mnuAbout", "关于"},
};

} // namespace

// This and the accessors below hand out views of static arrays, so the spans stay valid for the
// whole run and nothing is copied.
std::span<const TCommandDef> MainCommands() {
    return kCommands;
}
std::span<const TMenuDef> MainMenus() {
    return kMenus;
}
std::span<const TMenuEntryDef> PopChipEntries() {
    return kPopChip;
}
std::span<const TMenuEntryDef> PopFilterEntries() {
    return kPopFilter;
}
std::span<const TMenuEntryDef> PopResultEntries() {
    return kPopResult;
}
std::span<const TToolDef> ToolBarButtons() {
    return kTools;
}

// The actions are children of owner, which deletes them. The lambdas keep this, while their
// connections end with owner, so the table has to live as long as its actions can be triggered.
TCommandTable::TCommandTable(QWidget* owner) : owner_(owner) {
    for (const TCommandDef& c : kCommands) {
        auto* a = new QAction(U(c.caption), owner);
        a->setObjectName(c.name);
        if (c.key) {
            a->setShortcut(QKeySequence(QString::fromLatin1(c.key), QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (c.icon) a->setIcon(MenuIcon(c.icon));
        a->setEnabled(c.available);
        // A shortcut works only once its action belongs to a widget. Adding each one to the owner
        // lets keys such as F5 of actChip work although no menu table lists that command.
        owner->addAction(a);
        const QString name = c.name;
        // The action itself has no variant to report, so it passes 0; a handler with several modes
        // must give 0 a meaning.
        QObject::connect(a, &QAction::triggered, owner, [this, name] { Run(name, 0); });
        actions_.insert(name, a);
    }
}

// A later handler for the same name replaces the earlier one. Binding does not enable the action,
// and the name is not checked: a handler under a name that is not in kCommands is stored, but Run
// never reaches it.
void TCommandTable::Bind(const QString& name, THandler handler) {
    handlers_.insert(name, std::move(handler));
}

void TCommandTable::Run(const QString& name, int tag) {
    QAction* a = actions_.value(name);
    // The enabled test also holds back direct callers, which Qt does not stop as it does a click
    // on a greyed action.
    if (!a || !a->isEnabled()) return;
    auto it = handlers_.find(name);
    // A command without a handler, or with an empty one, does nothing; calling an empty
    // std::function would throw.
    if (it != handlers_.end() && *it) (*it)(tag);
}

// Gives BuildMenu the action to show for a row: the command's own action if the row has no name,
// otherwise a new one with its own caption and tag. An unknown command gives null, and BuildMenu
// leaves the row out.
QAction* TCommandTable::Entry(QWidget* parentMenu, const TMenuEntryDef& e) {
    QAction* cmd = actions_.value(e.command);
    if (!cmd) return nullptr;
    if (!e.entry) {
        if (e.hint) {
            // The command's action is shared, so this hint appears wherever that action is shown.
            cmd->setToolTip(U(e.hint));
            cmd->setStatusTip(U(e.hint));
        }
        return cmd;
    }
    // An entry of its own: it shows the command's key and follows its enabled state.
    auto* a = new QAction(e.caption ? U(e.caption) : cmd->text(), parentMenu);
    a->setObjectName(e.entry);
    a->setProperty("tag", e.tag);
    a->setIcon(cmd->icon());
    // The key is added as text only: Qt draws what follows the tab in the shortcut column, and a
    // second real shortcut would clash with the command's own. For N41 the text becomes the
    // caption, a tab and F12.
    if (!cmd->shortcut().isEmpty())
        a->setText(a->text() + '\t' + cmd->shortcut().toString(QKeySequence::NativeText));
    a->setEnabled(cmd->isEnabled());
    // Only the enabled state is kept in step after this; caption and icon stay as copied. With a
    // as context the connection ends when the entry is deleted.
    QObject::connect(cmd, &QAction::changed, a, [a, cmd] { a->setEnabled(cmd->isEnabled()); });
    const QString name = e.command;
    const int tag = e.tag;
    // Calls Run and not cmd->trigger(), because a trigger would arrive with tag 0. Clicking
    // mnuSort21 thus runs actResultSort with 21.
    QObject::connect(a, &QAction::triggered, owner_, [this, name, tag] { Run(name, tag); });
    return a;
}

void TCommandTable::BuildMenu(QMenu* menu, std::span<const TMenuEntryDef> entries) {
    QMenu* cur = menu;
    for (const TMenuEntryDef& e : entries) {
        switch (e.kind) {
        case TEntryKind::Separator:
            cur->addSeparator();
            break;
        case TEntryKind::SubMenu: {
            QMenu* sub = cur->addMenu(U(e.caption));
            sub->setObjectName(e.entry);
            cur = sub;
            break;
        }
        case TEntryKind::EndSubMenu:
            // Goes back to the top menu and not to a parent, so the tables can nest one level
            // only.
            cur = menu;
            break;
        case TEntryKind::Command:
            if (QAction* a = Entry(cur, e)) cur->addAction(a);
            break;
        }
    }
}

void TCommandTable::BuildMenuBar(QMenuBar* bar) {
    for (const TMenuDef& m : kMenus) {
        QMenu* menu = bar->addMenu(U(m.caption));
        menu->setObjectName(m.name);
        BuildMenu(menu, m.entries);
    }
    bar->addAction(actions_.value("Nriredu"));
}

void TCommandTable::BuildToolBar(QToolBar* bar) {
    for (const TToolDef& t : kTools) {
        if (!t.command) {
            bar->addSeparator();
            continue;
        }
        // cmd is used below without a null test, so each command in kTools has to exist in
        // kCommands.
        QAction* cmd = actions_.value(t.command);
        auto* b = new QToolButton(bar);
        b->setObjectName(t.name);
        // The default action gives the button its icon, text, tooltip and enabled state, and a
        // click triggers it, so tool buttons run with tag 0. It also overwrites the text, so the
        // button's own caption has to be set afterwards.
        b->setDefaultAction(cmd);
        if (t.caption) b->setText(U(t.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Qt refreshes the button from its default action when that changes, which brings back the
        // command's caption; this puts the button's own one in again.
        QObject::connect(cmd, &QAction::changed, b, [b, cmd, t] {
            if (t.caption) b->setText(U(t.caption));
            b->setEnabled(cmd->isEnabled());
        });
        bar->addWidget(b);
    }
}

} // namespace numsieve::gui
