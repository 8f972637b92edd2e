#pragma once
// The filter set: the ordered filters of one run with the total tolerance (总容错), the
// delete test per bet, preparation, and the filter-set file (.flt, and the filter sections
// of a bet project .qrp). TFilterFactory adds the table of kinds.
#include "filter/Filter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

class TExtIniFile;

inline constexpr const char* kMsgFltPrepareAsk = " 过滤条件设置错误，忽略并继续吗？";
inline constexpr const char* kMsgFltFileBad =
    "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";
inline constexpr const char* kFltSection = "过滤";
inline constexpr const char* kFltErrSection = "容错";
inline constexpr const char* kFltPluginSection = "过滤插件";
// Condition texts longer than this many characters are kept in a ".mod" work file.
inline constexpr std::size_t kFltStrBoxLimit = 2000;

// Makes the filter of an installed plug-in (name, library file). The plug-in host installs it;
// until then a plug-in name gives the bare filter.
using TDllFilterMaker = std::unique_ptr<TFilter> (*)(const std::string& name,
                                                     const std::string& dllFile);
void SetDllFilterMaker(TDllFilterMaker maker);

class TFilterFactoryBase {
public:
    TFilterFactoryBase();
    virtual ~TFilterFactoryBase();
    TFilterFactoryBase(const TFilterFactoryBase&) = delete;
    TFilterFactoryBase& operator=(const TFilterFactoryBase&) = delete;

    // The 总容错 switch as the user set it; stored, not read by the delete test.
    bool FTotalCanErr = false;
    std::int32_t FTotalCanErrMin = 0;
    std::int32_t FTotalCanErrMax = 0;

    // Frees every filter; the window goes to 0-0, the switch keeps its value.
    void Clear();
    int GetCount() const { return static_cast<int>(filters_.size()); }
    // Null for an index outside the set.
    TFilter* Get(int index) const;

    // Appends a filter and takes it over.
    TFilter* Add(std::unique_ptr<TFilter> filter);
    // The filter of that kind name, created and appended when the set has none.
    virtual TFilter* Add(const std::string& name) = 0;
    // The filter of an installed plug-in, made by the plug-in host.
    TFilter* Add(const std::string& name, const std::string& dllFile);

    // First filter whose name equals name exactly.
    TFilter* GetFilter(std::string_view name) const;

    void SetTotalCanErr(bool on, int min, int max);
    void GetTotalCanErr(bool& on, int& min, int& max) const;

    // Prepares every filter; a filter that fails is put to the user, who may go on without
    // it (it stays in the set, unprepared) or stop the run (false).
    bool Prepare();

    // The set's verdict on the bet in CurFltChipF/CurFltChipD, passed as text to the
    // filters that read text. Stops as soon as the verdict is certain.
    bool IsDelete(std::string_view chipText);
    // True when some filter reads the bet text, so the pass must make it.
    bool NeedsChipText() const;

    // Writes the set into the file (its other sections stay; the set's own section is
    // rewritten), in one save. Raises EFileError when the file cannot be read or written or
    // a text cannot be held by the file; the file is then unchanged.
    void SaveToFile(const std::string& fileName);
    // Loads the set. A missing file: false, set unchanged. A malformed file: the message
    // kMsgFltFileBad to the user, the set empty, false.
    bool LoadFromFile(const std::string& fileName);
    // The same without any message; err (when given) receives the reason.
    bool LoadFromFileQuiet(const std::string& fileName, std::string* err);

    // For bet projects, which write and read their other sections in the same file.
    void SaveToIni(TExtIniFile& ini);
    bool LoadFromIni(const TExtIniFile& ini, std::string* err);

    // Texts longer than 2000 characters go to a ".mod" work file and the result is its name.
    static void ConvertFltStrWhenSet(const std::string& text, const std::string& kindName,
                                     std::string& result);
    // The text of a ".mod" work file this program wrote, when text names one; else the text.
    static void ConvertFltStrWhenGet(const std::string& text, std::string& result);

private:
    std::vector<std::unique_ptr<TFilter>> filters_;
    // The filters that can delete a bet, as of the last Prepare; any change of the set makes
    // the delete test go back to the whole set.
    std::vector<TFilter*> active_;
    bool activeValid_ = false;
};

class TFilterFactory : public TFilterFactoryBase {
public:
    using TFilterFactoryBase::Add;
    TFilter* Add(const std::string& name) override;
};

// The kind table: key (compared with the trimmed, lower-cased name) and the maker of its
// class; a null maker is a kind not built into this program yet.
struct TFilterKind {
    const char* Key;
    std::unique_ptr<TFilter> (*Make)();
};
extern const TFilterKind kFilterKinds[40];

// The filter key of the set file: name, "_" and id.
std::string FltKey(const TFilter& filter);

} // namespace numsieve
