/*
 * Keeps records and tick marks as two parallel arrays with a running count of the ticks.
 * RefreshData fills them, the ticking methods mark entries one by one, by bet pattern or all at
 * once, and Callback hands the marked records to a result store and then drops them here. One
 * index names the same entry in both arrays, so a reorder or removal has to change both. Indexes
 * are not range checked; callers keep them within 0..Count()-1.
 */
#include "workflow/FltCallback.h"

#include "core/AChipFunc.h"
#include "core/ChipStream.h"
#include "core/LotFunc.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>

namespace numsieve {

void TFltCallbackModel::RefreshData(const std::string& rejectsFile) {
    chips_.clear();
    ticks_.clear();
    selected_ = 0;
    std::error_code ec;
    if (!std::filesystem::exists(rejectsFile, ec)) return;
    TChipStream store(rejectsFile);
    store.GetAllChipBin(chips_);
    ticks_.assign(chips_.size(), false);
}

std::string TFltCallbackModel::Text(int i) const {
    return TAChipFunc::ChipBin2Str(chips_[i]);
}

void TFltCallbackModel::SetTicked(int i, bool on) {
    // Without this return, ticking an already ticked entry would count it twice in selected_.
    if (ticks_[i] == on) return;
    ticks_[i] = on;
    selected_ += on ? 1 : -1;
}

void TFltCallbackModel::SetAll(bool on) {
    ticks_.assign(chips_.size(), on);
    Recount();
}

void TFltCallbackModel::Recount() {
    selected_ = static_cast<int>(std::count(ticks_.begin(), ticks_.end(), true));
}

void TFltCallbackModel::SortByText() {
    std::vector<std::size_t> order(chips_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::uint64_t> keys(chips_.size());
    // One key per entry, computed before the sort so the comparisons need not derive it again.
    // Sorting indexes instead of records lets both arrays follow the same order afterwards.
    for (std::size_t i = 0; i < chips_.size(); ++i) keys[i] = ChipTextOrderKey(ChipWord(chips_[i]));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    TArrBinChipF chips(chips_.size());
    std::vector<bool> ticks(chips_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        chips[i] = chips_[order[i]];
        ticks[i] = ticks_[order[i]];
    }
    chips_.swap(chips);
    ticks_.swap(ticks);
}

void TFltCallbackModel::DeleteTicked() {
    std::size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread record is overwritten. With only the
    // middle of three entries ticked, records 0 and 2 end in slots 0 and 1.
    for (std::size_t i = 0; i < chips_.size(); ++i)
        if (!ticks_[i]) chips_[kept++] = chips_[i];
    chips_.resize(kept);
    ticks_.assign(kept, false);
    selected_ = 0;
}

void TFltCallbackModel::QuerySelect(const std::string& bet) {
    TBinChipF pattern{};
    TAChipFunc::ChipStr2Bin(bet, pattern);
    for (std::size_t i = chips_.size(); i-- > 0;)
        if (TLotFunc::IsBinChipMatch(chips_[i], pattern)) ticks_[i] = true;
    // Some matches may have been ticked before, so the ticks are counted afresh instead of adding
    // the matches.
    Recount();
}

std::string TFltCallbackModel::AllText() const {
    std::string out;
    for (const TBinChipF& c : chips_) out += TAChipFunc::ChipBin2Str(c) + "\r\n";
    return out;
}

int TFltCallbackModel::Callback(TChipStream& current, std::string& msg) {
    TArrBinChipF back;
    // The test runs before the decrement, so the unsigned index ends cleanly at 0 and an empty
    // list is skipped. Ticks on 0, 2 and 5 are collected as 5, 2, 0.
    for (std::size_t i = chips_.size(); i-- > 0;)
        if (ticks_[i]) back.push_back(chips_[i]);
    const int n = static_cast<int>(back.size());
    if (n > 0) {
        // One rewrite; should it fail, the list still holds every entry.
        TArrBinChipF all;
        current.GetAllChipBin(all);
        all.insert(all.end(), back.begin(), back.end());
        current.SetAllChipBin(all, 0);
        DeleteTicked();
    }
    msg = n >= 1 ? "本次总计回收投注数：" + std::to_string(n) + "注" : kMsgCallbackNone;
    return n;
}

} // namespace numsieve
