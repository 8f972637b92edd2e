#pragma once
// The common filter's sixteen rows as plain state: what the frame shows (tick, range,
// tolerance, back zone) and the condition text and tolerance list built from it or read into
// it. The frame only maps its widgets to this state.
#include <array>
#include <string>

namespace numsieve {

struct TCommFltItemDef {
    const char* Name;
    int MinFirst, MinLast, MinDefault;
    int MaxFirst, MaxLast, MaxDefault;
    // The back-zone box may be ticked (its tag is 0).
    bool Back;
    // Statistic item whose value range fills both lists (0: the lists above).
    int RangeItem;
};
inline constexpr int kCommFltRows = 16;
extern const TCommFltItemDef kCommFltItems[kCommFltRows];

struct TCommFltRowState {
    bool Checked = false;
    // The values selected in the two lists.
    int Min = 0;
    int Max = 0;
    bool CanErr = false;
    bool IncBlue = false;
    // The lists hold the consecutive integers First..Last.
    int MinFirst = 0, MinLast = 0, MaxFirst = 0, MaxLast = 0;
};

class TCommFltPanel {
public:
    // The rows with their lists (those of the two sum items from the statistic items' value
    // ranges) and preselected values.
    TCommFltPanel();
    void Init();

    std::array<TCommFltRowState, kCommFltRows> Rows{};
    // On while the main window's total tolerance is on.
    bool CanErrSwitch = false;

    bool RangeEnabled(int i) const { return Rows[i].Checked; }
    bool CanErrEnabled(int i) const { return Rows[i].Checked && CanErrSwitch; }
    bool IncBlueEnabled(int i) const { return Rows[i].Checked && kCommFltItems[i].Back; }

    // The condition text of the ticked rows in row order ("R|奇号个数:2~4;"), empty when
    // none is ticked.
    std::string GetFilter() const;
    // Ticks the rows the text names and selects their bounds; a bound the list lacks
    // selects the list's last entry.
    void SetFilter(const std::string& text);
    // The names of the ticked rows whose tolerance box is enabled and ticked, each + "|".
    std::string GetCanError() const;
    // A row is tolerant when the list holds its name followed by "|".
    void SetCanError(const std::string& text);
    void Clear();
};

} // namespace numsieve
