#pragma once
// One filter condition of one kind: its condition text, its two tolerance windows (本级容错
// and 超容错) and the rules that turn the kind's raw error counts into one verdict per bet.
// A verdict of 0 keeps the bet.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

struct TBatFltSet;

// One row of a diagnosis: the item (condition line or window label), its value as decimal
// text, and 0 passed / 1 failed / 2 failed and outside the kind's wider range.
struct TOneDebugResult {
    std::string Item;
    std::string Value;
    std::int32_t Status = 0;
};

// The diagnosis of one filter for one bet.
struct TDebugResult {
    std::string Name;
    std::vector<TOneDebugResult> Rows;
    // Free text; filled only by plug-ins of the older entry set (and by the bare filter).
    std::string DebugText;
    std::int32_t ErrCount = 0;
    std::int32_t SupErrCount = 0;
    std::int32_t TotalErr = 0;
};

inline constexpr const char* kDefaultFilterName = "过滤";
inline constexpr std::int32_t kDefaultFilterId = 999999;

// Reads a decimal 32-bit integer, blanks around it allowed; false for anything else.
bool FltStrToInt(std::string_view text, std::int32_t& value);

// Splits a text into lines at CR LF, LF or CR; a break at the very end makes no empty line.
std::vector<std::string> FltSplitLines(std::string_view text);

// Every line break (CR LF, lone CR, lone LF) as CR LF.
std::string FltNormalizeBreaks(std::string_view text);

class TFilter {
public:
    TFilter();
    virtual ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    std::int32_t FID = kDefaultFilterId;
    std::string FName = kDefaultFilterName;
    bool FInTotalErr = false;
    bool FCanErr = false;
    std::int32_t FCanErrMin = 0;
    std::int32_t FCanErrMax = 0;
    bool FCanSupErr = false;
    std::int32_t FCanSupErrMin = 0;
    std::int32_t FCanSupErrMax = 0;
    bool FOneErr = true;

    // The condition text, always with CR LF between lines: line breaks of any kind are made
    // CR LF when it is set, so its single-line form never holds a line break.
    const std::string& FltStr() const { return FFltStr; }
    void SetFltStr(std::string_view text);

    // --- the kind's operations
    // err1: failing items; err2: items that also fail the kind's wider range.
    virtual void FExecute(std::string_view chipText, int& err1, int& err2) = 0;
    // The base one empties the record and names it; kinds add their rows.
    virtual void FDebug(std::string_view chipText, bool showAll, TDebugResult& rec);
    virtual bool FOpen() = 0;
    virtual bool FValidate() { return true; }
    virtual bool FPrepare() = 0;
    virtual bool FPrepareFltCon() { return true; }
    virtual void FExecuteTotalErr(std::string_view chipText, int& err1, int& err2) {
        FExecute(chipText, err1, err2);
    }
    virtual int FAutoFltRange(std::vector<std::string>& lines, const TBatFltSet& setting);
    virtual void FCalcOneFltVal(std::string_view item, std::string& text);
    // True when the kind reads the bet text; the built-in kinds read the current-bet globals,
    // so the pass makes no text per bet unless some filter of the set says yes here.
    virtual bool FReadsChipText() const { return false; }
    // True when FExecute reports no failure for any bet.
    virtual bool FKeepsEveryBet() const { return false; }
    // True when the verdict is 0 for every bet, so a set may leave the filter out per bet.
    bool NeverDeletes() const { return FKeepsEveryBet() && Tolerate(0, 0) == 0; }

    // --- the verdict and its companions
    int Execute(std::string_view chipText) {
        int err1 = 0, err2 = 0;
        FExecute(chipText, err1, err2);
        return Tolerate(err1, err2);
    }
    int CalcTotalErr(std::string_view chipText);
    // Raw counts without tolerance (1: err1, 2: err2, else both). Leaves both windows on with
    // open upper bounds; prepare again before executing.
    int CalcErrTimes(std::string_view chipText, int mode);
    bool Prepare();
    void Debug(std::string_view chipText, bool showAll, TDebugResult& rec);
    bool Open() { return FOpen(); }
    int AutoFltRange(std::vector<std::string>& lines, const TBatFltSet& setting);

    // Parses a header line "E|min-max" (letter without regard to case). False, min and max
    // untouched, when the line is no such header or its numbers do not convert.
    static bool GetCanErrStatus(std::string_view line, std::int32_t& min, char letter,
                                std::int32_t& max);

private:
    // The windows and the cap applied to the raw counts.
    int Tolerate(int err1, int err2) const {
        if (FCanErr) {
            if (err1 >= FCanErrMin && err1 <= FCanErrMax)
                err1 = 0;
            else if (err1 == 0)
                err1 = 1; // fewer failures than the window's lower bound delete too
        }
        if (FCanSupErr && (err2 < FCanSupErrMin || err2 > FCanSupErrMax)) {
            if (err2 == 0) err2 = 1;
        } else {
            err2 = 0;
        }
        const long long sum = static_cast<long long>(err1) + err2;
        if (sum > 1 && FOneErr) return 1;
        if (sum > INT_MAX) return INT_MAX;
        if (sum < INT_MIN) return INT_MIN;
        return static_cast<int>(sum);
    }
    std::string FFltStr;
};

// A filter whose condition is a list of lines after optional tolerance header lines; the base
// of the built-in kinds other than the common filter.
class TSupFilter : public TFilter {
public:
    TSupFilter();

    // The item lines of the text after the header lines were removed.
    std::vector<std::string> FFltList;

    void FExecute(std::string_view, int& err1, int& err2) override { err1 = err2 = 0; }
    bool FOpen() override { return true; }
    bool FPrepare() override;
    bool FPrepareFltCon() override;

    // True when the verdict can no longer change, so a kind may stop testing items.
    bool CanExitFlt(int errCount) const {
        return errCount > FCanErrMax || (!FCanErr && errCount > 0);
    }

    // The single-line form: CR becomes ";", a LF right behind it byte 7.
    static std::string FltCrlf2Semicolon(std::string_view text);
    static std::string FltSemicolon2Crlf(std::string_view text);
};

// The filter of a kind that neither the kind table nor an installed plug-in provides (a kind
// not built yet, a plug-in no longer installed). It keeps its name and text so that a set
// saved again loses nothing, fails to prepare so that the set asks the user, and keeps every
// bet; its diagnosis says so.
class TBareFilter : public TFilter {
public:
    explicit TBareFilter(std::string name);
    void FExecute(std::string_view, int& err1, int& err2) override { err1 = err2 = 0; }
    void FDebug(std::string_view chipText, bool showAll, TDebugResult& rec) override;
    bool FOpen() override { return false; }
    bool FPrepare() override { return false; }
    bool FKeepsEveryBet() const override { return true; }
};

inline constexpr const char* kMsgBareFilterDebug = "该过滤类型不可用，本过滤条件保留全部投注。";

} // namespace numsieve
