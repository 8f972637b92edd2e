// A test plug-in with only the older entries. It gets no current bet, so it reads the bet
// text; its condition text is one "lo-hi" range of the front-number sum, or "throw". It links
// its own copy of the engine, as the real plug-ins do, and keeps its bet and the text it last
// prepared in its own application state.
#include "TestLibApi.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

struct TOlderFilter {
    std::string text;
    int lo = 0, hi = 0;
    std::string lastChipText;
};

TOlderFilter* gFilter = nullptr;
std::string gDebug;
std::string gState;
TTestUnloadHook gUnloadHook = nullptr;

__attribute__((constructor)) void Attach() {
    gFilter = new TOlderFilter();
}

__attribute__((destructor)) void Detach() {
    delete gFilter;
    gFilter = nullptr;
    if (gUnloadHook) gUnloadHook(GetFilterName());
}

int FrontSum(const char* chipText) {
    numsieve::TBinChipF& chip = numsieve::App().CurFltChipF;
    numsieve::TAChipFunc::ChipStr2Bin(chipText, chip);
    int sum = 0;
    const std::uint64_t front = numsieve::ChipWord(chip) & numsieve::kFrontBits;
    for (std::uint64_t bits = front; bits; bits &= bits - 1) sum += __builtin_ctzll(bits) + 1;
    return sum;
}

} // namespace

NUMSIEVE_PLUGIN_EXPORT const char* GetAuthor() {
    return "numsieve tests";
}
NUMSIEVE_PLUGIN_EXPORT const char* GetVersion() {
    return "0.9";
}
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterName() {
    return "旧式插件";
}
NUMSIEVE_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    gFilter->text = text ? text : "";
}
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterStr() {
    return gFilter->text.c_str();
}

NUMSIEVE_PLUGIN_EXPORT bool SsqPrepare() {
    numsieve::App().CurIssue = "prepared:" + gFilter->text;
    char tail = 0;
    return std::sscanf(gFilter->text.c_str(), "%d-%d%c", &gFilter->lo, &gFilter->hi, &tail) == 2;
}

NUMSIEVE_PLUGIN_EXPORT std::int32_t SsqOpen(void*) {
    gFilter->text = "100-120";
    return 1;
}

NUMSIEVE_PLUGIN_EXPORT std::int32_t SsqExecute(const char* chipText) {
    if (gFilter->text == "throw") throw std::logic_error("older library error");
    gFilter->lastChipText = chipText;
    const int sum = FrontSum(chipText);
    return sum < gFilter->lo || sum > gFilter->hi ? 1 : 0;
}

NUMSIEVE_PLUGIN_EXPORT const char* SsqDebug(const char* chipText, bool) {
    const int sum = FrontSum(chipText);
    gDebug = "和值 " + std::to_string(sum) +
             (sum < gFilter->lo || sum > gFilter->hi ? " 不在 " : " 在 ") + gFilter->text;
    return gDebug.c_str();
}

NUMSIEVE_PLUGIN_EXPORT const char* TestState() {
    gState = "text=" + gFilter->text + ";chiptext=" + gFilter->lastChipText +
             ";appissue=" + numsieve::App().CurIssue +
             ";bet=" + numsieve::TAChipFunc::ChipBin2Str(numsieve::App().CurFltChipF);
    return gState.c_str();
}

NUMSIEVE_PLUGIN_EXPORT void TestSetUnloadHook(TTestUnloadHook hook) {
    gUnloadHook = hook;
}
