/*
 * Turns the condition rows into a filter text and back. A constant table fixes each row's name and
 * list bounds; the constructor copies the bounds into Rows, and Init then replaces those of rows
 * tied to a statistic item. GetFilter and SetFilter work on one text form, GetCanError and
 * SetCanError on a second, and all of them identify a row by its table name. Rows and table share
 * one index, so the table order is also the output order.
 */
#include "workflow/CommFltPanel.h"

#include "core/LotFunc.h"
#include "core/StrUtil.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace numsieve {

// Each entry gives the lower list, the upper list, the back-zone flag and the statistic item. The
// first row offers 0..7 in both lists and preselects 2 and 4. The 0..0 lists of the two sum rows
// are filled by Init from items 21 and 27.
const TCommFltItemDef kCommFltItems[kCommFltRows] = {
    {"奇号个数", 0, 7, 2, 0, 7, 4, true, 0},     {"大号个数", 0, 7, 1, 0, 7, 3, true, 0},
    {"号码和值", 0, 0, 60, 0, 0, 160, true, 21}, {"尾数和值", 0, 0, 18, 0, 0, 38, true, 27},
    {"最小号码", 1, 30, 1, 1, 30, 15, true, 0},  {"最大号码", 6, 35, 22, 6, 35, 35, true, 0},
    {"奇连号个数", 0, 6, 0, 0, 6, 3, true, 0},   {"偶连号个数", 0, 6, 0, 0, 6, 3, true, 0},
    {"极号间距", 5, 34, 10, 6, 34, 29, true, 0}, {"最大邻号间距", 1, 29, 5, 1, 29, 22, false, 0},
    {"AC值", 1, 15, 7, 1, 15, 15, true, 0},      {"连号个数", 0, 6, 0, 0, 6, 3, false, 0},
    {"质号个数", 0, 7, 1, 0, 7, 3, true, 0},     {"尾数组数", 1, 7, 3, 1, 7, 6, true, 0},
    {"连号组数", 0, 3, 0, 0, 3, 2, false, 0},    {"最小邻号间距", 1, 29, 1, 1, 29, 4, false, 0},
};

namespace {

// from_chars does not accept a leading plus sign, so it is skipped by hand. Comparing ptr with end
// rejects text after the digits: "12a" fails.
bool ToInt(std::string_view text, int& value) {
    const std::string_view t = StrUtil::TrimView(text);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// The value selected in a list First..Last: the text's number when the list holds it, else
// the last entry.
int Select(std::string_view text, int first, int last) {
    int v = 0;
    if (ToInt(text, v) && v >= first && v <= last) return v;
    return last;
}

// Semicolon, CR and LF all separate, and empty pieces are dropped, so "a;\r\nb;" yields just "a"
// and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::string t = text;
    for (char& c : t)
        if (c == ';' || c == '\r') c = '\n';
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= t.size()) {
        const std::size_t nl = t.find('\n', start);
        const std::size_t end = nl == std::string::npos ? t.size() : nl;
        if (end > start) out.push_back(t.substr(start, end - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

TCommFltPanel::TCommFltPanel() {
    for (int i = 0; i < kCommFltRows; ++i) {
        const TCommFltItemDef& d = kCommFltItems[i];
        TCommFltRowState& r = Rows[i];
        r.MinFirst = d.MinFirst;
        r.MinLast = d.MinLast;
        r.MaxFirst = d.MaxFirst;
        r.MaxLast = d.MaxLast;
        r.Min = d.MinDefault;
        r.Max = d.MaxDefault;
    }
    Init();
}

void TCommFltPanel::Init() {
    for (int i = 0; i < kCommFltRows; ++i) {
        const TCommFltItemDef& d = kCommFltItems[i];
        if (!d.RangeItem) continue;
        int lo = 0, hi = 0;
        if (!TLotFunc::GetFltValBound(d.RangeItem, true, lo, hi)) continue;
        TCommFltRowState& r = Rows[i];
        r.MinFirst = r.MaxFirst = lo;
        r.MinLast = r.MaxLast = hi;
        // Reselecting keeps a value that the new list still holds; one outside lo..hi moves to hi.
        r.Min = Select(std::to_string(r.Min), lo, hi);
        r.Max = Select(std::to_string(r.Max), lo, hi);
    }
}

std::string TCommFltPanel::GetFilter() const {
    std::string out;
    for (int i = 0; i < kCommFltRows; ++i) {
        const TCommFltRowState& r = Rows[i];
        if (!r.Checked) continue;
        out += r.IncBlue ? "B|" : "R|";
        out += kCommFltItems[i].Name;
        out += ':' + std::to_string(r.Min) + '~' + std::to_string(r.Max) + ';';
    }
    return out;
}

void TCommFltPanel::SetFilter(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    for (int i = 0; i < kCommFltRows; ++i) {
        // The colon and the anchoring at line start or after "|" are both needed, because "连号个数"
        // is also the tail of "奇连号个数". The first matching line wins.
        const std::string name = std::string(kCommFltItems[i].Name) + ":";
        TCommFltRowState& r = Rows[i];
        const std::string* line = nullptr;
        for (const std::string& l : lines)
            if (l.rfind(name, 0) == 0 || l.find("|" + name) != std::string::npos) {
                line = &l;
                break;
            }
        r.Checked = line != nullptr;
        // A row the text does not name is only unticked; its bounds and back-zone choice stay.
        if (!line) continue;
        const std::size_t bar = line->find('|');
        std::string_view item = *line;
        // A bar counts as the zone prefix only before the colon. A line without a prefix leaves
        // IncBlue as it was.
        if (bar != std::string::npos && bar < line->find(':')) {
            r.IncBlue = (*line)[0] == 'B';
            item.remove_prefix(bar + 1);
        }
        const std::size_t c = item.find(':');
        const std::size_t t = item.find('~', c);
        // Without "~" the rest is the lower bound and the upper text is empty, which selects the
        // upper list's last entry: "奇号个数:2" becomes 2 to 7.
        const std::string_view lo =
            t == std::string_view::npos ? item.substr(c + 1) : item.substr(c + 1, t - c - 1);
        const std::string_view hi =
            t == std::string_view::npos ? std::string_view() : item.substr(t + 1, 10);
        r.Min = Select(lo, r.MinFirst, r.MinLast);
        r.Max = Select(hi, r.MaxFirst, r.MaxLast);
    }
}

// With CanErrSwitch off the list is empty, but the CanErr flags survive and count again once the
// switch is on.
std::string TCommFltPanel::GetCanError() const {
    std::string out;
    for (int i = 0; i < kCommFltRows; ++i)
        if (CanErrEnabled(i) && Rows[i].CanErr) out += std::string(kCommFltItems[i].Name) + "|";
    return out;
}

void TCommFltPanel::SetCanError(const std::string& text) {
    for (int i = 0; i < kCommFltRows; ++i)
        Rows[i].CanErr = text.find(std::string(kCommFltItems[i].Name) + "|") != std::string::npos;
}

// Only the ticks go; bounds, tolerance and back-zone choices remain for the next time a row is
// ticked.
void TCommFltPanel::Clear() {
    for (TCommFltRowState& r : Rows) r.Checked = false;
}

} // namespace numsieve
