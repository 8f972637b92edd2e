/*
 * Cuts typed or pasted bet text down to what a single-bet box holds, and opens the application's
 * help file at a given context.
 */
#include "core/LotControl.h"

#include "core/AppState.h"
#include "core/ShareFunc.h"

namespace numsieve {

namespace {
constexpr std::size_t kSingleBetTextLength = 22;
}

std::string TLotControl::edtChipChange_LtcDs(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        collapsed += text[i];
        // Skips one blank per kept blank, so three blanks leave two and four also leave two.
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    // What remains is ASCII, so bytes and characters count alike.
    std::string kept;
    for (char c : collapsed) {
        if (c == ' ' || c == '+' || (c >= '0' && c <= '9')) kept += c;
        if (kept.size() == kSingleBetTextLength) break;
    }
    return kept;
}

bool TLotControl::ShowHtmlHelp(int context) {
    return TShareFunc::ShowHtmlHelp(App().HelpFile, context);
}

} // namespace numsieve
