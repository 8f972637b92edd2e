/*
 * Lists the combinations of chosen back codes and writes back parts into the stored bets.
 * BlueReplace turns the parts into masks, works on a full copy of the records and hands the
 * finished list to the store in one call at the end. Each record keeps its front bytes and takes
 * bytes 5 and 6 from a mask.
 */
#include "workflow/BlueReplace.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/StrUtil.h"
#include "core/UiServices.h"

#include <algorithm>
#include <sstream>

namespace numsieve {

bool GetSpecDs(const std::string& text, std::vector<std::string>& list, IUiServices& ui) {
    const int need = std::max(1, static_cast<int>(App().CurLotInfo.BackCount));
    std::vector<std::string> codes;
    std::istringstream in(text);
    for (std::string c; in >> c;) codes.push_back(c);
    // The second test guarantees at least need entries in codes, which the index walk below relies
    // on.
    if (TAChipFunc::GetCodeCount(text) < need || static_cast<int>(codes.size()) < need) {
        ui.ShowMsg(kMsgBackCountLow);
        return false;
    }
    // Every k-subset of the codes in lexicographic order of their positions.
    const int n = static_cast<int>(codes.size());
    std::vector<int> pick(need);
    for (int i = 0; i < need; ++i) pick[i] = i;
    // With 01 03 05 and need 2 the positions run 0 1, 0 2, 1 2. The rightmost position not yet at
    // its limit moves up and those after it follow directly; when all are at their limits, the
    // loop ends.
    for (;;) {
        std::string line;
        for (int i = 0; i < need; ++i) line += (i ? " " : "") + codes[pick[i]];
        list.push_back(line);
        int i = need - 1;
        while (i >= 0 && pick[i] == n - need + i) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < need; ++j) pick[j] = pick[j - 1] + 1;
    }
    return true;
}

bool BlueReplace(TChipStream& store, const TBlueReplaceRequest& request, IUiServices& ui) {
    if (store.LineCount() < 1) {
        ui.ShowWarn(kMsgReplaceEmpty);
        return false;
    }
    if (request.Parts.empty()) {
        ui.ShowMsg(kMsgReplaceNoPart);
        return false;
    }
    std::vector<TBinChipF> masks;
    for (const std::string& part : request.Parts) {
        TBinChipF m{};
        // The front code 01 only completes the bet text; it never reaches a result, since just
        // bytes 5 and 6 are copied.
        TAChipFunc::ChipStr2Bin("01 + " + part, m);
        masks.push_back(m);
    }
    TArrBinChipF chips;
    store.GetAllChipBin(chips);
    const long long count = static_cast<long long>(chips.size());
    long long first = 1, last = count;
    if (!request.All) {
        // Accepts the ends in either order: 7 and 3 in a store of 5 records become 3 to 5.
        first = std::clamp(std::min(request.First, request.Last), 1LL, count);
        last = std::clamp(std::max(request.First, request.Last), 1LL, count);
    }
    const std::size_t n = masks.size();
    TArrBinChipF out;
    if (request.Cycle) {
        for (long long r = first; r <= last; ++r) {
            TBinChipF& c = chips[r - 1];
            // The turn starts at the first selected record: with 2 parts, records 3 to 5 take
            // parts 0, 1, 0.
            const TBinChipF& m = masks[(r - first) % n];
            c[5] = m[5];
            c[6] = m[6];
        }
        out.swap(chips);
    } else {
        // Each selected record grows into n: 10 records with 3 selected and 2 parts make 13.
        // Records outside the range are copied unchanged and keep their order.
        out.reserve(chips.size() + (last - first + 1) * (n - 1));
        out.insert(out.end(), chips.begin(), chips.begin() + (first - 1));
        for (long long r = first; r <= last; ++r)
            for (const TBinChipF& m : masks) {
                TBinChipF c = chips[r - 1];
                c[5] = m[5];
                c[6] = m[6];
                out.push_back(c);
            }
        out.insert(out.end(), chips.begin() + last, chips.end());
    }
    long long total = 0;
    for (const TBinChipF& c : out) total += TAChipFunc::GetChipCount(c);
    // The header counts the multiple bets the records really hold, so a later split finds
    // them all and single bets are not counted as multiples.
    store.SetAllChipBin(out, static_cast<int>(total));
    return true;
}

} // namespace numsieve
