#pragma once
// Batch filtering: several filter-set files (schemes) applied to one result with a scheme
// tolerance; a bet is deleted when more schemes than allowed delete it. Also the scheme-list
// file (.qrb) and the running list of recent schemes (LastBat.tmp).
#include "filter/FilterFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

inline constexpr const char* kMsgBatchPrepareFailed = "过滤条件设置错误，批量过滤操作被取消！\r\n";

struct TBatchScheme {
    std::string FileName;
    bool InTolerance = false;
};

class TBatchFltFactory {
public:
    TBatchFltFactory() = default;
    TBatchFltFactory(const TBatchFltFactory&) = delete;
    TBatchFltFactory& operator=(const TBatchFltFactory&) = delete;

    std::string FErrMsg;
    bool FCanErr = false;
    std::int32_t FCanErrMin = 0;
    std::int32_t FCanErrMax = 0;

    // Reads a scheme list; false for a missing file.
    bool LoadFromFile(const std::string& fileName);
    // Builds and prepares one set per scheme; false (FErrMsg set) when a scheme cannot be
    // loaded or its preparation is declined.
    bool Prepare();
    // The verdict on the bet in CurFltChipF/CurFltChipD.
    bool IsDelete(std::string_view chipText);
    bool NeedsChipText() const;

    const std::vector<TBatchScheme>& Schemes() const { return schemes_; }
    int SetCount() const { return static_cast<int>(sets_.size()); }
    TFilterFactory* Set(int index) const;

    // Adds a saved filter-set file to the recent-scheme list file: an empty (or missing) list
    // becomes the path alone, otherwise "&1 0 " and the path is appended.
    static void AddToLastBat(const std::string& listFile, const std::string& schemeFile);

private:
    std::vector<std::unique_ptr<TFilterFactory>> sets_;
    std::vector<TBatchScheme> schemes_;
};

} // namespace numsieve
