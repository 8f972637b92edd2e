// Covering shrink bet modes and the greedy distance shrink of a result.
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/Chip.h"
#include "core/ChipHeadAccess.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/LtcFuncBase.h"
#include "core/StrUtil.h"
#include "frame/Progress.h"
#include "frame/ZvDb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace numsieve {
namespace {

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Utf8Chars(const std::string& s) {
    // The lead byte gives the length: 110xxxxx means 2 bytes, 1110xxxx 3, 11110xxx 4. Other bytes,
    // stray continuation bytes too, count as one character, so the loop advances on broken input.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

// Takes exactly one ASCII digit, so the numbers DoShrink reads through it lie in 0 to 9.
int DigitOf(const std::string& ch) {
    if (ch.size() != 1 || ch[0] < '0' || ch[0] > '9') throw EConvertError("not a digit: " + ch);
    return ch[0] - '0';
}

std::string Join(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < chars.size(); ++i) s += chars[i];
    return s;
}

// Number x sets bit x - 1, so 7 sets bit 6. A number given twice sets the same bit and changes
// nothing.
std::uint64_t FrontWord(const std::vector<std::string>& codes) {
    std::uint64_t w = 0;
    for (const std::string& c : codes) w |= 1ull << (TLtcFuncBase::StrToInt(c) - 1);
    return w;
}

// Lets the GUI run on time: every pump_ms, not on every check.
class TShrinkPump {
public:
    TShrinkPump(IProgress& progress, int ms) : progress_(progress), ms_(ms) {}
    // False when the user cancelled.
    bool Tick(long long step) {
        const auto now = std::chrono::steady_clock::now();
        // The first call gets past the throttle because started_ is still false. A throttled call
        // returns true without looking at the cancel flag, so a cancel shows up at the next
        // update.
        if (started_ && ms_ > 0 && now - last_ < std::chrono::milliseconds(ms_)) return true;
        started_ = true;
        last_ = now;
        // The maximum is set from an estimate, so the step count is cut to it.
        progress_.SetPosition(std::min(step, progress_.GetMax()));
        return !ProgressCanceled();
    }

private:
    IProgress& progress_;
    int ms_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace

bool TStoreMatrixSource::Matrix(const std::string& section, const std::string& ident,
                                std::string& text) {
    try {
        return ZvDB().Matrix(section, ident, text);
    } catch (const EEngineError&) {
        // A damaged store is no store: the shrink reports that it cannot shrink.
        text.clear();
        return false;
    }
}

// The design is keyed by its sizes: k = 5, n = 10, nn = 4, m = 5 looks for ident C10S4E5 in
// section S5. On true, rows holds 0-based positions into the caller's number list. On false it may
// still hold the rows read before a bad one, so use it only after true.
bool TChip::LookUpDesign(int k, int n, int nn, int m, std::vector<std::vector<int>>& rows) {
    rows.clear();
    // Shrink with bankers passes its sizes less the banker count, so zero or negative values can
    // arrive here and mean no design.
    if (k < 1 || nn < 0 || m < 0) return false;
    char section[16], ident[48];
    std::snprintf(section, sizeof section, "S%d", k);
    std::snprintf(ident, sizeof ident, "C%dS%dE%d", n, nn, m);
    std::string text;
    TStoreMatrixSource store;
    IMatrixSource& source = matrix_ ? *matrix_ : store;
    bool found = false;
    try {
        found = source.Matrix(section, ident, text);
    } catch (const EEngineError&) {
        found = false;
    }
    if (!found || text.empty()) return false;
    // Every row is checked before any bet is written: a bad row means a damaged design.
    for (const std::string& raw : StrUtil::Split(text, '\n')) {
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Numbers are two digits with no gap, so a row of k = 5 is 10 characters long.
        if (static_cast<int>(line.size()) != 2 * k) return false;
        std::vector<int> row;
        std::uint64_t seen = 0;
        for (int i = 0; i < k; ++i) {
            const char a = line[2 * i], b = line[2 * i + 1];
            if (a < '0' || a > '9' || b < '0' || b > '9') return false;
            const int v = (a - '0') * 10 + (b - '0');
            // Each number must lie in 1..n and occur once in its row; seen has bit v set for the
            // numbers met so far.
            if (v < 1 || v > n || (seen >> v & 1)) return false;
            seen |= 1ull << v;
            row.push_back(v - 1);
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) return false;
    return true;
}

// Reads the setting by character position. "中5保4" with a ":" and "复12式" after it gives n = 5, m =
// 4, k = 12; text after a further ":" is the bankers. In the standard mode k is the game's front
// count and the bankers start right after the first ":".
std::int64_t TChip::DoShrink() {
    // Positions count characters, not bytes, since the Chinese characters take three bytes each in
    // UTF-8.
    const std::vector<std::string> c = Utf8Chars(ChipSetting);
    if (c.size() < 4 || c[0] != "中" || c[2] != "保" || (c.size() > 4 && c[4] != ":"))
        throw EConvertError("not a shrink setting: " + ChipSetting);
    const int n = DigitOf(c[1]);
    const int m = DigitOf(c[3]);
    int k = GameFrontCount();
    std::string bankers;
    if (ChipMode == "标准缩水") {
        bankers = Join(c, 5, c.size());
    } else {
        // The rest after the first ":" is "复" k "式", then optionally ":" and the bankers.
        if (c.size() < 8 || c[5] != "复") throw EConvertError("no 复k式 in " + ChipSetting);
        // Finds the character that closes the row size. In "中5保4:复12式" it stands at index 8, so
        // characters 6 and 7 give 12; finding it at 6 means no size was given.
        std::size_t shi = 6;
        while (shi < c.size() && c[shi] != "式") ++shi;
        if (shi == c.size() || shi == 6) throw EConvertError("no 复k式 in " + ChipSetting);
        k = static_cast<int>(TLtcFuncBase::StrToInt(Join(c, 6, shi)));
        if (k < 1 || k > 35) throw EConvertError("bad row size in " + ChipSetting);
        if (shi + 1 < c.size()) {
            if (c[shi + 1] != ":") throw EConvertError("bad tail in " + ChipSetting);
            bankers = Join(c, shi + 2, c.size());
        }
    }
    if (StrUtil::TrimView(bankers).empty()) return Shrink(k, n, m);
    return Shrink(k, n, bankers, m);
}

// Replaces the current result with one record per design row and returns the number of single bets
// in them. Ten rows with k = 7 and three back numbers give 10 * 21 * 3 = 630. Without a design it
// sets Message, returns 0 and leaves the store as it was.
std::int64_t TChip::Shrink(int k, int n, int m) {
    const std::string suffix = BackText.size() >= 2 ? " + " + BackText : std::string();
    std::vector<std::vector<int>> rows;
    if (!LookUpDesign(k, static_cast<int>(FrontList.size()), n, m, rows)) {
        Message = kMsgShrinkNone;
        return 0;
    }
    TBinChipF back{};
    if (!suffix.empty()) TAChipFunc::ChipStr2Bin("+" + BackText, back);
    const std::uint64_t backWord = ChipWord(back) & kBackBits;
    // Rows hold positions, so fronts[i] is the mask of the i-th chosen number and a record is the
    // OR of its row's masks with the shared back part.
    std::vector<std::uint64_t> fronts(FrontList.size());
    for (std::size_t i = 0; i < FrontList.size(); ++i) fronts[i] = FrontWord({FrontList[i]});
    TArrBinChipF records;
    records.reserve(rows.size());
    for (const auto& row : rows) {
        std::uint64_t w = backWord;
        for (int i : row) w |= fronts[i];
        records.push_back(ChipFromWord(w));
    }
    App().CurChipStream->SetAllChipBin(records, static_cast<int>(records.size()));
    return static_cast<std::int64_t>(rows.size()) * TAChipFunc::TotalListCount(k, 5, 0) *
           (BackList.size() > 1 ? TAChipFunc::TotalListCount(static_cast<int>(BackList.size()), 2, 0) : 1);
}

// Bankers stand in every record, so the design has to cover only the other places: k, n and m each
// drop by the banker count. With k = 6, n = 5, m = 4 and two bankers it looks up rows of 4 with 3
// and 2.
std::int64_t TChip::Shrink(int k, int n, const std::string& bankers, int m) {
    const std::string_view trimmed = StrUtil::TrimView(bankers);
    std::vector<int> dan = TAChipFunc::CodeValues(trimmed);
    // Sorted and made unique first, so a banker given twice counts once in d.
    std::sort(dan.begin(), dan.end());
    dan.erase(std::unique(dan.begin(), dan.end()), dan.end());
    const int d = static_cast<int>(dan.size());
    if (d == 0) return Shrink(k, n, m);
    if (d > 2) {
        Message = kMsgShrinkTooManyDan;
        return 0;
    }
    std::uint64_t danWord = 0;
    for (int v : dan) {
        if (v < 1 || v > 35) throw EConvertError("banker out of range: " + std::to_string(v));
        danWord |= 1ull << (v - 1);
    }
    std::vector<std::uint64_t> fronts(FrontList.size());
    for (std::size_t i = 0; i < FrontList.size(); ++i) {
        fronts[i] = FrontWord({FrontList[i]});
        // A banker that is also in FrontList could meet itself in a row, and that record would
        // hold fewer than k numbers.
        if (fronts[i] & danWord) {
            Message = kMsgShrinkDanInFs;
            return 0;
        }
    }
    std::vector<std::vector<int>> rows;
    if (!LookUpDesign(k - d, static_cast<int>(FrontList.size()), n - d, m - d, rows)) {
        Message = kMsgShrinkNoneDan;
        return 0;
    }
    TBinChipF back{};
    if (BackText.size() >= 2) TAChipFunc::ChipStr2Bin("+" + BackText, back);
    const std::uint64_t backWord = ChipWord(back) & kBackBits;
    TArrBinChipF records;
    records.reserve(rows.size());
    for (const auto& row : rows) {
        std::uint64_t w = backWord | danWord;
        for (int i : row) w |= fronts[i];
        records.push_back(ChipFromWord(w));
    }
    App().CurChipStream->SetAllChipBin(records, static_cast<int>(records.size()));
    return static_cast<std::int64_t>(rows.size()) * TAChipFunc::TotalListCount(k, 5, 0) *
           (BackList.size() > 1 ? TAChipFunc::TotalListCount(static_cast<int>(BackList.size()), 2, 0) : 1);
}

std::int64_t TChip::ResultShrink(int level) {
    if (level < 1 || level > 20) return 0;
    return MyChipShrink(ResultFile, level);
}

// Starts from the first bet, removes those within level of it, moves on to a bet farther than far,
// and repeats. Distance looks at front numbers alone, so two bets that differ just in the back
// part are at distance 0. The record order decides which bets survive. Returns -1 on cancel,
// before the store is touched.
int TChip::MyChipShrink(const std::string&, int level) {
    TChipStream& store = *App().CurChipStream;
    const std::int64_t total = std::min<std::int64_t>(store.ChipCount(), store.LineCount());
    if (total <= 0) return 0;
    TArrBinChipF chips(static_cast<std::size_t>(total));
    store.ReadChips(0, total, chips.data());

    IProgressPtr progress = NewfrmProgress();
    progress->SetLabel(kMsgShrinkLabel);
    progress->SetMax((total + 1) / 3);
    progress->SetPosition(0);
    SetProgressCanceled(false);
    TShrinkPump pump(*progress, pump_ms_);

    // The bets still in play, compacted in their order: front masks and their record numbers.
    std::vector<std::uint64_t> front(static_cast<std::size_t>(total));
    std::vector<std::uint32_t> id(static_cast<std::size_t>(total));
    for (std::int64_t i = 0; i < total; ++i) {
        front[i] = ChipWord(chips[i]) & kFrontBits;
        id[i] = static_cast<std::uint32_t>(i);
    }
    std::vector<char> removed(static_cast<std::size_t>(total), 0), used(removed.size(), 0);
    std::size_t live = front.size();
    std::uint32_t s = 0;
    std::uint64_t fs = front[0];
    int far = 7;
    long long step = 0;
    do {
        ++step;
        if (!pump.Tick(step)) return -1;
        used[s] = 1;
        bool allNear = true;
        std::size_t w = 0;
        for (std::size_t r = 0; r < live; ++r) {
            // A pass over a long result checks for a cancel every 65536 records as well as at its
            // start.
            if ((r & 0xFFFF) == 0xFFFF && !pump.Tick(step)) return -1;
            const std::uint32_t j = id[r];
            // A bet that has served as the seed leaves the live list here but is not marked
            // removed, so it stays in the result.
            if (used[j]) continue;
            const std::uint64_t fj = front[r];
            // Counts the seed's numbers missing from this bet: 01 02 03 04 05 against 01 02 03 08
            // 09 gives 2, which level 2 removes.
            const int d = __builtin_popcountll(fs & ~fj);
            if (d <= level) {
                removed[j] = 1;
                continue;
            }
            // The seed changes in the middle of the pass, so the bets after j are measured against
            // j.
            if (d > far) {
                s = j;
                fs = fj;
                allNear = false;
            }
            // Compacts in place; w never passes r, so no unread entry is overwritten.
            front[w] = fj;
            id[w] = j;
            ++w;
        }
        live = w;
        // Nothing lay beyond far, so the next pass accepts a seed one step nearer.
        if (allNear) --far;
    } while (far >= level);

    TArrBinChipF kept;
    kept.reserve(static_cast<std::size_t>(total));
    for (std::int64_t i = 0; i < total; ++i)
        if (!removed[i]) kept.push_back(chips[i]);
    store.SetAllChipBin(kept, static_cast<int>(kept.size()));
    TChipStreamHead& head = detail::THeadAccess::Of(store);
    // SetAllChipBin has just written counts tallied from the records. These lines come after it to
    // count one bet per record, and UpdateHead puts that in the file.
    store.StatResultLineCount();
    head.ChipCount = head.LineCount;
    head.FsLineCount = 0;
    store.UpdateHead();
    return head.ChipCount;
}

} // namespace numsieve
