/*
 * Turns a filter's condition text into tolerance windows and item lines, and its raw failure
 * counts into a diagnosis with a total. Text enters through SetFltStr, which unifies the line
 * breaks. Prepare then clears the windows, and a list-based filter sets them again from its header
 * lines. Execution and Debug read those same window fields, so Prepare must run before them, and
 * again after the text changes or CalcErrTimes was called.
 */
#include "filter/Filter.h"

#include "core/StrUtil.h"
#include "workflow/BatFltSet.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace numsieve {

bool FltStrToInt(std::string_view text, std::int32_t& value) {
    std::string_view s = StrUtil::TrimView(text);
    if (s.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Checked per digit so that v cannot overflow however long the text is. The one extra lets
        // "-2147483648" through; a positive 2147483648 fails the range check below.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::vector<std::string> FltSplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second break and
            // add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string FltNormalizeBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// --- TFilter

TFilter::TFilter() = default;
TFilter::~TFilter() = default;

void TFilter::SetFltStr(std::string_view text) {
    FFltStr = FltNormalizeBreaks(text);
}

void TFilter::FDebug(std::string_view, bool, TDebugResult& rec) {
    rec.Rows.clear();
    rec.DebugText.clear();
    rec.Name = FName;
    rec.ErrCount = rec.SupErrCount = rec.TotalErr = 0;
}

int TFilter::FAutoFltRange(std::vector<std::string>&, const TBatFltSet&) {
    return 0;
}

void TFilter::FCalcOneFltVal(std::string_view, std::string& text) {
    text.clear();
}

int TFilter::CalcTotalErr(std::string_view chipText) {
    int err1 = 0, err2 = 0;
    FExecuteTotalErr(chipText, err1, err2);
    return Tolerate(err1, err2);
}

// The open upper bounds keep CanExitFlt false, so a kind that stops early on it still counts every
// failing item.
int TFilter::CalcErrTimes(std::string_view chipText, int mode) {
    FCanErr = FCanSupErr = true;
    FCanErrMax = FCanSupErrMax = INT_MAX;
    int err1 = 0, err2 = 0;
    FExecute(chipText, err1, err2);
    if (mode == 1) return err1;
    if (mode == 2) return err2;
    return err1 + err2;
}

bool TFilter::Prepare() {
    // Header lines only switch windows on, so without this reset a window from an earlier text, or
    // from CalcErrTimes, would stay in force.
    FCanErr = FCanSupErr = false;
    FCanErrMin = FCanErrMax = FCanSupErrMin = FCanSupErrMax = 0;
    return FPrepareFltCon() && FPrepare();
}

namespace {

// Adds the row of one tolerance window and turns its count into 0 (inside) or 1 (outside).
void WindowRow(const char* label, int min, int max, std::int32_t& count, TDebugResult& rec) {
    char bounds[64];
    std::snprintf(bounds, sizeof bounds, "%d-%d", min, max);
    // The row must show the raw count, so count is overwritten last: 5 against the window 1-3
    // gives a row with value "5" and status 1, then count becomes 1. A count of 0 is outside that
    // window too.
    const bool outside = count < min || count > max;
    rec.Rows.push_back({std::string(label) + bounds, std::to_string(count), outside ? 1 : 0});
    count = outside ? 1 : 0;
}

} // namespace

void TFilter::Debug(std::string_view chipText, bool showAll, TDebugResult& rec) {
    FDebug(chipText, showAll, rec);
    if (FCanErr) WindowRow("本级容错：", FCanErrMin, FCanErrMax, rec.ErrCount, rec);
    if (FCanSupErr)
        WindowRow("超容错：", FCanSupErrMin, FCanSupErrMax, rec.SupErrCount, rec);
    else
        rec.SupErrCount = 0;
    const long long total = static_cast<long long>(rec.ErrCount) + rec.SupErrCount;
    rec.TotalErr =
        total >= 2 && FOneErr ? 1 : static_cast<std::int32_t>(std::min<long long>(total, INT_MAX));
}

int TFilter::AutoFltRange(std::vector<std::string>& lines, const TBatFltSet& setting) {
    // Without bets to measure the kind is not asked, so an FAutoFltRange reached from here can
    // rely on a non-empty BinChips.
    if (setting.BinChips.empty()) return 0;
    return FAutoFltRange(lines, setting);
}

bool TFilter::GetCanErrStatus(std::string_view line, std::int32_t& min, char letter,
                              std::int32_t& max) {
    // In "E|0-3" the bar is at 1 and the dash at 3, giving 0 and 3. A dash before index 3 means an
    // empty or negative minimum and is refused.
    if (line.find('|') != 1) return false;
    const std::size_t dash = line.find('-');
    if (dash == std::string_view::npos || dash < 3) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(line[0]) != lower(letter)) return false;
    std::int32_t lo = 0, hi = 0;
    if (!FltStrToInt(line.substr(2, dash - 2), lo)) return false;
    if (!FltStrToInt(line.substr(dash + 1, 9), hi)) return false;
    min = lo;
    max = hi;
    return true;
}

// --- TSupFilter

TSupFilter::TSupFilter() = default;

// Prepare calls this after FPrepareFltCon, so a window read from an "S|" header is off again
// unless the kind overrides this method.
bool TSupFilter::FPrepare() {
    FCanSupErr = false;
    return true;
}

bool TSupFilter::FPrepareFltCon() {
    FFltList.clear();
    if (StrUtil::TrimView(FltStr()).empty()) return false;
    const std::string& text = FltStr();
    // One semicolon anywhere marks the text as the single-line form.
    FFltList = FltSplitLines(text.find(';') != std::string::npos ? FltSemicolon2Crlf(text) : text);
    if (FFltList.empty()) return false;
    std::int32_t lo = 0, hi = 0;
    if (GetCanErrStatus(FFltList.front(), lo, 'e', hi)) {
        FCanErr = true;
        FCanErrMin = lo;
        FCanErrMax = hi;
        FFltList.erase(FFltList.begin());
        // Headers without items make preparation fail; the check also protects the front() call
        // below from an empty list.
        if (FFltList.empty()) return false;
    }
    // Tested after the "E" header only: in the reverse order the "E" line stays in the list as an
    // item.
    if (GetCanErrStatus(FFltList.front(), lo, 's', hi)) {
        FCanSupErr = true;
        FCanSupErrMin = lo;
        FCanSupErrMax = hi;
        FFltList.erase(FFltList.begin());
        if (FFltList.empty()) return false;
    }
    return true;
}

namespace {

// Every `mark` becomes `to`, and a `follow` right behind it becomes `followTo`.
std::string ReplaceBreaks(std::string_view text, char mark, char to, char follow, char followTo) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != mark) continue;
        out[i] = to;
        // Replaces one character by one and skips the pair, so "a\r\nb" becomes "a;", byte 7, "b"
        // and converts back unchanged.
        if (i + 1 < out.size() && out[i + 1] == follow) out[++i] = followTo;
    }
    return out;
}

} // namespace

std::string TSupFilter::FltCrlf2Semicolon(std::string_view text) {
    return ReplaceBreaks(text, '\r', ';', '\n', '\x07');
}

std::string TSupFilter::FltSemicolon2Crlf(std::string_view text) {
    return ReplaceBreaks(text, ';', '\r', '\x07', '\n');
}

// --- TBareFilter

TBareFilter::TBareFilter(std::string name) {
    FName = std::move(name);
}

void TBareFilter::FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) {
    TFilter::FDebug(chipText, showAll, rec);
    // Has to follow the base call, which empties DebugText.
    rec.DebugText = kMsgBareFilterDebug;
}

} // namespace numsieve
