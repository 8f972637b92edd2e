#pragma once
// Back-zone replacement of the current result: the back parts chosen in the dialog
// 后区批量替换 overwrite the back zone of every bet in a range, one part per bet in turn
// (cycle) or one new bet per part (no cycle).
#include <string>
#include <vector>

namespace numsieve {

class IUiServices;
class TChipStream;

inline constexpr const char* kMsgBackCountLow = "对不起!您选择的后区号码不能小于2个。";
inline constexpr const char* kMsgReplaceEmpty = "对不起，投注结果为空，不能执行该操作！";
inline constexpr const char* kMsgReplaceNoPart = "请选择进行替换的后区号码！";

// Expands the chosen back codes ("01 03 05") into every pair in lexicographic order,
// appended to list. Fewer codes than the game's back count: the message, false.
bool GetSpecDs(const std::string& text, std::vector<std::string>& list, IUiServices& ui);

struct TBlueReplaceRequest {
    std::vector<std::string> Parts;
    bool Cycle = false;
    bool All = true;
    // The selected records, counted from 1 (used when All is off).
    long long First = 1;
    long long Last = 1;
};

// The replacement command on the store. False (with a message) when the store is empty or
// no part is given; the store is then unchanged.
bool BlueReplace(TChipStream& store, const TBlueReplaceRequest& request, IUiServices& ui);

} // namespace numsieve
