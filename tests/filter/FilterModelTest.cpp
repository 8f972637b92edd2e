/*
 * Checks the rules the filter base classes share: reading the optional E and S header lines,
 * turning raw failure counts into a verdict, and converting condition text between its forms.
 * SetFltStr stores the text, Prepare splits it into windows and items, and Execute or Debug then
 * weigh the counts err1 and err2 against those windows. A small test class supplies the counts, so
 * the verdict rules can be tried without real conditions. Each Prepare starts from cleared
 * windows, while CalcErrTimes changes them and leaves them changed.
 */
#include "filter/Filter.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// A list-of-lines kind whose raw counts the test sets; it keeps the 超容错 window as
// parsed, as the kinds that count err2 do.
class TCountKind : public TSupFilter {
public:
    int err1 = 0;
    int err2 = 0;
    // Hands out the raw counts unjudged; Execute applies the windows and the cap afterwards.
    void FExecute(std::string_view, int& e1, int& e2) override {
        e1 = err1;
        e2 = err2;
    }
    // The raw counts are stored after the base call, so nothing it writes to these two fields
    // survives. Debug then judges them, for example turning 4 outside E|1-2 into an ErrCount of 1.
    void FDebug(std::string_view text, bool showAll, TDebugResult& rec) override {
        TFilter::FDebug(text, showAll, rec);
        rec.ErrCount = err1;
        rec.SupErrCount = err2;
    }
    // Takes the place of the base version, after which FCanSupErr would be off and the S cases
    // below could not be tested.
    bool FPrepare() override { return true; }
};

TEST(FilterModel, HeaderLine) {
    struct Case {
        const char* name;
        const char* line;
        char letter;
        bool ok;
        int min, max;
    };
    // The wanted letter is passed in lower case and matches either case in the line. In "E|-1-3"
    // the first dash stands where the lower bound should begin. The long upper bound is cut to
    // 123456789, and nine digits always fit in 32 bits.
    const Case cases[] = {
        {"upper-case letter", "E|1-3", 'e', true, 1, 3},
        {"lower-case letter", "e|1-3", 'e', true, 1, 3},
        {"super window", "S|0-0", 's', true, 0, 0},
        {"other letter", "E|1-3", 's', false, -7, -7},
        {"dash too early: negative lower bound", "E|-1-3", 'e', false, -7, -7},
        {"bound not a number", "E|2-x", 'e', false, -7, -7},
        {"bar not second", "EE|1-2", 'e', false, -7, -7},
        {"no bar", "E1-3", 'e', false, -7, -7},
        {"no dash", "E|13", 'e', false, -7, -7},
        {"upper bound read from nine characters", "E|2-1234567890", 'e', true, 2, 123456789},
        {"wide bounds", "E|10-200", 'e', true, 10, 200},
        {"empty", "", 'e', false, -7, -7},
    };
    for (const Case& c : cases) {
        // No row contains -7, so finding it afterwards proves that a refused line left both bounds
        // untouched.
        std::int32_t min = -7, max = -7;
        EXPECT_EQ(TFilter::GetCanErrStatus(c.line, min, c.letter, max), c.ok) << c.name;
        EXPECT_EQ(min, c.min) << c.name;
        EXPECT_EQ(max, c.max) << c.name;
    }
}

TEST(FilterModel, HeaderParser) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        bool e;
        int emin, emax;
        bool s;
        int smin, smax;
        int items;
    };
    // An E line counts as a header only in first place, so behind an S line it is an item:
    // "S|0-1", "E|0-2", "x" gives two items and no E window. Text with headers alone makes Prepare
    // fail for want of items, yet its windows are still parsed and checked here.
    const Case cases[] = {
        {"E header and one item", "E|1-2\r\nx", true, true, 1, 2, false, 0, 0, 1},
        {"S header alone before the items", "S|0-0\r\nx\r\ny", true, false, 0, 0, true, 0, 0, 2},
        {"E then S", "e|0-3\r\ns|1-2\r\nx", true, true, 0, 3, true, 1, 2, 1},
        {"E after S is an item", "S|0-1\r\nE|0-2\r\nx", true, false, 0, 0, true, 0, 1, 2},
        {"only a header", "E|0-1", false, true, 0, 1, false, 0, 0, 0},
        {"only two headers", "E|0-1\r\nS|0-1", false, true, 0, 1, true, 0, 1, 0},
        {"empty", "", false, false, 0, 0, false, 0, 0, 0},
        {"blank", "  \r\n ", false, false, 0, 0, false, 0, 0, 0},
        {"malformed header is an item", "E|2-x\r\ny", true, false, 0, 0, false, 0, 0, 2},
        {"single-line form", "E|0-1;\x07x;\x07y", true, true, 0, 1, false, 0, 0, 2},
        {"semicolon without byte 7 breaks the line", "a;b", true, false, 0, 0, false, 0, 0, 2},
        {"trailing break makes no empty item", "E|1-1\r\nx\r\n", true, true, 1, 1, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        TCountKind f;
        f.SetFltStr(c.text);
        EXPECT_EQ(f.Prepare(), c.ok) << c.name;
        EXPECT_EQ(f.FCanErr, c.e) << c.name;
        EXPECT_EQ(f.FCanErrMin, c.emin) << c.name;
        EXPECT_EQ(f.FCanErrMax, c.emax) << c.name;
        EXPECT_EQ(f.FCanSupErr, c.s) << c.name;
        EXPECT_EQ(f.FCanSupErrMin, c.smin) << c.name;
        EXPECT_EQ(f.FCanSupErrMax, c.smax) << c.name;
        EXPECT_EQ(static_cast<int>(f.FFltList.size()), c.items) << c.name;
    }
}

TEST(FilterModel, PrepareResetsWindowsAndBaseDropsSuperWindow) {
    TSupFilter f;
    f.SetFltStr("E|1-2\r\nS|0-3\r\nx");
    ASSERT_TRUE(f.Prepare());
    EXPECT_TRUE(f.FCanErr);
    EXPECT_FALSE(f.FCanSupErr) << "the base kind counts no err2";
    // The same object is prepared again without headers. A leftover window of 1-2 would delete
    // bets that fail nothing.
    f.SetFltStr("x");
    ASSERT_TRUE(f.Prepare());
    EXPECT_FALSE(f.FCanErr);
    EXPECT_EQ(f.FCanErrMin, 0);
    EXPECT_EQ(f.FCanErrMax, 0);
}

TEST(FilterModel, ToleranceVerdicts) {
    struct Case {
        const char* name;
        const char* header;
        bool oneErr;
        int err1, err2;
        int verdict;
    };
    // A count inside its window adds 0; outside it adds itself, or 1 if it is 0. Without an E
    // window err1 counts as it is, and without an S window err2 counts nothing. The two parts are
    // summed, and FOneErr cuts the result to 1. With both counts 0, E|3-4 and S|0-0 give 1 + 0 =
    // 1, while S|1-1 gives 1 + 1 = 2.
    const Case cases[] = {
        {"E|1-2, no failure: below the window, deleted", "E|1-2", true, 0, 0, 1},
        {"E|1-2, two failures: kept", "E|1-2", true, 2, 0, 0},
        {"E|0-2, five failures: capped at 1", "E|0-2", true, 5, 0, 1},
        {"no window, three failures, capped", "", true, 3, 0, 1},
        {"no window, three failures, no cap", "", false, 3, 0, 3},
        {"E|0-2 outside without cap keeps the count", "E|0-2", false, 5, 0, 5},
        {"no window, no failure", "", true, 0, 0, 0},
        {"S|0-1, three wide failures", "S|0-1", true, 0, 3, 1},
        {"S|1-2, no wide failure: deleted", "S|1-2", true, 0, 0, 1},
        {"S|0-5 inside", "S|0-5", true, 0, 3, 0},
        {"S window off drops err2", "", true, 0, 4, 0},
        {"E inside and S outside", "E|0-3\r\nS|0-0", false, 2, 2, 2},
        {"E outside and S outside, no cap", "E|3-4\r\nS|0-0", false, 0, 0, 1},
        {"E outside (0 becomes 1) and S outside", "E|3-4\r\nS|1-1", false, 0, 0, 2},
    };
    for (const Case& c : cases) {
        TCountKind f;
        // An empty header adds no line break either, so the text is then the bare item.
        f.SetFltStr(std::string(c.header) + (c.header[0] ? "\r\n" : "") + "item");
        ASSERT_TRUE(f.Prepare()) << c.name;
        // The cap is applied when Execute runs, so it can still be changed after Prepare.
        f.FOneErr = c.oneErr;
        f.err1 = c.err1;
        f.err2 = c.err2;
        EXPECT_EQ(f.Execute("bet"), c.verdict) << c.name;
    }
}

TEST(FilterModel, CalcErrTimesCountsRawAndOpensWindows) {
    TCountKind f;
    f.SetFltStr("E|0-2\r\nitem");
    ASSERT_TRUE(f.Prepare());
    f.err1 = 5;
    f.err2 = 2;
    // This has to come before CalcErrTimes, which leaves the windows open: 5 is outside 0-2 here,
    // but would lie inside 0 to 2147483647 afterwards.
    EXPECT_EQ(f.Execute(""), 1);
    // Mode 1 returns err1, mode 2 returns err2, and mode 0 returns their sum, 5 + 2 = 7, with
    // neither window nor cap applied.
    EXPECT_EQ(f.CalcErrTimes("", 1), 5);
    EXPECT_EQ(f.CalcErrTimes("", 2), 2);
    EXPECT_EQ(f.CalcErrTimes("", 0), 7);
    EXPECT_TRUE(f.FCanErr);
    EXPECT_TRUE(f.FCanSupErr);
    EXPECT_EQ(f.FCanErrMin, 0) << "lower bound kept";
    EXPECT_EQ(f.FCanErrMax, 2147483647);
    EXPECT_EQ(f.FCanSupErrMax, 2147483647);
}

// The list kinds cap their verdict at 1 (FOneErr), and so both report the same number.
TEST(FilterModel, DebugAgreesWithExecuteOverWindows) {
    const char* eHeaders[] = {"", "E|0-0", "E|0-2", "E|1-2", "E|2-5", "E|3-3"};
    const char* sHeaders[] = {"", "S|0-0", "S|1-3", "S|0-6"};
    // Runs 6 * 4 * 7 * 7 = 1176 combinations, each with a new filter, so no window carries over
    // from one to the next.
    for (const char* e : eHeaders)
        for (const char* s : sHeaders)
            for (int err1 = 0; err1 <= 6; ++err1)
                for (int err2 = 0; err2 <= 6; ++err2) {
                    TCountKind f;
                    std::string text;
                    if (*e) text += std::string(e) + "\r\n";
                    if (*s) text += std::string(s) + "\r\n";
                    f.SetFltStr(text + "item");
                    ASSERT_TRUE(f.Prepare());
                    f.err1 = err1;
                    f.err2 = err2;
                    TDebugResult rec;
                    f.Debug("bet", true, rec);
                    const std::string where = std::string(e) + " " + s + " " +
                                              std::to_string(err1) + "/" + std::to_string(err2);
                    EXPECT_EQ(rec.TotalErr, f.Execute("bet")) << where;
                    // Each header present gives one row, and this test class adds none for its
                    // item.
                    EXPECT_EQ(rec.Rows.size(), std::size_t(*e ? 1 : 0) + (*s ? 1 : 0)) << where;
                }
}

TEST(FilterModel, DebugRowsName) {
    TCountKind f;
    f.FName = "号码和值过滤";
    f.SetFltStr("E|1-2\r\nS|0-0\r\nitem");
    ASSERT_TRUE(f.Prepare());
    f.err1 = 4;
    f.err2 = 0;
    TDebugResult rec;
    // The old row and text must be gone after Debug, since callers may reuse one record.
    rec.Rows.push_back({"stale", "1", 1});
    rec.DebugText = "stale";
    f.Debug("", false, rec);
    EXPECT_EQ(rec.Name, "号码和值过滤");
    EXPECT_TRUE(rec.DebugText.empty());
    ASSERT_EQ(rec.Rows.size(), 2u);
    EXPECT_EQ(rec.Rows[0].Item, "本级容错：1-2");
    // The row shows the raw count 4, while ErrCount below holds the capped 1. The S row is listed
    // although it passes and showAll is false.
    EXPECT_EQ(rec.Rows[0].Value, "4");
    EXPECT_EQ(rec.Rows[0].Status, 1);
    EXPECT_EQ(rec.Rows[1].Item, "超容错：0-0");
    EXPECT_EQ(rec.Rows[1].Status, 0);
    EXPECT_EQ(rec.ErrCount, 1);
    EXPECT_EQ(rec.SupErrCount, 0);
    EXPECT_EQ(rec.TotalErr, 1);
}

TEST(FilterModel, SingleLineForm) {
    struct Case {
        const char* name;
        const char* multi;
        const char* single;
    };
    // A hex escape takes in every hex digit that follows it, so text placed directly after \x07 in
    // these literals must not begin with 0-9 or a-f.
    const Case cases[] = {
        {"header and item", "E|0-1\r\nx", "E|0-1;\x07x"},
        {"ends in CR LF", "E|0-1\r\nx\r\n", "E|0-1;\x07x;\x07"},
        {"no break", "abc", "abc"},
        {"Chinese items", "号码和值:60~160\r\n奇号个数:2~3", "号码和值:60~160;\x07奇号个数:2~3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TSupFilter::FltCrlf2Semicolon(c.multi), c.single) << c.name;
        EXPECT_EQ(TSupFilter::FltSemicolon2Crlf(c.single), c.multi) << c.name;
    }
    EXPECT_EQ(TSupFilter::FltCrlf2Semicolon("a\nb"), "a\nb") << "a lone LF stays";
    // The characters are converted one by one, ";" to CR and byte 7 to LF, so a ";" alone leaves a
    // lone CR.
    EXPECT_EQ(TSupFilter::FltSemicolon2Crlf("a;b"), "a\rb") << "no byte 7, no LF";
}

TEST(FilterModel, TextIsNormalisedWhenSet) {
    struct Case {
        const char* in;
        const char* held;
    };
    // In "a\r\r\nb" the first CR is a break of its own and the CR LF after it is a second one, so
    // two breaks are held.
    const Case cases[] = {
        {"a\nb", "a\r\nb"},       {"a\rb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"}, {"a\r\r\nb", "a\r\n\r\nb"}, {"x\n", "x\r\n"},
    };
    for (const Case& c : cases) {
        TSupFilter f;
        f.SetFltStr(c.in);
        EXPECT_EQ(f.FltStr(), c.held) << c.in;
        const std::string single = TSupFilter::FltCrlf2Semicolon(f.FltStr());
        // FltCrlf2Semicolon leaves a lone LF in place, so getting a single line depends on the
        // normalising done by SetFltStr.
        EXPECT_EQ(single.find_first_of("\r\n"), std::string::npos) << c.in;
        EXPECT_EQ(TSupFilter::FltSemicolon2Crlf(single), f.FltStr()) << c.in;
    }
}

TEST(FilterModel, CanExitFlt) {
    TSupFilter f;
    f.SetFltStr("E|0-2\r\nx");
    ASSERT_TRUE(f.Prepare());
    // Testing may stop once the count is above the upper bound, because more failures cannot bring
    // it back inside. Without a header the bound is 0, so one failure is enough.
    EXPECT_FALSE(f.CanExitFlt(2));
    EXPECT_TRUE(f.CanExitFlt(3));
    f.SetFltStr("x");
    ASSERT_TRUE(f.Prepare());
    EXPECT_FALSE(f.CanExitFlt(0));
    EXPECT_TRUE(f.CanExitFlt(1));
}

TEST(FilterModel, ConstructionDefaults) {
    TSupFilter f;
    EXPECT_EQ(f.FName, "过滤");
    EXPECT_EQ(f.FID, 999999);
    // The common filter has these two flags the other way round: no cap, and counted in the set's
    // total.
    EXPECT_TRUE(f.FOneErr);
    EXPECT_FALSE(f.FInTotalErr);
    EXPECT_FALSE(f.FCanErr);
    EXPECT_TRUE(f.Open());
    EXPECT_TRUE(f.FValidate());
}

TEST(FilterModel, BareFilterAsksAndKeepsEveryBet) {
    TBareFilter f("未知过滤");
    f.SetFltStr("E|0-0\r\nanything");
    // The failed Prepare makes a set ask the user, yet Execute returns 0 whatever the text says,
    // so a kind with no implementation deletes no bets.
    EXPECT_FALSE(f.Prepare());
    EXPECT_EQ(f.FName, "未知过滤");
    EXPECT_EQ(f.Execute("01 02 03 04 05 + 01 02"), 0);
    EXPECT_FALSE(f.Open());
    TDebugResult rec;
    f.Debug("", true, rec);
    EXPECT_EQ(rec.TotalErr, 0);
    EXPECT_EQ(rec.DebugText, kMsgBareFilterDebug);
}

TEST(FilterModel, StrToInt) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The whole text has to be a number, with spaces allowed around it. Values past 32 bits are
    // refused and not wrapped. The smallest value is written as a subtraction because the literal
    // 2147483648 does not fit in an int.
    const Case cases[] = {{"12", true, 12},
                          {" -3 ", true, -3},
                          {"+4", true, 4},
                          {"", false, 0},
                          {"1x", false, 0},
                          {"-", false, 0},
                          {"2147483647", true, 2147483647},
                          {"2147483648", false, 0},
                          {"-2147483648", true, -2147483647 - 1},
                          {"99999999999999", false, 0}};
    for (const Case& c : cases) {
        std::int32_t v = 0;
        EXPECT_EQ(FltStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace numsieve
