#pragma once
// Step ② of the main window without widgets: the filter rows, the plug-in rows and the total
// tolerance as plain state, the filter set built from them, the filter action (F6) through
// the filter pass, and the filter sets kept in .qrp files.
#include "workflow/CommFltPanel.h"

#include <array>
#include <string>
#include <vector>

namespace numsieve {

class IUiServices;
class TExtIniFile;
class TFilterFactoryBase;
class TMainSession;

inline constexpr const char* kMsgFltNoBet = "对不起，请先进行投注操作！";
inline constexpr const char* kMsgFltNoCondition = "对不起，请先设置过滤条件！";
inline constexpr const char* kMsgFltNoResultFile = "投注结果为空，请先进行投注操作！";
inline constexpr const char* kMsgFltPrepareFailed = "过滤条件设置错误，过滤操作被取消！";
inline constexpr const char* kMsgFltCreateFailed = "对不起，生成过滤对象时发生错误！";
inline constexpr const char* kMsgFltPreparing = "正在准备过滤，请稍等...";
inline constexpr const char* kMsgFltDone = "过滤完毕";
inline constexpr const char* kMsgFltClearAsk = "确实要清空当前全部过滤条件吗？";
inline constexpr const char* kDllHintSep = "&_&";
// The tolerance lists hold 0 .. kTotalErrBase + the number of plug-in rows.
inline constexpr int kTotalErrBase = 53;
inline constexpr int kFilterRowCount = 37;

struct TFilterRowDef {
    int No;
    const char* Tab;
    const char* Caption;
    const char* Kind;
};
// The rows in the order in which they stand on their tabs.
extern const TFilterRowDef kFilterRows[kFilterRowCount];
// The row of number no (1..37).
const TFilterRowDef& FilterRowDef(int no);
// False while the kind table cannot create the row's kind yet (the row is shown disabled).
bool FilterRowAvailable(int no);

struct TFilterRowState {
    bool Ticked = false;
    std::string Text;
    // The row's tolerance box (member of the total-tolerance group).
    bool InTotal = false;
};

struct TPluginRow {
    std::string Name;
    // As the settings hold it; relative paths are taken against the program folder.
    std::string DllFile;
    TFilterRowState State;
    // The button's hint: name + "&_&" + library file.
    std::string Hint() const { return Name + kDllHintSep + DllFile; }
};

struct TFilterPanel {
    TCommFltPanel Comm;
    // Indexed by row number; entry 0 is unused.
    std::array<TFilterRowState, kFilterRowCount + 1> Rows{};
    std::vector<TPluginRow> Plugins;
    bool TotalErr = false;
    int TotalMin = 0;
    int TotalMax = 0;

    int TotalErrLast() const { return kTotalErrBase + static_cast<int>(Plugins.size()); }
    // A row's tolerance box is enabled while the row is ticked and the total tolerance is on.
    bool RowErrEnabled(const TFilterRowState& r) const { return r.Ticked && TotalErr; }
};

// The installed filter plug-ins of the settings section 过滤插件, in key order: the key is
// the name, the third "&_&" part of the value (trimmed) the library file.
std::vector<TPluginRow> ReadPluginRows(const TExtIniFile& ini);

// Rebuilds the set from the panel: the common filter, the ticked rows in number order, the
// ticked plug-in rows, the total tolerance (0-0 while it is off). Always true.
bool CreateAllFilter(TFilterFactoryBase& set, const TFilterPanel& panel);
// Index of the first filter whose name equals name exactly, -1 when none.
int FindFlt(const TFilterFactoryBase& set, const std::string& name);
// Loads the filter sections of file into the set and shows them in the panel. A tolerance
// bound the lists do not offer selects the nearest item.
bool LoadFilterSet(TFilterFactoryBase& set, const std::string& file, TFilterPanel& panel);
// Builds the set from the panel and writes its sections into file (other sections stay).
// False when the file cannot be written; the file is then unchanged.
bool SaveFilterSet(TFilterFactoryBase& set, const TFilterPanel& panel, const std::string& file);
// The filter set alone ("保存过滤设置"): a new file, written beside and renamed over file.
bool SaveFilterSetFile(TFilterFactoryBase& set, const TFilterPanel& panel, const std::string& file);
// Unticks and empties every row, the common filter and the total tolerance.
void ClearAllFilter(TFilterPanel& panel);

// Fetches a plug-in library from the program's server into file. The download window is not
// part of the program yet, so the standing downloader reports failure and nothing is fetched.
class IPluginDownloader {
public:
    virtual ~IPluginDownloader() = default;
    virtual bool DownLoadFile(const std::string& url, const std::string& file) = 0;
};
class TNoPluginDownloader : public IPluginDownloader {
public:
    bool DownLoadFile(const std::string&, const std::string&) override { return false; }
};

// The row button of built-in row no: the kind's condition dialog on the row's text; true
// (and text replaced by the dialog's answer) when the dialog was confirmed.
bool OpenFilterRow(TFilterFactoryBase& set, int no, std::string& text);
// The row button of a plug-in row. A library not installed yet: the question whether to
// download it, then the downloader; a refused or failed download stops (false).
bool OpenPluginRow(TFilterFactoryBase& set, const TPluginRow& row, std::string& text,
                   IUiServices& ui, IPluginDownloader& downloader);
// "【name】过滤插件还未安装，是否从服务器下载该插件？"
std::string PluginDownloadQuestion(const std::string& name);
// The server address of a plug-in library: CurUrlRoot + "down/zav/dll/" + the path after
// the "Flt" folder.
std::string PluginDownloadUrl(const std::string& dllFile);

struct TFilterRun {
    // The summary, or the reason why the pass did not run.
    std::string Msg;
    // The status pane's text after the action.
    std::string Status;
    // The pass ran to its end (the result was rewritten).
    bool Done = false;
    // The pass started (an undo snapshot was taken, the view shows page 1 afterwards).
    bool Started = false;
};

// The filter action (F6): the set rebuilt from the panel, then the pass over the session's
// result. viewEmpty is the result view's emptiness (after New project); countText the count
// the window shows. A cancelled or failed pass keeps the current result and the rejects of
// the last completed pass. Shows the message when ShowFltInfo is on.
TFilterRun FilterAction(TMainSession& session, const TFilterPanel& panel, bool viewEmpty,
                        const std::string& countText, int pumpMs = 40);
// ExecuteFilter with the set as it stands.
TFilterRun ExecuteFilter(TMainSession& session, bool viewEmpty, const std::string& countText,
                         int pumpMs = 40);

} // namespace numsieve
