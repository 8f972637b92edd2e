#pragma once
// The filter of a plug-in library: loads the library, binds its entries by name, hands it the
// two host services and forwards preparation, execution, diagnosis and editing to it. Also the
// instance rule that gives every plug-in filter of a run its own copy of its library.
#include "filter/Filter.h"
#include "plugin/FltPluginApi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace numsieve {

inline constexpr const char* kDllFilterDefaultName = "过滤插件";
inline constexpr const char* kMsgDllNotLoaded = "过滤插件没有成功装入!\r\n";
inline constexpr const char* kMsgDllNoEntry = "定位应用入口函数失败!\r\n";
// An entry of the library raised an error; the run goes on without the library's verdict.
inline constexpr const char* kMsgDllCallFailed = "过滤插件运行出错!\r\n";

// One pointer per bound entry, null when the library lacks it.
struct TDllEntries {
    TSsqExecute SsqExecute = nullptr;
    TSsqDebug SsqDebug = nullptr;
    TFltOpen FltOpen = nullptr;
    TFltPrepare FltPrepare = nullptr;
    TGetFilterStr GetFilterStr = nullptr;
    TSetFilterStr SetFilterStr = nullptr;
    TFltExecute FltExecute = nullptr;
    TFltDebug FltDebug = nullptr;
    TFltSetBChipF FltSetBChipF = nullptr;
    TFltSetBChipD FltSetBChipD = nullptr;
    TBatFltCondFunc BatFltCondFunc = nullptr;
    TGetSomeStatVal GetSomeStatVal = nullptr;
    TSetCommCallFunc SetCommCallFunc = nullptr;
};

class TDllFilterBase : public TFilter {
public:
    // Names the filter (kDllFilterDefaultName when name is empty) and keeps the library path
    // (relative ones against the program folder); loading is the derived class's constructor.
    TDllFilterBase(const std::string& name, const std::string& dllFile);
    // Unloads the library, which frees its filter object.
    ~TDllFilterBase() override;

    // The library file actually loaded (the installed file or its copy).
    std::string FDllFile;
    // The dlopen handle; null when not loaded.
    void* FDllHandle = nullptr;
    TDllEntries Entries;

    void FExecute(std::string_view chipText, int& err1, int& err2) override;
    void FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) override;
    // The library's dialog on the condition text; accepted when the low byte of its answer is
    // not 0, and only then is the text read back.
    bool FOpen() override;
    bool FValidate() override { return true; }
    bool FPrepare() override;
    bool FReadsChipText() const override { return !FKeepsEveryBet(); }
    // A library that did not load, or has no verdict entry, keeps every bet.
    bool FKeepsEveryBet() const override {
        return Entries.FltExecute == nullptr && Entries.SsqExecute == nullptr;
    }

    // The library's statistic answer; result untouched when the library has no such entry.
    void GetSomeStatVal(std::int32_t flag, const std::string& items, const std::string& cond,
                        std::string& result);

    // Loads and binds; false when the library did not load or has no entries.
    virtual bool LoadDllFunction() = 0;

protected:
    // Shows one message for an error that came out of the library (once until the next
    // preparation, so a pass over many bets does not flood the user).
    void ReportCallError(const char* entry, const char* what);
    // Copies the current bet into the library, in the form it reads.
    void PassCurrentChip();
    const char* ChipText(std::string_view chipText);

private:
    void Unload();
    std::string chipText_;
    bool errorShown_ = false;
};

class TDllFilter : public TDllFilterBase {
public:
    TDllFilter(const std::string& name, const std::string& dllFile);
    bool LoadDllFunction() override;
};

// --- the library-instance rule of one run

// Starts a run (main filter run, validation run, batch run): empties the list of loaded
// library paths and the counter; the copies of the run go into a fresh folder.
void ResetDllInstances();
// The file to load for one more plug-in filter of this run: dllFile itself (relative paths
// against the program folder) when it is not loaded yet, else its copy "~dll<N>.tmp".
std::string DllInstanceFile(const std::string& dllFile);
// The filter of an installed plug-in under the instance rule; the filter set's plug-in maker.
std::unique_ptr<TFilter> MakeDllFilter(const std::string& name, const std::string& dllFile);
// Installs MakeDllFilter as the filter set's plug-in maker.
void InstallDllFilterHost();

// The window that owns a library's dialog (the main window as a QWidget*); null in tests.
void SetDllOwnerWindow(void* owner);
void* DllOwnerWindow();

} // namespace numsieve
