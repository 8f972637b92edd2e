#pragma once
// The single-bet entry box formatting and the help call shared by every window.
#include <string>
#include <string_view>

namespace numsieve {

class TLotControl {
public:
    TLotControl() = delete;
    // The text a single-bet entry box keeps of what was typed or pasted: each pair of blanks
    // becomes one blank, only blanks, "+" and digits stay, at most 22 characters (five front
    // and two back numbers with single blanks and " + ").
    static std::string edtChipChange_LtcDs(std::string_view text);
    // The program's help (HelpFile) for a help context.
    static bool ShowHtmlHelp(int context);
};

} // namespace numsieve
