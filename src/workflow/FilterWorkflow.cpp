/*
 * Carries filter conditions between the panel state, a filter set and set files, and runs the
 * filter action on them. CreateAllFilter goes from panel to set, LoadFilterSet from file through
 * the set to the panel, and both match entries by kind or plug-in name, not by position. Texts of
 * numbered and plug-in rows are converted with ConvertFltStrWhenGet on the way into a filter and
 * with ConvertFltStrWhenSet on the way out. FilterAction rebuilds the session's set, then
 * ExecuteFilter checks the preconditions, prepares the set, records undo and starts the pass.
 */
#include "workflow/FilterWorkflow.h"

#include "core/AppState.h"
#include "core/AtomicFile.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"
#include "core/UiServices.h"
#include "filter/CommFilter.h"
#include "filter/DllFilter.h"
#include "filter/FilterFactory.h"
#include "frame/Progress.h"
#include "workflow/FilterResult.h"
#include "workflow/MainSession.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace numsieve {

namespace fs = std::filesystem;

// Not sorted by number: 14 and 23 stand before 15, and 13 opens the second tab, so look a row up
// with FilterRowDef instead of indexing by number. Kind, not Caption, is the key used for the kind
// table, for adding to a set and for finding the row again after a load.
const TFilterRowDef kFilterRows[kFilterRowCount] = {
    {1, "高级A", "分组号码", "分组号码过滤"},      {2, "高级A", "连续号码", "连续号码过滤"},
    {3, "高级A", "号码和值", "号码和值过滤"},      {4, "高级A", "号码尾数", "号码尾数过滤"},
    {5, "高级A", "冷号过滤", "冷号过滤"},          {6, "高级A", "定位过滤", "定位过滤"},
    {7, "高级A", "和值奇偶", "和值奇偶过滤"},      {8, "高级A", "交集保留", "交集保留"},
    {9, "高级A", "数字特征", "数字特征过滤"},      {10, "高级A", "余数个数", "余数个数过滤"},
    {11, "高级A", "匹配过滤", "号码匹配过滤"},     {12, "高级A", "交集滤除", "交集滤除"},
    {14, "高级A", "区间过滤", "号码区间过滤"},     {23, "高级A", "号码等级", "号码等级和过滤"},
    {15, "高级A", "平均命中", "平均命中过滤"},     {13, "高级B", "超级媒体", "超级媒体过滤"},
    {16, "高级B", "号码遗传", "号码遗传过滤"},     {17, "高级B", "开奖过滤", "开奖历史过滤"},
    {18, "高级B", "遗漏总值", "遗漏总值过滤"},     {19, "高级B", "超级对比", "超级媒体对比过滤"},
    {20, "高级B", "历史排除", "历史指标排除过滤"}, {21, "高级B", "遗漏区间", "遗漏区间过滤"},
    {22, "高级B", "冷温热号", "冷温热号过滤"},     {25, "高级B", "号码生克", "号码生克过滤"},
    {24, "高级B", "散度偏度", "散度偏度过滤"},     {26, "高级B", "号码搭配", "号码搭配过滤"},
    {27, "高级B", "行列组合", "行列组合过滤"},     {28, "高级B", "江恩螺旋", "江恩螺旋过滤"},
    {29, "高级B", "号码组合", "号码组合过滤"},     {30, "高级B", "尾数匹配", "尾数匹配过滤"},
    {31, "高级C", "高级常规", "高级常规过滤"},     {32, "高级C", "位势间距", "位势间距"},
    {33, "高级C", "尾数类型", "尾数类型"},         {34, "高级C", "余数比例", "余数比例"},
    {35, "高级C", "位势号码", "位势号码"},         {36, "高级C", "尾数个数", "尾数个数"},
    {37, "高级C", "定位余数", "定位余数"},
};

const TFilterRowDef& FilterRowDef(int no) {
    for (const TFilterRowDef& d : kFilterRows)
        if (d.No == no) return d;
    // An unknown number falls back to row 1 instead of failing, so callers have to pass a valid
    // one.
    return kFilterRows[0];
}

bool FilterRowAvailable(int no) {
    // Held as std::string so that the comparison below is by text and not by pointer. A kind that
    // is listed without a Make function counts as unavailable.
    const std::string kind = FilterRowDef(no).Kind;
    for (const TFilterKind& k : kFilterKinds)
        if (k.Key && kind == k.Key) return k.Make != nullptr;
    return false;
}

std::vector<TPluginRow> ReadPluginRows(const TExtIniFile& ini) {
    std::vector<TPluginRow> rows;
    std::vector<std::string> keys;
    ini.ReadIdents(kFltPluginSection, keys);
    for (const std::string& key : keys) {
        const std::string name = StrUtil::Trim(key);
        // A key starting with ";" is treated as a disabled entry.
        if (name.empty() || name[0] == ';') continue;
        const std::string value = ini.ReadString(kFltPluginSection, key, "");
        std::vector<std::string> parts;
        // Splits at each separator and also pushes the tail, so "a&_&b&_&c.dll" gives three parts
        // and an empty value gives one empty part.
        for (std::size_t start = 0;;) {
            const std::size_t at = value.find(kDllHintSep, start);
            parts.push_back(value.substr(start, at == std::string::npos ? at : at - start));
            if (at == std::string::npos) break;
            start = at + std::strlen(kDllHintSep);
        }
        // Without a library name in the third part there is nothing to load, so the entry gets no
        // row.
        if (parts.size() < 3 || StrUtil::Trim(parts[2]).empty()) continue;
        TPluginRow row;
        row.Name = name;
        row.DllFile = StrUtil::Trim(parts[2]);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool CreateAllFilter(TFilterFactoryBase& set, const TFilterPanel& panel) {
    set.Clear();
    ResetDllInstances();
    const std::string comm = panel.Comm.GetFilter();
    // No common filter is added for an empty text. A panel with nothing ticked thus leaves the set
    // at count 0, which ExecuteFilter reports as a missing condition.
    if (!comm.empty()) {
        if (TFilter* f = set.Add(kCommFilterName)) {
            f->SetFltStr(comm);
            if (auto* c = dynamic_cast<TCommFilterBase*>(f))
                c->FCanErrNames = panel.Comm.GetCanError();
        }
    }
    for (int no = 1; no <= kFilterRowCount; ++no) {
        const TFilterRowState& r = panel.Rows[no];
        if (!r.Ticked) continue;
        TFilter* f = set.Add(FilterRowDef(no).Kind);
        // A kind the set cannot supply is left out, and the build goes on with the remaining rows.
        if (!f) continue;
        std::string text;
        TFilterFactoryBase::ConvertFltStrWhenGet(r.Text, text);
        f->SetFltStr(text);
        // A row keeps its InTotal mark in the panel while the total tolerance is off; the filter
        // joins the group only when both are on.
        f->FInTotalErr = r.InTotal && panel.TotalErr;
    }
    for (const TPluginRow& p : panel.Plugins) {
        if (!p.State.Ticked) continue;
        TFilter* f = set.Add(p.Name, p.DllFile);
        if (!f) continue;
        std::string text;
        TFilterFactoryBase::ConvertFltStrWhenGet(p.State.Text, text);
        f->SetFltStr(text);
        f->FInTotalErr = p.State.InTotal && panel.TotalErr;
    }
    if (panel.TotalErr)
        set.SetTotalCanErr(true, panel.TotalMin, panel.TotalMax);
    else
        set.SetTotalCanErr(false, 0, 0);
    return true;
}

int FindFlt(const TFilterFactoryBase& set, const std::string& name) {
    for (int i = 0; i < set.GetCount(); ++i)
        if (set.Get(i)->FName == name) return i;
    return -1;
}

namespace {

void ShowRow(const TFilterFactoryBase& set, const std::string& name, TFilterRowState& row) {
    const int at = FindFlt(set, name);
    row.Ticked = at >= 0;
    // For a row missing from the set only the tick is cleared; its text and tolerance mark stay in
    // the panel.
    if (at < 0) return;
    const TFilter* f = set.Get(at);
    row.InTotal = f->FInTotalErr;
    TFilterFactoryBase::ConvertFltStrWhenSet(f->FltStr(), f->FName, row.Text);
}

} // namespace

bool LoadFilterSet(TFilterFactoryBase& set, const std::string& file, TFilterPanel& panel) {
    // On failure the panel has not been touched yet, though the set may no longer match it.
    if (!set.LoadFromFile(file)) return false;
    bool on = false;
    int lo = 0, hi = 0;
    set.GetTotalCanErr(on, lo, hi);
    panel.TotalErr = on;
    // The upper limit depends on the number of plug-in rows, so Plugins must be filled before
    // loading. With two plug-ins the limit is 53 + 2 = 55, and a stored 60 becomes 55.
    panel.TotalMin = std::clamp(lo, 0, panel.TotalErrLast());
    panel.TotalMax = std::clamp(hi, 0, panel.TotalErrLast());
    const int comm = FindFlt(set, kCommFilterName);
    if (comm >= 0) {
        const TFilter* f = set.Get(comm);
        panel.Comm.SetFilter(f->FltStr());
        const auto* c = dynamic_cast<const TCommFilterBase*>(f);
        panel.Comm.SetCanError(c ? c->FCanErrNames : std::string());
    } else {
        panel.Comm.Clear();
    }
    for (int no = 1; no <= kFilterRowCount; ++no)
        ShowRow(set, FilterRowDef(no).Kind, panel.Rows[no]);
    // Only plug-ins that have a row are shown. Any other plug-in filter in the loaded set
    // disappears at the next CreateAllFilter, which builds from the panel alone.
    for (TPluginRow& p : panel.Plugins) ShowRow(set, p.Name, p.State);
    return true;
}

bool SaveFilterSet(TFilterFactoryBase& set, const TFilterPanel& panel, const std::string& file) {
    // Saving replaces the contents of the set passed in, so filters it held before are gone
    // afterwards.
    CreateAllFilter(set, panel);
    try {
        set.SaveToFile(file);
    } catch (const EEngineError&) {
        return false;
    }
    return true;
}

bool SaveFilterSetFile(TFilterFactoryBase& set, const TFilterPanel& panel,
                       const std::string& file) {
    // The write runs as a callback on a temporary name, and its bool result tells ReplaceVia
    // whether it succeeded.
    return AtomicFile::ReplaceVia(
        file, [&](const std::string& temp) { return SaveFilterSet(set, panel, temp); });
}

void ClearAllFilter(TFilterPanel& panel) {
    panel.Comm.Clear();
    for (TFilterRowState& r : panel.Rows) r = TFilterRowState{};
    // Only State is reset, so plug-in rows keep their name and library. TotalMin and TotalMax also
    // stay, but CreateAllFilter passes 0 and 0 while TotalErr is off.
    for (TPluginRow& p : panel.Plugins) p.State = TFilterRowState{};
    panel.TotalErr = false;
}

namespace {

bool OpenFilter(TFilter* f, std::string& text) {
    if (!f) return false;
    std::string cond;
    TFilterFactoryBase::ConvertFltStrWhenGet(text, cond);
    f->SetFltStr(cond);
    if (!f->Open()) return false;
    // Reached only after a confirmed dialog, so a cancel or a null filter leaves the caller's text
    // unchanged.
    TFilterFactoryBase::ConvertFltStrWhenSet(f->FltStr(), f->FName, text);
    return true;
}

} // namespace

bool OpenFilterRow(TFilterFactoryBase& set, int no, std::string& text) {
    // The filter added for the dialog is not removed here. FilterAction is unaffected, because it
    // clears and rebuilds the set before its pass.
    return OpenFilter(set.Add(FilterRowDef(no).Kind), text);
}

std::string PluginDownloadQuestion(const std::string& name) {
    return "【" + name + "】过滤插件还未安装，是否从服务器下载该插件？";
}

std::string PluginDownloadUrl(const std::string& dllFile) {
    std::string rest = dllFile;
    // Keeps what follows the first marker found: "D:/prog/Flt/abc.dll" becomes "abc.dll". A path
    // without a marker is appended whole.
    for (const char* marker : {"/Flt/", "\\Flt\\"}) {
        const std::size_t at = dllFile.find(marker);
        if (at != std::string::npos) {
            rest = dllFile.substr(at + std::strlen(marker));
            break;
        }
    }
    return App().CurUrlRoot + "down/zav/dll/" + rest;
}

bool OpenPluginRow(TFilterFactoryBase& set, const TPluginRow& row, std::string& text,
                   IUiServices& ui, IPluginDownloader& downloader) {
    const std::string file = fs::path(row.DllFile).is_absolute()
                                 ? row.DllFile
                                 : TShareFunc::GetAbsolutePath(row.DllFile);
    // With the error_code overload a failing check counts as a missing file instead of throwing.
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (ui.ShowQuestion(PluginDownloadQuestion(row.Name), TMsgButtons::YesNo) !=
            TMsgResult::Yes)
            return false;
        // The downloader checks the library before it keeps the file.
        if (!downloader.DownLoadFile(PluginDownloadUrl(row.DllFile), file)) return false;
    }
    // Add receives the path as the settings hold it, as in CreateAllFilter; the resolved path
    // serves only the existence check and the download.
    return OpenFilter(set.Add(row.Name, row.DllFile), text);
}

TFilterRun ExecuteFilter(TMainSession& session, bool viewEmpty, const std::string& countText,
                         int pumpMs) {
    TFilterRun run;
    TAppState& app = App();
    std::error_code ec;
    if (!fs::exists(app.CurTZFile, ec) || viewEmpty) {
        run.Msg = kMsgFltNoBet;
        return run;
    }
    TFilterFactoryBase& set = session.Filters();
    if (set.GetCount() == 0) {
        run.Msg = kMsgFltNoCondition;
    } else if (!fs::exists(app.CurTZFile, ec)) {
        run.Msg = kMsgFltNoResultFile;
    } else if (!set.Prepare()) {
        run.Msg = kMsgFltPrepareFailed;
    } else {
        // Recorded after all checks, so a refused action leaves no snapshot, and before the pass,
        // which splits and rewrites the result.
        session.RecordUndo();
        run.Started = true;
        IProgressPtr waiting = NewfrmProgress();
        waiting->SetLabel(kMsgFltPreparing);
        waiting->SetPosition(0);
        TFilterPassOptions options;
        options.RejectsFile = app.FltTZFile;
        options.CountBefore = countText;
        options.PumpMs = pumpMs;
        // Done stays false after a cancel and after an engine error alike, while Started is
        // already true; Msg tells the two apart. Other exception types pass through to the caller.
        try {
            run.Done =
                FilterResult(set, session.Stream(), options, run.Msg) == TFilterPassStatus::Done;
        } catch (const EEngineError& e) {
            // The pass replaced nothing: the result and the last rejects are as they were.
            run.Msg = e.what();
        }
    }
    run.Status = kMsgFltDone;
    return run;
}

TFilterRun FilterAction(TMainSession& session, const TFilterPanel& panel, bool viewEmpty,
                        const std::string& countText, int pumpMs) {
    TFilterRun run;
    if (!CreateAllFilter(session.Filters(), panel)) {
        run.Msg = kMsgFltCreateFailed;
    } else {
        run = ExecuteFilter(session, viewEmpty, countText, pumpMs);
    }
    // ExecuteFilter only fills Msg, so a caller that uses it directly has to show the message
    // itself.
    if (App().ShowFltInfo && !run.Msg.empty()) session.Ui().ShowMsg(run.Msg);
    return run;
}

} // namespace numsieve
