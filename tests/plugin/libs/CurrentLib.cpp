// A test plug-in with the current entries. Its condition text is one item per line:
//   "lo-hi"          the front-number sum of the current bet must lie within lo..hi
//   "throw:<entry>"  that entry raises an error
//   "open:<n>"       FltOpen answers n (and, when its low byte is not 0, adds the line "accepted")
// Build switches: TESTLIB_CHIP_F / TESTLIB_CHIP_D (the current-bet setters it exports),
// TESTLIB_NO_PREPARE (no FltPrepare), TESTLIB_THROW_ON_LOAD (taking the host services raises).
#include "TestLibApi.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using numsieve::TBinChipD;
using numsieve::TBinChipF;
using numsieve::TDebugResult;

namespace numsieve {
// The same name as a global of the test program: each side must see its own.
int gPluginProbe = 1;
} // namespace numsieve

namespace {

// Both ends belong to the range: 10-20 accepts 10 and 20. With lo above hi no sum can pass.
struct TRange {
    int lo, hi;
};

// The condition text is the source; ranges, throws and openAnswer are derived from it and are
// valid only after Prepare. The bet is kept apart from these, in chipF or chipD, and form tells
// which of the two to read. While form is '-', no bet has arrived and the sum is 0.
class TTestFilter {
public:
    std::string text;
    std::vector<TRange> ranges;
    std::vector<std::string> throws;
    int openAnswer = 0;
    TBinChipF chipF{};
    TBinChipD chipD{};
    char form = '-';
    std::string lastChipText;
    int calls = 0;

    // Everything derived is cleared first, so repeated calls do not pile up. The first unreadable
    // line ends the parse with false, and the items before it stay in effect. An empty text is
    // valid and has no ranges, so it keeps every bet.
    bool Prepare() {
        ranges.clear();
        throws.clear();
        openAnswer = 0;
        std::size_t pos = 0;
        // For "10-20\r\n100-170" pos goes 0, 7, 16: the second line ends at the text's size 14,
        // and adding 2 moves pos past it, which ends the loop. A trailing line break only yields
        // an empty line, which is skipped.
        while (pos <= text.size()) {
            std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(pos, end - pos);
            pos = end + 2;
            if (line.empty()) continue;
            int lo = 0, hi = 0, n = 0;
            // Catches anything after the number. "10-20" converts two values and is accepted,
            // "10-20x" converts three and is refused.
            char tail = 0;
            if (line.rfind("throw:", 0) == 0) {
                throws.push_back(line.substr(6));
            } else if (std::sscanf(line.c_str(), "open:%d%c", &n, &tail) == 1) {
                openAnswer = n;
            } else if (std::sscanf(line.c_str(), "%d-%d%c", &lo, &hi, &tail) == 2) {
                ranges.push_back({lo, hi});
            } else {
                return false;
            }
        }
        return true;
    }

    void MaybeThrow(const char* entry) const {
        for (const auto& t : throws)
            if (t == entry) throw std::runtime_error(std::string("test library error in ") + entry);
    }

    // The front numbers of the current bet, in the form the host last passed.
    std::vector<int> Front() const {
        std::vector<int> out;
        // Number n is bit (n - 1) % 8 of byte (n - 1) / 8, so 35 is bit 2 of byte 4.
        if (form == 'F') {
            for (int n = 1; n <= 35; ++n)
                if (chipF[(n - 1) / 8] & (1u << ((n - 1) % 8))) out.push_back(n);
        } else if (form == 'D') {
            for (int i = 0; i < 5; ++i)
                if (chipD[i]) out.push_back(chipD[i]);
        }
        return out;
    }

    std::string BetText() const {
        std::string s;
        for (int n : Front()) {
            char b[4];
            std::snprintf(b, sizeof b, "%02d", n);
            if (!s.empty()) s += ' ';
            s += b;
        }
        return s;
    }

    // No allocation: the host calls this for every bet of a pass.
    int Sum() const {
        int s = 0;
        if (form == 'F') {
            // Each round adds the lowest set bit and then clears it with bits & (bits - 1), so the
            // work depends on the numbers chosen. Bit 2 of byte 4 gives 4 * 8 + 2 + 1 = 35.
            for (int byte = 0; byte < 5; ++byte)
                for (unsigned bits = chipF[byte]; bits; bits &= bits - 1)
                    s += byte * 8 + __builtin_ctz(bits) + 1;
        } else if (form == 'D') {
            for (int i = 0; i < 5; ++i) s += chipD[i];
        }
        return s;
    }
};

// The entries use this pointer unchecked. It is valid from Attach to Detach, that is, for as long
// as the library is loaded.
TTestFilter* gFilter = nullptr;
TDllCommCallFunc gComm = nullptr;
TDllBatFltSetFunc gBat = nullptr;
TTestUnloadHook gUnloadHook = nullptr;
// The entries return pointers into strings such as this one, so they must outlive the call. A
// later call of the same entry may overwrite the text, and the caller has to copy what it wants to
// keep.
std::string gStat;
void* gOwner = nullptr;
std::string gState;
std::string gCommAnswer;
std::string gBatAnswer;

// Runs while the library is being loaded, before the host can look up an entry, so the filter
// object exists by the first call.
__attribute__((constructor)) void Attach() {
    gFilter = new TTestFilter();
}

// Runs at unloading. The object is freed before the hook is told, and the name is a literal that
// stays readable until the library is unmapped.
__attribute__((destructor)) void Detach() {
    delete gFilter;
    gFilter = nullptr;
    if (gUnloadHook) gUnloadHook(GetFilterName());
}

} // namespace

NUMSIEVE_PLUGIN_EXPORT void BatFltCondFunc(TDllBatFltSetFunc aide) {
#ifdef TESTLIB_THROW_ON_LOAD
    throw std::runtime_error("no batch aide wanted");
#endif
    gBat = aide;
}

NUMSIEVE_PLUGIN_EXPORT const char* GetSomeStatVal(std::int32_t flag, const char* items,
                                                  const char* cond) {
    // Only flag 0 builds a new answer; other flags return the last one, which is empty at the
    // start.
    if (flag == 0) gStat = std::string("stat:") + items + "|" + cond;
    return gStat.c_str();
}

NUMSIEVE_PLUGIN_EXPORT void SetCommCallFunc(TDllCommCallFunc callback) {
#ifdef TESTLIB_THROW_ON_LOAD
    throw std::runtime_error("no host service wanted");
#endif
    gComm = callback;
}

NUMSIEVE_PLUGIN_EXPORT const char* GetAuthor() {
    return "numsieve tests";
}
NUMSIEVE_PLUGIN_EXPORT const char* GetVersion() {
    return "1.0.1";
}
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterName() {
    return "测试插件";
}

// Parsed here as well, so that a build without FltPrepare still filters.
NUMSIEVE_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    // A null text counts as empty. The parse result is dropped here, so only FltPrepare can report
    // a bad text.
    gFilter->text = text ? text : "";
    gFilter->Prepare();
}
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterStr() {
    return gFilter->text.c_str();
}

#ifndef TESTLIB_NO_PREPARE
NUMSIEVE_PLUGIN_EXPORT bool FltPrepare() {
    // Parsing comes first because it fills the list MaybeThrow reads.
    const bool ok = gFilter->Prepare();
    gFilter->MaybeThrow("FltPrepare");
    return ok;
}
#endif

NUMSIEVE_PLUGIN_EXPORT std::int32_t FltOpen(void* owner) {
    gOwner = owner;
    gFilter->Prepare();
    gFilter->MaybeThrow("FltOpen");
    // The answer is returned whole, and taking its low byte is left to the host. The added line is
    // not parsed here; a later Prepare would refuse it, as it is no known item.
    const int answer = gFilter->openAnswer;
    if ((answer & 0xFF) != 0) gFilter->text += "\r\naccepted";
    return answer;
}

NUMSIEVE_PLUGIN_EXPORT void FltDebug(TDebugResult* rec, const char* chipText, bool showAll) {
    gFilter->MaybeThrow("FltDebug");
    gFilter->lastChipText = chipText;
    const int sum = gFilter->Sum();
    // Rows are appended to the host's record without clearing it. With showAll false only failed
    // ranges are listed.
    for (const auto& r : gFilter->ranges) {
        const bool fail = sum < r.lo || sum > r.hi;
        if (!fail && !showAll) continue;
        rec->Rows.push_back(
            {std::to_string(r.lo) + "-" + std::to_string(r.hi), std::to_string(sum), fail ? 1 : 0});
        if (fail) ++rec->ErrCount;
    }
}

NUMSIEVE_PLUGIN_EXPORT std::int32_t FltExecute(const char* chipText) {
    // Raising comes before the counting, so a call that fails this way changes neither calls nor
    // the probe.
    gFilter->MaybeThrow("FltExecute");
    gFilter->lastChipText = chipText;
    ++gFilter->calls;
    ++numsieve::gPluginProbe;
    const int sum = gFilter->Sum();
    // Returns the number of failed ranges, so 0 keeps the bet. The sum 165 against 10-20 and
    // 100-170 gives 1.
    int err = 0;
    for (const auto& r : gFilter->ranges)
        if (sum < r.lo || sum > r.hi) ++err;
    return err;
}

#ifdef TESTLIB_CHIP_F
NUMSIEVE_PLUGIN_EXPORT void FltSetBChipF(const TBinChipF* chip) {
    // The bet is copied, so the host's buffer need not stay unchanged. Whichever setter ran last
    // decides the form that is read.
    gFilter->chipF = *chip;
    gFilter->form = 'F';
}
#endif

#ifdef TESTLIB_CHIP_D
NUMSIEVE_PLUGIN_EXPORT void FltSetBChipD(const TBinChipD* chip) {
    gFilter->chipD = *chip;
    gFilter->form = 'D';
}
#endif

NUMSIEVE_PLUGIN_EXPORT const char* TestState() {
    // The values are not escaped, so a ';' in the text would break the pairs apart for the reader.
    gState = "text=" + gFilter->text + ";bet=" + gFilter->BetText() +
             ";chiptext=" + gFilter->lastChipText + ";form=" + gFilter->form +
             ";probe=" + std::to_string(numsieve::gPluginProbe) + ";comm=" + (gComm ? "1" : "0") +
             ";bat=" + (gBat ? "1" : "0") + ";calls=" + std::to_string(gFilter->calls) +
             ";owner=" + std::to_string(reinterpret_cast<std::uintptr_t>(gOwner));
    return gState.c_str();
}

NUMSIEVE_PLUGIN_EXPORT const char* TestCommCall(std::int32_t code, const char* p1, const char* p2,
                                                std::int32_t n) {
    if (!gComm) return "<none>";
    const char* answer = gComm(code, p1, p2, n);
    gCommAnswer = answer ? answer : "<null>";
    return gCommAnswer.c_str();
}

NUMSIEVE_PLUGIN_EXPORT const char* TestBatAide() {
    if (!gBat) return "<none>";
    // The library owns the list; the aide fills it and the record's other members.
    std::vector<std::string> chips;
    numsieve::TBatFltSet setting;
    // The list is a local, so this pointer is good only during the call and the aide must not keep
    // it.
    setting.Chips = &chips;
    const bool ok = gBat(&setting);
    gBatAnswer = std::string(ok ? "1" : "0") + "|";
    for (std::size_t i = 0; i < chips.size(); ++i) gBatAnswer.append(i ? "," : "").append(chips[i]);
    gBatAnswer.append("|").append(std::to_string(setting.BinChips.size()));
    gBatAnswer.append("|").append(setting.FirstIssue);
    return gBatAnswer.c_str();
}

NUMSIEVE_PLUGIN_EXPORT void TestSetUnloadHook(TTestUnloadHook hook) {
    // The hook is called at unloading, so its function must still exist then; null turns it off.
    gUnloadHook = hook;
}
