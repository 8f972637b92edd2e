/*
 * Holds an ordered set of filters, turns their single results into one verdict per bet, and moves
 * the set to and from INI sections. Filters enter through the Add overloads, and each change of
 * the set drops the short list that Prepare builds for IsDelete. Saving writes one key per filter,
 * and loading replays those keys through the virtual Add, so the derived class decides which
 * object a name gives. Long condition texts can be swapped for work file names, tracked in a
 * registry shared by the whole process.
 */
#include "filter/FilterFactory.h"

#include "core/AppState.h"
#include "core/BlockFile.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"
#include "core/TextCodec.h"
#include "filter/CommFilter.h"
#include "frame/GenId.h"
#include "frame/ZvTempFile.h"

#include <mutex>
#include <set>

namespace numsieve {

namespace {

// Shared by every factory in the process; while it is null, the plug-in overload of Add creates a
// TBareFilter instead.
TDllFilterMaker gDllFilterMaker = nullptr;

template <class T> std::unique_ptr<TFilter> Make() {
    return std::make_unique<T>();
}

// Changes only the bytes A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// True when the "|"-terminated list holds entry as one whole entry.
bool ListHasEntry(std::string_view list, std::string_view entry) {
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        // Text after the last bar does not count as an entry: "a_1|a_2" holds a_1 but not a_2.
        // Comparing whole pieces also keeps a_1 from matching inside "a_12|".
        if (bar == std::string_view::npos) return false;
        if (list.substr(0, bar) == entry) return true;
        list.remove_prefix(bar + 1);
    }
    return false;
}

// The ".mod" work files this process wrote; only these are read back as condition texts.
struct TModFiles {
    // Guards names; both ConvertFltStr functions take it, as they are static and may be called for
    // different sets.
    std::mutex mutex;
    std::set<std::string> names;
};
TModFiles& ModFiles() {
    // Built on first use, which the language makes thread-safe, and kept until the process ends.
    static TModFiles files;
    return files;
}

// A kind name as a piece of a file name: no folder separators, no control characters.
std::string CleanFileNamePart(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    // The limit of 40 counts characters, not bytes, so a name of three-byte characters may give
    // 120 bytes.
    for (std::size_t i = 0; i < name.size() && chars < 40;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length of the UTF-8 sequence: 0x41 gives 1, 0xE5 gives 3.
        // Copying whole sequences keeps the cut at 40 from splitting a character.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A sequence cut off by the end of the name is dropped, not copied in part.
        if (i + len > name.size()) break;
        if (len == 1) {
            // The dot is replaced too, so the part cannot add an extension of its own or form
            // "..".
            const bool bad = c < 0x20 || c == 0x7F ||
                             std::string_view("/\\:*?\"<>|.").find(static_cast<char>(c)) !=
                                 std::string_view::npos;
            out += bad ? '_' : static_cast<char>(c);
        } else {
            out.append(name.substr(i, len));
        }
        i += len;
        ++chars;
    }
    return out.empty() ? std::string("_") : out;
}

} // namespace

void SetDllFilterMaker(TDllFilterMaker maker) {
    gDllFilterMaker = maker;
}

std::string FltKey(const TFilter& filter) {
    // A filter named 定位过滤 with FID 3 gives "定位过滤_3"; LoadFromIni cuts at the underscore to get
    // both parts back.
    return filter.FName + "_" + std::to_string(filter.FID);
}

// --- the kind table; a kind is listed with a null maker until its class is built.
const TFilterKind kFilterKinds[40] = {
    {"常用过滤", &Make<TCommFilter>},
    {"分组号码过滤", nullptr},
    {"号码和值过滤", nullptr},
    {"连续号码过滤", nullptr},
    {"号码组合过滤", nullptr},
    {"号码尾数过滤", nullptr},
    {"冷号过滤", nullptr},
    {"定位过滤", nullptr},
    {"交集滤除", nullptr},
    {"交集保留", nullptr},
    {"开奖历史过滤", nullptr},
    {"号码匹配过滤", nullptr},
    {"平均命中过滤", nullptr},
    {"号码遗传过滤", nullptr},
    {"断点过滤", nullptr},
    {"数字特征过滤", nullptr},
    {"超级媒体过滤", nullptr},
    {"超级媒体对比过滤", nullptr},
    {"历史指标排除过滤", nullptr},
    {"和值奇偶过滤", nullptr},
    {"余数个数过滤", nullptr},
    {"号码区间过滤", nullptr},
    {"号码等级和过滤", nullptr},
    {"遗漏总值过滤", nullptr},
    {"遗漏区间过滤", nullptr},
    {"冷温热号过滤", nullptr},
    {"散度偏度过滤", nullptr},
    {"号码生克过滤", nullptr},
    {"号码搭配过滤", nullptr},
    {"行列组合过滤", nullptr},
    {"江恩螺旋过滤", nullptr},
    {"衡值轮盘阵过滤", nullptr},
    {"尾数匹配过滤", nullptr},
    {"高级常规过滤", nullptr},
    {"位势间距", nullptr},
    {"尾数类型", nullptr},
    {"位势号码", nullptr},
    {"尾数个数", nullptr},
    {"定位余数", nullptr},
    {"余数比例", nullptr},
};

// --- TFilterFactoryBase

TFilterFactoryBase::TFilterFactoryBase() = default;
TFilterFactoryBase::~TFilterFactoryBase() = default;

void TFilterFactoryBase::Clear() {
    // active_ holds plain pointers into filters_, so it is invalidated and emptied before the
    // filters are freed.
    activeValid_ = false;
    active_.clear();
    filters_.clear();
    FTotalCanErrMin = FTotalCanErrMax = 0;
}

TFilter* TFilterFactoryBase::Get(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return filters_[static_cast<std::size_t>(index)].get();
}

TFilter* TFilterFactoryBase::Add(std::unique_ptr<TFilter> filter) {
    if (!filter) return nullptr;
    // The new filter is not in active_, so IsDelete must walk the whole set until the next Prepare
    // or it would skip this filter.
    activeValid_ = false;
    filters_.push_back(std::move(filter));
    // The pointer stays valid when the vector grows, since only the owning pointers move; Clear
    // ends its life.
    return filters_.back().get();
}

TFilter* TFilterFactoryBase::Add(const std::string& name, const std::string& dllFile) {
    std::unique_ptr<TFilter> f;
    if (gDllFilterMaker) f = gDllFilterMaker(name, dllFile);
    // Reached without a maker and also when the maker returns null, so the caller still gets a
    // filter that carries the name.
    if (!f) f = std::make_unique<TBareFilter>(name);
    return Add(std::move(f));
}

TFilter* TFilterFactoryBase::GetFilter(std::string_view name) const {
    // Case counts here, unlike in TFilterFactory::Add, which compares lower-cased names.
    for (const auto& f : filters_)
        if (f->FName == name) return f.get();
    return nullptr;
}

void TFilterFactoryBase::SetTotalCanErr(bool on, int min, int max) {
    FTotalCanErr = on;
    FTotalCanErrMin = min;
    FTotalCanErrMax = max;
}

void TFilterFactoryBase::GetTotalCanErr(bool& on, int& min, int& max) const {
    on = FTotalCanErr;
    min = FTotalCanErrMin;
    max = FTotalCanErrMax;
}

bool TFilterFactoryBase::Prepare() {
    // Dropped first, so that a run stopped by the user below leaves IsDelete on the whole set and
    // not on an outdated list.
    activeValid_ = false;
    for (const auto& f : filters_) {
        if (f->Prepare()) continue;
        // Yes only moves on to the next filter. The failed one can still enter active_ below,
        // because that list depends on NeverDeletes alone.
        if (TShareFunc::ShowQuestion(f->FName + kMsgFltPrepareAsk, TMsgButtons::YesNo) !=
            TMsgResult::Yes)
            return false;
    }
    // Built after every filter has had its Prepare call. Leaving a filter out relies on
    // NeverDeletes meaning that its Execute would add nothing to the total.
    active_.clear();
    for (const auto& f : filters_)
        if (!f->NeverDeletes()) active_.push_back(f.get());
    activeValid_ = true;
    return true;
}

bool TFilterFactoryBase::IsDelete(std::string_view chipText) {
    // 64-bit, and no negative verdicts: the total only grows, so stopping early never
    // changes the outcome.
    long long total = 0;
    // Returns true once deletion is certain. A filter outside the total tolerance deletes with any
    // positive result; one inside it only adds to the total. With a window of 1-2, grouped results
    // of 1 and 1 give 2 and the bet is still open; another 1 gives 3, which is above 2, and
    // deletes it.
    auto test = [&](TFilter& f) {
        const int e = f.Execute(chipText);
        if (e <= 0) return false;
        total += e;
        return total > FTotalCanErrMax || !f.FInTotalErr;
    };
    if (activeValid_) {
        for (TFilter* f : active_)
            if (test(*f)) return true;
    } else {
        for (const auto& f : filters_)
            if (test(*f)) return true;
    }
    // The lower bound can be judged only after the last filter, as a later one could still raise
    // the total. With a window of 1-2 a total of 0 deletes the bet; with 0-0 it is kept.
    return total < FTotalCanErrMin;
}

bool TFilterFactoryBase::NeedsChipText() const {
    for (const auto& f : filters_)
        if (f->FReadsChipText()) return true;
    return false;
}

void TFilterFactoryBase::SaveToIni(TExtIniFile& ini) {
    // The set's own section holds exactly the set: keys of an earlier set would load again.
    ini.EraseSection(kFltSection);
    std::string group;
    for (const auto& f : filters_) {
        const std::string key = FltKey(*f);
        // An INI value takes one line, so the condition text is converted here and LoadFromIni
        // applies the opposite conversion.
        ini.WriteString(kFltSection, key, TSupFilter::FltCrlf2Semicolon(f->FltStr()));
        // This kind stores its own list of names under its own key and never enters the group
        // list. A filter that has the name but not the class, such as a bare one, writes an empty
        // value.
        if (f->FName == kCommFilterName) {
            const auto* comm = dynamic_cast<const TCommFilterBase*>(f.get());
            ini.WriteString(kFltErrSection, kCommFilterName, comm ? comm->FCanErrNames : "");
        } else if (f->FInTotalErr) {
            // Each key is closed by a bar, also the last, because ListHasEntry ignores an unclosed
            // entry.
            group += key + "|";
        }
    }
    // Written even when empty, so that the group of an earlier set does not survive in the file.
    ini.WriteString(kFltErrSection, "高级过滤", group);
    // A window of 1 to 3 that is switched on is written as "Y|1-3".
    ini.WriteString(kFltErrSection, "总容错",
                    std::string(FTotalCanErr ? "Y|" : "N|") + std::to_string(FTotalCanErrMin) +
                        "-" + std::to_string(FTotalCanErrMax));
}

void TFilterFactoryBase::SaveToFile(const std::string& fileName) {
    TExtIniFile ini(fileName);
    TExtIniBatch batch(ini);
    SaveToIni(ini);
    // Reached only when every write above went through; an exception leaves the batch uncommitted.
    batch.Commit();
}

bool TFilterFactoryBase::LoadFromIni(const TExtIniFile& ini, std::string* err) {
    Clear();
    const std::string group = ini.ReadString(kFltErrSection, "高级过滤", "");
    const std::string total = ini.ReadString(kFltErrSection, "总容错", "");
    std::vector<std::string> keys;
    ini.ReadIdents(kFltSection, keys);
    // Empties the set again, so a caller never sees the filters read before the bad entry.
    auto fail = [&](const std::string& why) {
        Clear();
        if (err) *err = why;
        return false;
    };
    for (const std::string& key : keys) {
        // Blank keys and keys starting with a semicolon are passed over as comments. The blank
        // test comes first, which makes key[0] valid.
        if (StrUtil::TrimView(key).empty() || key[0] == ';') continue;
        std::string kind = key;
        std::int32_t id = kDefaultFilterId;
        const std::size_t bar = key.find('_');
        if (bar != std::string::npos) {
            kind = key.substr(0, bar);
            if (!FltStrToInt(std::string_view(key).substr(bar + 1, 100), id))
                return fail("bad filter id in key " + key);
        } else if (kind == kCommFilterName) {
            // A key without an underscore gets the default id, except for this kind, whose id is
            // then -1.
            id = -1;
        }
        const std::string value = StrUtil::Trim(ini.ReadString(kFltSection, key, ""));
        // With TFilterFactory, a name already in the set returns the existing filter, so for two
        // keys of one kind the later text and id replace the earlier ones.
        TFilter* f = Add(kind);
        if (!f) return fail("no filter for " + kind);
        f->SetFltStr(TSupFilter::FltSemicolon2Crlf(value));
        // Must be set before the group lookup below, since FltKey builds the key from FID.
        f->FID = id;
        if (f->FName == kCommFilterName) {
            if (auto* comm = dynamic_cast<TCommFilterBase*>(f))
                comm->FCanErrNames =
                    StrUtil::Trim(ini.ReadString(kFltErrSection, kCommFilterName, ""));
        } else {
            f->FInTotalErr = ListHasEntry(group, FltKey(*f));
        }
    }
    // Without this entry the window stays at the 0-0 set by Clear and the switch keeps its earlier
    // value.
    if (!total.empty()) {
        const bool on = total[0] == 'Y' || total[0] == 'y';
        std::int32_t lo = 0, hi = 0;
        // The numbers are read only when the switch is on; "N|1-3" loads as off with a window of
        // 0-0.
        if (on) {
            const std::size_t dash = total.find('-');
            // In "Y|1-3" the dash is at index 3, so the minimum is the one character from index 2
            // and the maximum starts at index 4. Requiring at least 2 keeps dash - 2 from wrapping
            // around.
            if (dash == std::string::npos || dash < 2 ||
                !FltStrToInt(std::string_view(total).substr(2, dash - 2), lo) ||
                !FltStrToInt(std::string_view(total).substr(dash + 1, 100), hi))
                return fail("bad total tolerance " + total);
        }
        FTotalCanErr = on;
        FTotalCanErrMin = lo;
        FTotalCanErrMax = hi;
    }
    return true;
}

bool TFilterFactoryBase::LoadFromFileQuiet(const std::string& fileName, std::string* err) {
    if (!FileExists(fileName)) {
        if (err) *err = "missing file " + fileName;
        return false;
    }
    try {
        TExtIniFile ini(fileName);
        return LoadFromIni(ini, err);
    } catch (const EEngineError& e) {
        // The exception may come after some filters were added, so the partial set is emptied here
        // as well.
        Clear();
        if (err) *err = e.what();
        return false;
    }
}

bool TFilterFactoryBase::LoadFromFile(const std::string& fileName) {
    // A missing file returns without a message; the warning below is for a file that exists but
    // does not load.
    if (!FileExists(fileName)) return false;
    if (LoadFromFileQuiet(fileName, nullptr)) return true;
    TShareFunc::ShowWarn(kMsgFltFileBad);
    return false;
}

void TFilterFactoryBase::ConvertFltStrWhenSet(const std::string& text, const std::string& kindName,
                                              std::string& result) {
    // Assigned first, so each early return below already hands back the full text.
    result = text;
    // Counts characters, not bytes: 2000 Chinese characters still stay in the box.
    if (TextCodec::CharCount(text) <= kFltStrBoxLimit) return;
    std::string suffix = "~";
    suffix += CleanFileNamePart(kindName);
    suffix += "-";
    suffix += GenId();
    suffix += ".mod";
    const std::string file = GetTempFile(suffix);
    try {
        TShareFunc::Write2TextFile(file, text);
    } catch (const EEngineError&) {
        return; // the box keeps the whole text rather than losing it
    }
    {
        TModFiles& mods = ModFiles();
        std::lock_guard<std::mutex> lock(mods.mutex);
        // Registered only after the write succeeded, so a listed name stands for a file that was
        // written.
        mods.names.insert(file);
    }
    result = file;
}

void TFilterFactoryBase::ConvertFltStrWhenGet(const std::string& text, std::string& result) {
    bool ours = false;
    // A cheap first test that spares ordinary texts the lock. The search starts at index 1 because
    // a file name has something before its extension.
    if (text.find(".mod", 1) != std::string::npos) {
        TModFiles& mods = ModFiles();
        std::lock_guard<std::mutex> lock(mods.mutex);
        // The whole text must equal a registered name. A name from an earlier run, or one typed by
        // the user, is therefore returned as plain text.
        ours = mods.names.count(text) > 0;
    }
    if (!ours) {
        result = text;
        return;
    }
    try {
        // Read after the lock is released, so slow file access does not hold up other threads.
        result = TShareFunc::ReadFromTextFile(text);
    } catch (const EEngineError&) {
        // An unreadable work file gives an empty condition text, not the file name.
        result.clear();
    }
}

// --- TFilterFactory

TFilter* TFilterFactory::Add(const std::string& name) {
    const std::string trimmed = StrUtil::Trim(name);
    const std::string lower = LowerAscii(trimmed);
    // The set itself is searched first, so adding a name twice returns the same filter and the set
    // does not grow.
    for (int i = 0; i < GetCount(); ++i)
        if (LowerAscii(Get(i)->FName) == lower) return Get(i);
    for (const TFilterKind& kind : kFilterKinds) {
        // Only the given name is lower-cased, so any Latin letters in a table key must be
        // lower-case to match.
        if (lower != kind.Key) continue;
        // A null maker gives a bare filter named by the table key, not by the caller's spelling.
        return TFilterFactoryBase::Add(kind.Make ? kind.Make()
                                                 : std::make_unique<TBareFilter>(kind.Key));
    }
    if (TExtIniFile* ini = App().SysIniFile.get()) {
        std::string value = ini->ReadString(kFltPluginSection, trimmed, "");
        // The second lookup is made only when lower-casing changed the name; otherwise it would
        // repeat the first.
        if (value.empty() && lower != trimmed)
            value = ini->ReadString(kFltPluginSection, lower, "");
        if (!value.empty()) {
            std::vector<std::string> parts;
            std::string_view rest = value;
            for (;;) {
                // Splits at each "&_&": "a&_&b&_&c.dll" gives a, b and c.dll. At the last piece p
                // is npos, so substr takes the rest before the loop ends.
                const std::size_t p = rest.find("&_&");
                parts.emplace_back(rest.substr(0, p));
                if (p == std::string_view::npos) break;
                rest.remove_prefix(p + 3);
            }
            // The third piece is the library file; with fewer pieces the plug-in maker gets an
            // empty name.
            const std::string dll = parts.size() > 2 ? StrUtil::Trim(parts[2]) : std::string();
            return TFilterFactoryBase::Add(trimmed, dll);
        }
    }
    // Neither a kind nor an installed plug-in: the bare filter keeps the name, so that a set
    // saved again still names it.
    return TFilterFactoryBase::Add(std::make_unique<TBareFilter>(trimmed));
}

} // namespace numsieve
