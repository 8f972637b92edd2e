/*
 * Loads a list of schemes, builds one filter set for each and combines their verdicts on a bet.
 * LoadFromFile fills schemes_, then Prepare fills sets_ in the same order, so IsDelete can pair
 * them by index. A newly loaded list reaches the sets only through the next Prepare. AddToLastBat
 * works on the list file alone, in a form LoadFromFile reads.
 */
#include "filter/BatchFltFactory.h"

#include "core/BlockFile.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"
#include "core/TextFile.h"

#include <algorithm>

namespace numsieve {

namespace {

// Drops the first blank-separated field of s (and the blanks after it).
std::string_view SkipField(std::string_view s) {
    // Without a blank, i reaches the end and the result is empty.
    std::size_t i = 0;
    while (i < s.size() && s[i] != ' ') ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

} // namespace

bool TBatchFltFactory::LoadFromFile(const std::string& fileName) {
    std::vector<std::string> lines;
    if (!TextFile::ReadLines(fileName, lines)) return false;
    // Cleared only after the read succeeded, so a missing file keeps the earlier schemes.
    schemes_.clear();
    std::size_t first = 0;
    std::int32_t lo = 0, hi = 0;
    if (!lines.empty() && TFilter::GetCanErrStatus(lines[0], lo, 'e', hi)) {
        FCanErr = true;
        FCanErrMin = lo;
        FCanErrMax = hi;
        first = 1;
    } else {
        FCanErr = false;
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view line = StrUtil::TrimView(lines[i]);
        if (line.empty()) continue;
        TBatchScheme scheme;
        // The length test also keeps line[3] in range; "&1 0 a.flt" gives state '0' and, after two
        // skipped fields, the path a.flt.
        if ((line[0] == '@' || line[0] == '&') && line.size() >= 5) {
            // "@E S III DDD path" or "&E S path": the check state is the 4th character. The
            // image fields are skipped as fields, so a path may hold "---" itself.
            scheme.InTolerance = line[3] == '1';
            std::string_view rest = SkipField(SkipField(line));
            if (line[0] == '@') rest = SkipField(SkipField(rest));
            scheme.FileName = StrUtil::Trim(rest);
        } else {
            // A line of the path alone, as the recent-scheme list starts.
            scheme.FileName = std::string(line);
        }
        schemes_.push_back(std::move(scheme));
    }
    return true;
}

bool TBatchFltFactory::Prepare() {
    sets_.clear();
    FErrMsg.clear();
    for (const TBatchScheme& scheme : schemes_) {
        auto set = std::make_unique<TFilterFactory>();
        TFilterFactory* s = set.get();
        // The vector owns the set by pointer, so s stays valid after the move and when the vector
        // grows.
        sets_.push_back(std::move(set));
        if (!s->LoadFromFileQuiet(scheme.FileName, nullptr) || !s->Prepare()) {
            FErrMsg = kMsgBatchPrepareFailed + scheme.FileName;
            return false;
        }
    }
    return true;
}

bool TBatchFltFactory::IsDelete(std::string_view chipText) {
    int count = 0;
    // A failed Prepare can leave fewer sets than schemes.
    const std::size_t n = std::min(sets_.size(), schemes_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!sets_[i]->IsDelete(chipText)) continue;
        ++count;
        // With a window of 1 to 2 and tolerant schemes, the third deletion decides at once; one or
        // two keep the bet, and none at all deletes it.
        if (count > FCanErrMax) return true;
        if (!schemes_[i].InTolerance) return true;
    }
    return count < FCanErrMin;
}

bool TBatchFltFactory::NeedsChipText() const {
    for (const auto& s : sets_)
        if (s->NeedsChipText()) return true;
    return false;
}

TFilterFactory* TBatchFltFactory::Set(int index) const {
    if (index < 0 || index >= SetCount()) return nullptr;
    return sets_[static_cast<std::size_t>(index)].get();
}

void TBatchFltFactory::AddToLastBat(const std::string& listFile, const std::string& schemeFile) {
    std::string text = TShareFunc::ReadFromTextFile(listFile);
    if (text.empty()) {
        text = schemeFile + "\r\n";
    } else {
        // Without a closing break the new entry would run on from the last path.
        if (text.back() != '\n' && text.back() != '\r') text += "\r\n";
        text += "&1 0 " + schemeFile + "\r\n";
    }
    TShareFunc::Write2TextFile(listFile, text);
}

} // namespace numsieve
