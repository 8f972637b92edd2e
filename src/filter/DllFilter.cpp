#include "filter/DllFilter.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/ShareFunc.h"
#include "filter/DllCommCall.h"
#include "filter/FilterFactory.h"
#include "frame/ZvTempFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {

namespace {

void* gOwnerWindow = nullptr;

template <class T> void Bind(void* handle, const char* name, T& entry) {
    entry = reinterpret_cast<T>(::dlsym(handle, name));
}

// What came out of a library, as text for the report.
const char* WhatOf(std::exception_ptr e) {
    static std::string text;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text = ex.what();
    } catch (...) {
        text.clear();
    }
    return text.c_str();
}

// The paths loaded since the last reset, by file identity: two spellings of one file (or a
// link to it) would otherwise share one loaded instance.
struct TInstances {
    std::set<std::string> loaded;
    int counter = 0;
    // The folder of this run's copies; made on the run's first copy.
    std::string folder;
};

TInstances& Instances() {
    static TInstances instances;
    return instances;
}

std::string FileKey(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// True when the file is mapped into this process already (by a filter of an earlier run that
// still lives, say); dlopen would then hand out that same instance.
bool AlreadyMapped(const std::string& path) {
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) return false;
    ::dlclose(h);
    return true;
}

void CloseFd(int fd) {
    if (fd >= 0) ::close(fd);
}

// Copies source to target through a new file beside it that is then renamed into place, so
// that no file a library was loaded from is ever rewritten. Raises EFileError.
void CopyLibrary(const std::string& source, const std::string& target) {
    const std::string part = target + ".part";
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw EFileError("cannot open \"" + source + "\": " + std::strerror(errno));
    int out = -1;
    try {
        out = CreateNewFile(part);
        std::vector<char> buf(1 << 16);
        for (;;) {
            const ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw EFileError("cannot read \"" + source + "\": " + std::strerror(errno));
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w =
                    ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0)
                    throw EFileError("cannot write \"" + part + "\": " + std::strerror(errno));
                done += w;
            }
        }
        if (::close(out) != 0) {
            out = -1;
            throw EFileError("cannot write \"" + part + "\": " + std::strerror(errno));
        }
        out = -1;
        if (::rename(part.c_str(), target.c_str()) != 0)
            throw EFileError("cannot rename \"" + part + "\": " + std::strerror(errno));
    } catch (...) {
        CloseFd(out);
        CloseFd(in);
        ::unlink(part.c_str());
        throw;
    }
    CloseFd(in);
}

std::string RunFolder() {
    TInstances& inst = Instances();
    if (inst.folder.empty()) {
        std::string templ = GetWindowsTempDir() + "dll-XXXXXX";
        if (!::mkdtemp(templ.data()))
            throw EFileError("cannot create a folder in \"" + GetWindowsTempDir() + "\"");
        inst.folder = templ + "/";
    }
    return inst.folder;
}

} // namespace

// --- TDllFilterBase

TDllFilterBase::TDllFilterBase(const std::string& name, const std::string& dllFile) {
    FName = name.empty() ? std::string(kDllFilterDefaultName) : name;
    // A name without a folder would make dlopen search the library path.
    FDllFile = TShareFunc::GetAbsolutePath(dllFile);
}

TDllFilterBase::~TDllFilterBase() {
    Unload();
}

void TDllFilterBase::Unload() {
    Entries = TDllEntries{};
    if (FDllHandle) ::dlclose(FDllHandle);
    FDllHandle = nullptr;
}

void TDllFilterBase::ReportCallError(const char* entry, const char* what) {
    if (errorShown_) return;
    errorShown_ = true;
    std::string text = std::string(kMsgDllCallFailed) + FDllFile + "\r\n" + entry;
    if (what && *what) text += std::string(": ") + what;
    TShareFunc::ShowMsg(text);
}

void TDllFilterBase::PassCurrentChip() {
    TAppState& app = App();
    if (Entries.FltSetBChipF)
        Entries.FltSetBChipF(&app.CurFltChipF);
    else if (Entries.FltSetBChipD)
        Entries.FltSetBChipD(&app.CurFltChipD);
}

const char* TDllFilterBase::ChipText(std::string_view chipText) {
    chipText_.assign(chipText);
    return chipText_.c_str();
}

void TDllFilterBase::FExecute(std::string_view chipText, int& err1, int&) {
    err1 = 0;
    try {
        if (Entries.FltExecute) {
            PassCurrentChip();
            err1 = Entries.FltExecute(ChipText(chipText));
        } else if (Entries.SsqExecute) {
            err1 = Entries.SsqExecute(ChipText(chipText));
        }
    } catch (...) {
        // The bet stays: a failing library removes nothing.
        err1 = 0;
        ReportCallError(Entries.FltExecute ? FltPluginApi::kFltExecute : FltPluginApi::kSsqExecute,
                        WhatOf(std::current_exception()));
    }
}

void TDllFilterBase::FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) {
    TFilter::FDebug(chipText, showAll, rec);
    try {
        if (Entries.FltDebug) {
            PassCurrentChip();
            Entries.FltDebug(&rec, ChipText(chipText), showAll);
        } else if (Entries.SsqDebug) {
            const char* text = Entries.SsqDebug(ChipText(chipText), showAll);
            rec.DebugText = text ? text : "";
        }
    } catch (...) {
        ReportCallError(Entries.FltDebug ? FltPluginApi::kFltDebug : FltPluginApi::kSsqDebug,
                        WhatOf(std::current_exception()));
    }
}

bool TDllFilterBase::FOpen() {
    std::int32_t result = 0;
    try {
        if (Entries.SetFilterStr) Entries.SetFilterStr(FltStr().c_str());
        if (Entries.FltOpen) result = Entries.FltOpen(DllOwnerWindow());
        if ((result & 0xFF) != 0 && Entries.GetFilterStr) {
            const char* text = Entries.GetFilterStr();
            SetFltStr(text ? text : "");
        }
    } catch (...) {
        errorShown_ = false; // an edit is one action of the user: always say why it failed
        ReportCallError(FltPluginApi::kFltOpen, WhatOf(std::current_exception()));
        return false;
    }
    return (result & 0xFF) != 0;
}

bool TDllFilterBase::FPrepare() {
    errorShown_ = false;
    bool result = true;
    try {
        if (Entries.SetFilterStr) Entries.SetFilterStr(FltStr().c_str());
        if (Entries.FltPrepare) result = Entries.FltPrepare();
    } catch (...) {
        ReportCallError(FltPluginApi::kFltPrepare, WhatOf(std::current_exception()));
        result = false;
    }
    // A report during preparation does not silence the run's first report.
    errorShown_ = false;
    return result;
}

void TDllFilterBase::GetSomeStatVal(std::int32_t flag, const std::string& items,
                                    const std::string& cond, std::string& result) {
    if (!Entries.GetSomeStatVal) return;
    try {
        const char* text = Entries.GetSomeStatVal(flag, items.c_str(), cond.c_str());
        result = text ? text : "";
    } catch (...) {
        errorShown_ = false;
        ReportCallError(FltPluginApi::kGetSomeStatVal, WhatOf(std::current_exception()));
    }
}

// --- TDllFilter

TDllFilter::TDllFilter(const std::string& name, const std::string& dllFile)
    : TDllFilterBase(name, dllFile) {
    LoadDllFunction();
}

bool TDllFilter::LoadDllFunction() {
    bool result = false;
    try {
        FDllHandle = ::dlopen(FDllFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (...) {
        FDllHandle = nullptr; // a library whose start-up raised counts as not loaded
    }
    if (!FDllHandle) {
        TShareFunc::ShowMsg(kMsgDllNotLoaded + FDllFile);
        return false;
    }
    namespace api = FltPluginApi;
    try {
        Bind(FDllHandle, api::kFltExecute, Entries.FltExecute);
        Bind(FDllHandle, api::kFltDebug, Entries.FltDebug);
        Bind(FDllHandle, api::kFltOpen, Entries.FltOpen);
        Bind(FDllHandle, api::kFltPrepare, Entries.FltPrepare);
        Bind(FDllHandle, api::kGetFilterStr, Entries.GetFilterStr);
        Bind(FDllHandle, api::kSetFilterStr, Entries.SetFilterStr);
        Bind(FDllHandle, api::kFltSetBChipF, Entries.FltSetBChipF);
        Bind(FDllHandle, api::kFltSetBChipD, Entries.FltSetBChipD);
        Bind(FDllHandle, api::kGetSomeStatVal, Entries.GetSomeStatVal);
        Bind(FDllHandle, api::kBatFltCondFunc, Entries.BatFltCondFunc);
        Bind(FDllHandle, api::kSetCommCallFunc, Entries.SetCommCallFunc);
        result = true;
        if (Entries.BatFltCondFunc) Entries.BatFltCondFunc(&DllBatFltSet);
        if (Entries.SetCommCallFunc) Entries.SetCommCallFunc(&DllCommCallFunc);
    } catch (...) {
        // A library that fails while taking the host services still filters.
    }
    if (!Entries.FltExecute) {
        try {
            Bind(FDllHandle, api::kSsqExecute, Entries.SsqExecute);
            Bind(FDllHandle, api::kSsqDebug, Entries.SsqDebug);
            Bind(FDllHandle, api::kSsqOpen, Entries.FltOpen);
            Bind(FDllHandle, api::kSsqPrepare, Entries.FltPrepare);
            Bind(FDllHandle, api::kGetFilterStr, Entries.GetFilterStr);
            Bind(FDllHandle, api::kSetFilterStr, Entries.SetFilterStr);
            result = true;
        } catch (...) {
            TShareFunc::ShowMsg(kMsgDllNoEntry + FDllFile);
        }
    }
    return result;
}

// --- the instance rule

void ResetDllInstances() {
    TInstances& inst = Instances();
    inst.loaded.clear();
    inst.counter = 0;
    // The earlier run's copies may still be loaded: the next copies go elsewhere.
    inst.folder.clear();
}

std::string DllInstanceFile(const std::string& dllFile) {
    TInstances& inst = Instances();
    const std::string path = TShareFunc::GetAbsolutePath(dllFile);
    ++inst.counter;
    const std::string key = FileKey(path);
    if (inst.loaded.insert(key).second && !AlreadyMapped(path)) return path;
    std::string copy;
    try {
        copy = RunFolder() + "~dll" + std::to_string(inst.counter) + ".tmp";
    } catch (const EFileError&) {
        return GetWindowsTempDir() + "~dll" + std::to_string(inst.counter) + ".tmp";
    }
    try {
        CopyLibrary(path, copy);
        TZvTempFileList::Instance().Add(copy);
    } catch (const EFileError&) {
        // Nothing to load there: the filter reports the library as not loaded, by the name
        // the user knows when the library itself is missing.
        std::error_code ec;
        if (!fs::exists(path, ec)) return path;
    }
    return copy;
}

std::unique_ptr<TFilter> MakeDllFilter(const std::string& name, const std::string& dllFile) {
    return std::make_unique<TDllFilter>(name, DllInstanceFile(dllFile));
}

void InstallDllFilterHost() {
    SetDllFilterMaker(&MakeDllFilter);
}

void SetDllOwnerWindow(void* owner) {
    gOwnerWindow = owner;
}
void* DllOwnerWindow() {
    return gOwnerWindow;
}

} // namespace numsieve
