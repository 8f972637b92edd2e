#pragma once
// Recovery of filtered-out bets (过滤回收): the rejects of the last filter pass as a list with
// tick marks, and putting the ticked ones back at the end of the current result. The list
// holds the 7-byte records and one bit per entry; texts are made only for what is shown.
#include "core/ChipTypes.h"

#include <string>
#include <vector>

namespace numsieve {

class TChipStream;

inline constexpr const char* kMsgCallbackNone = "对不起，请先选择您要回收的投注！";

class TFltCallbackModel {
public:
    // Reads the rejects file; a missing file gives an empty list.
    void RefreshData(const std::string& rejectsFile);

    int Count() const { return static_cast<int>(chips_.size()); }
    int SelectedCount() const { return selected_; }
    std::string Text(int i) const;
    const TBinChipF& Chip(int i) const { return chips_[i]; }
    bool Ticked(int i) const { return ticks_[i]; }
    void SetTicked(int i, bool on);
    // Every entry ticked (on) or unticked.
    void SetAll(bool on);
    // Sorts the entries by their text once; ticks move with their entries.
    void SortByText();
    // Removes the ticked entries from the list.
    void DeleteTicked();
    // Ticks every entry whose numbers all lie in the bet; ticked entries stay ticked.
    void QuerySelect(const std::string& bet);
    // All entries, ticked or not, one a line.
    std::string AllText() const;

    // Appends the ticked entries (from the last to the first) to the store and removes them
    // from the list; msg gets the report. The number put back.
    int Callback(TChipStream& current, std::string& msg);

private:
    void Recount();
    TArrBinChipF chips_;
    std::vector<bool> ticks_;
    int selected_ = 0;
};

} // namespace numsieve
