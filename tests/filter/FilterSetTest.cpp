/*
 * Checks the filter set: how it combines the verdicts of its filters, how it creates filters by
 * kind name, and how it saves and loads them. For a bet the set adds up the positive verdicts and
 * deletes the bet if a filter outside the tolerance group fails or the total leaves the window.
 * Fixed-verdict filters and a scripted prompt stand in for real conditions and for the user. File
 * tests compare saved bytes with fixtures and read sets back, including damaged and missing files.
 * The prompt, the system ini file and the plug-in maker are global, so each test that replaces one
 * puts it back.
 */
#include "core/AppState.h"
#include "core/ExtIniFile.h"
#include "core/TextCodec.h"
#include "core/UiServices.h"
#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "frame/ZvTempFile.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace numsieve {
namespace {

using test::Fixture;
using test::ReadAll;
using test::TScriptedUi;
using test::TTempDir;
using test::WriteAll;

// A filter with a fixed verdict that counts how often it was asked.
class TFixedFilter : public TFilter {
public:
    // The cap is switched off so that a verdict such as 3 reaches the set as 3. The counter is
    // borrowed and must outlive the filter; null means no counting.
    TFixedFilter(int verdict, bool inGroup, int* calls = nullptr)
        : verdict_(verdict), calls_(calls) {
        FOneErr = false;
        FInTotalErr = inGroup;
    }
    void FExecute(std::string_view, int& err1, int& err2) override {
        if (calls_) ++*calls_;
        err1 = verdict_;
        err2 = 0;
    }
    bool FOpen() override { return false; }
    bool FPrepare() override { return true; }

private:
    int verdict_;
    int* calls_;
};

// Installs a scripted prompt for one test.
struct TUiScope {
    TScriptedUi ui;
    TUiScope() { SetUiServices(&ui); }
    // Runs before the member ui is destroyed, so the global pointer does not outlive its target.
    ~TUiScope() { SetUiServices(nullptr); }
};

// The set's rule written out plainly, looking at every verdict with no early stop. Verdicts {1, 1}
// with the second filter outside the group give a total of 2, inside 0-3, but the outsider still
// deletes the bet.
bool FullVerdict(const std::vector<int>& verdicts, const std::vector<bool>& group, int min,
                 int max) {
    long long total = 0;
    bool outsider = false;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i] <= 0) continue;
        total += verdicts[i];
        if (!group[i]) outsider = true;
    }
    return outsider || total > max || total < min;
}

TEST(FilterSet, TotalTolerance) {
    struct Case {
        const char* name;
        int min, max;
        std::vector<int> verdicts;
        std::vector<bool> group;
        bool deleted;
    };
    // Total tolerance is passed as on in every row; with the window 0-0 a single failure already
    // exceeds it. An empty set has a total of 0, so a lower bound of 1 deletes every bet.
    const Case cases[] = {
        {"Y|1-3, three group failures: kept", 1, 3, {1, 1, 1}, {true, true, true}, false},
        {"Y|1-3, four group failures: deleted", 1, 3, {1, 1, 1, 1}, {true, true, true, true}, true},
        {"Y|1-3, no failure: below the window", 1, 3, {0, 0, 0}, {true, true, true}, true},
        {"failure outside the group deletes inside the window", 0, 3, {1, 1}, {true, false}, true},
        {"total off: any failure deletes", 0, 0, {0, 1}, {false, false}, true},
        {"total off: no failure keeps", 0, 0, {0, 0}, {false, false}, false},
        {"common filter's hard failure exceeds any window", 0, 50, {999999}, {true}, true},
        {"empty set, lower bound above 0", 1, 3, {}, {}, true},
        {"empty set, window 0-0", 0, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        TFilterFactory set;
        for (std::size_t i = 0; i < c.verdicts.size(); ++i)
            set.Add(std::make_unique<TFixedFilter>(c.verdicts[i], c.group[i]));
        set.SetTotalCanErr(true, c.min, c.max);
        // The set is never prepared here, so IsDelete must also work on filters that were only
        // added.
        EXPECT_EQ(set.IsDelete(""), c.deleted) << c.name;
    }
}

TEST(FilterSet, EarlyStopNeverChangesTheVerdict) {
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int stopped = 0;
    for (int round = 0; round < 4000; ++round) {
        // Gives 0 to 5 filters, so the empty set is covered too.
        const int n = static_cast<int>(next(6));
        std::vector<int> verdicts;
        std::vector<bool> group;
        int calls = 0;
        TFilterFactory set;
        for (int i = 0; i < n; ++i) {
            // Negative verdicts (a misbehaving plug-in) count as none.
            verdicts.push_back(static_cast<int>(next(5)) - (next(8) == 0 ? 3 : 0));
            group.push_back(next(3) != 0);
            set.Add(std::make_unique<TFixedFilter>(verdicts.back(), group.back(), &calls));
        }
        // The window starts at 0 to 3 and is 0 to 4 wide, so max is never below min.
        const int min = static_cast<int>(next(4)), max = min + static_cast<int>(next(5));
        set.SetTotalCanErr(true, min, max);
        EXPECT_EQ(set.IsDelete(""), FullVerdict(verdicts, group, min, max)) << "round " << round;
        // Fewer calls than filters means the set stopped early. An outsider's failure or a total
        // above max settles the verdict, whereas a total below min can still rise.
        if (calls < n) ++stopped;
    }
    // Without this check the comparison would also pass if every filter were always asked.
    EXPECT_GT(stopped, 100) << "the early stop is exercised";
}

TEST(FilterSet, PrepareAsksAboutEachFailingFilter) {
    for (TMsgResult answer : {TMsgResult::Yes, TMsgResult::No}) {
        TUiScope scope;
        scope.ui.answers = {answer};
        TFilterFactory set;
        set.Add("号码和值过滤");
        set.Add(std::make_unique<TFixedFilter>(0, false));
        // The first filter has no condition text and fails to prepare, so the answer decides the
        // result. The fixed filter prepares and causes no second question.
        EXPECT_EQ(set.Prepare(), answer == TMsgResult::Yes);
        ASSERT_EQ(scope.ui.messages.size(), 1u);
        EXPECT_EQ(scope.ui.messages[0], "question: 号码和值过滤 过滤条件设置错误，忽略并继续吗？");
        EXPECT_EQ(set.GetCount(), 2) << "the failed filter stays in the set";
        EXPECT_FALSE(set.IsDelete("")) << "and keeps every bet";
    }
}

TEST(FilterSet, FiltersThatKeepEveryBetAreLeftOutOnlyWhileTheSetIsUnchanged) {
    TUiScope scope;
    scope.ui.answers = {TMsgResult::Yes};
    TFilterFactory set;
    set.Add("未装过滤");
    int calls = 0;
    set.Add(std::make_unique<TFixedFilter>(0, false, &calls));
    ASSERT_TRUE(set.Prepare());
    EXPECT_FALSE(set.IsDelete(""));
    EXPECT_EQ(calls, 1);
    // No second Prepare follows, so a list of active filters made by the first one must not be
    // used once the set has changed.
    set.Add(std::make_unique<TFixedFilter>(1, false));
    EXPECT_TRUE(set.IsDelete("")) << "a filter added after the preparation is tested";
    set.Clear();
    EXPECT_FALSE(set.IsDelete(""));
}

TEST(FilterSet, AddByKindName) {
    // The pointers returned by Add are borrowed, and the set keeps the filters.
    TFilterFactory set;
    TFilter* comm = set.Add("  常用过滤 ");
    ASSERT_NE(dynamic_cast<TCommFilter*>(comm), nullptr);
    EXPECT_EQ(comm->FName, "常用过滤");
    EXPECT_EQ(comm->FID, -1);
    EXPECT_TRUE(comm->FInTotalErr);
    EXPECT_EQ(set.Add("常用过滤"), comm) << "one filter per kind name";

    TFilter* notBuilt = set.Add("余数比例");
    EXPECT_NE(dynamic_cast<TBareFilter*>(notBuilt), nullptr);
    EXPECT_EQ(notBuilt->FName, "余数比例");

    TFilter* unknown = set.Add(" MyPlugin ");
    EXPECT_NE(dynamic_cast<TBareFilter*>(unknown), nullptr);
    EXPECT_EQ(unknown->FName, "MyPlugin") << "the name survives for the next save";
    // Add ignores case while GetFilter does not, so a name found by one can be missed by the
    // other.
    EXPECT_EQ(set.Add("myplugin"), unknown) << "names compare without case";
    EXPECT_EQ(set.GetFilter("MyPlugin"), unknown);
    EXPECT_EQ(set.GetFilter("myplugin"), nullptr) << "GetFilter is exact";
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.Get(3), nullptr);
    EXPECT_EQ(set.Get(-1), nullptr);

    std::set<std::string> keys;
    // The std::set drops repeated keys, so two kinds sharing a key would lower the count.
    for (const TFilterKind& k : kFilterKinds) keys.insert(k.Key);
    EXPECT_EQ(keys.size(), 40u);
}

// The maker is a free function, so it leaves its arguments in globals for the test to read.
std::string gMadeName, gMadeFile;
std::unique_ptr<TFilter> MakePluginFilter(const std::string& name, const std::string& file) {
    gMadeName = name;
    gMadeFile = file;
    // Any type other than TBareFilter would do: the failed cast in the test then shows that the
    // maker was used.
    auto f = std::make_unique<TSupFilter>();
    f->FName = name;
    return f;
}

TEST(FilterSet, InstalledPluginGoesToThePluginHook) {
    TTempDir dir;
    auto& app = App();
    // The global ini file is set aside and put back at the end. The checks in between use EXPECT,
    // because a failing ASSERT would return at once and skip the restoring lines.
    auto saved = std::move(app.SysIniFile);
    app.SysIniFile = std::make_unique<TExtIniFile>(dir.File("numsieve.ini"));
    // The fields are separated by "&_&", and the third one is the file. The spaces around it must
    // be trimmed before it reaches the maker.
    app.SysIniFile->WriteString("过滤插件", "区间锁定", "1.0&_&作者&_& Com/Flt/rangelock.so ");
    {
        TFilterFactory set;
        TFilter* bare = set.Add("区间锁定");
        EXPECT_NE(dynamic_cast<TBareFilter*>(bare), nullptr) << "no host installed yet";
    }
    SetDllFilterMaker(&MakePluginFilter);
    {
        // A new set is needed, since Add would return the bare filter already held under this
        // name.
        TFilterFactory set;
        TFilter* f = set.Add("区间锁定");
        EXPECT_EQ(gMadeName, "区间锁定");
        EXPECT_EQ(gMadeFile, "Com/Flt/rangelock.so");
        EXPECT_EQ(dynamic_cast<TBareFilter*>(f), nullptr);
        EXPECT_EQ(set.Add("区间锁定"), f);
    }
    SetDllFilterMaker(nullptr);
    // The assignment also destroys the temporary ini object, while its folder still exists.
    app.SysIniFile = std::move(saved);
}

// The set of the byte-exact fixture.
void BuildKnownSet(TFilterFactory& set) {
    // The cast is needed because FCanErrNames belongs to the common filter's base class. The cast
    // is unchecked and relies on the kind name giving that class.
    auto* c = static_cast<TCommFilterBase*>(set.Add("常用过滤"));
    c->SetFltStr("R|奇号个数:2~4;B|号码和值:60~160;");
    c->FCanErrNames = "号码和值|";
    TFilter* s = set.Add("号码和值过滤");
    // The number becomes part of the key in the file, and the flag set below puts that key in the
    // tolerance group. Changes here also need a new flt_known.flt.
    s->FID = 3;
    s->SetFltStr("E|0-1\r\n和值:100~120");
    s->FInTotalErr = true;
    set.Add("连续号码过滤")->SetFltStr("连号:0~2");
    set.SetTotalCanErr(true, 1, 3);
}

TEST(FilterSetFile, SaveIsByteExact) {
    TTempDir dir;
    {
        TFilterFactory set;
        BuildKnownSet(set);
        set.SaveToFile(dir.File("a.flt"));
        EXPECT_EQ(ReadAll(dir.File("a.flt")), ReadAll(Fixture("flt_known.flt")));
    }
    {
        // No group filter: 高级过滤 is written empty; switch off: N|0-0.
        TFilterFactory set;
        set.Add("常用过滤")->SetFltStr("R|AC值:4~6;");
        set.SaveToFile(dir.File("b.flt"));
        EXPECT_EQ(ReadAll(dir.File("b.flt")), ReadAll(Fixture("flt_known_empty.flt")));
    }
}

TEST(FilterSetFile, SaveKeepsOtherSectionsAndReplacesItsOwn) {
    TTempDir dir;
    const std::string file = dir.File("p.qrp");
    // ToDisk puts the text in the encoding used on disk, so hand-written input matches what the
    // reader expects.
    WriteAll(file, TextCodec::ToDisk("[投注]\r\n方式=胆拖\r\n\r\n[过滤]\r\n旧过滤_1=x\r\n"));
    TFilterFactory set;
    set.Add("连续号码过滤")->SetFltStr("连号:0~2");
    set.SaveToFile(file);
    TExtIniFile ini(file);
    EXPECT_EQ(ini.ReadString("投注", "方式", ""), "胆拖");
    std::vector<std::string> keys;
    ini.ReadIdents("过滤", keys);
    // The key is the name, "_" and the FID, here the default 999999. The old key is gone because
    // the section is replaced and not merged.
    EXPECT_EQ(keys, std::vector<std::string>{"连续号码过滤_999999"});
}

TEST(FilterSetFile, RoundTrip) {
    TTempDir dir;
    TFilterFactory set;
    BuildKnownSet(set);
    set.SaveToFile(dir.File("a.flt"));
    TFilterFactory back;
    ASSERT_TRUE(back.LoadFromFile(dir.File("a.flt")));
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Get(i)->FName, set.Get(i)->FName);
        EXPECT_EQ(back.Get(i)->FID, set.Get(i)->FID);
        EXPECT_EQ(back.Get(i)->FInTotalErr, set.Get(i)->FInTotalErr) << i;
    }
    // The line break has to survive, although a value in an ini file takes up only one line.
    EXPECT_EQ(back.Get(1)->FltStr(), "E|0-1\r\n和值:100~120");
    EXPECT_EQ(static_cast<TCommFilterBase*>(back.Get(0))->FCanErrNames, "号码和值|");
    // Starts as false, so the true checked below can only come from the file.
    bool on = false;
    int min = 0, max = 0;
    back.GetTotalCanErr(on, min, max);
    EXPECT_TRUE(on);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 3);
}

TEST(FilterSetFile, HandMadeFileLoads) {
    TFilterFactory set;
    ASSERT_TRUE(set.LoadFromFile(Fixture("flt_hand.flt")));
    ASSERT_EQ(set.GetCount(), 4);
    auto* comm = dynamic_cast<TCommFilterBase*>(set.Get(0));
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(comm->FID, -1) << "a key without _ of the common filter";
    EXPECT_EQ(comm->FCanErrNames, "奇号个数|");
    EXPECT_EQ(comm->FltStr(), "R|奇号个数:1~3\r\nR|连号个数:0~1\r\n");

    TFilter* sum = set.Get(1);
    EXPECT_EQ(sum->FName, "号码和值过滤");
    EXPECT_EQ(sum->FID, 2) << "the later key of one kind wins";
    EXPECT_EQ(sum->FltStr(), "E|0-2\r\n和值:70~90");
    EXPECT_TRUE(sum->FInTotalErr);

    EXPECT_EQ(set.Get(2)->FName, "余数比例");
    EXPECT_EQ(set.Get(2)->FID, 7);
    EXPECT_FALSE(set.Get(2)->FInTotalErr);

    // An unknown kind still keeps its name, the default FID and its group membership, so saving
    // the set again does not lose it.
    TFilter* gone = set.Get(3);
    EXPECT_EQ(gone->FName, "已卸载插件");
    EXPECT_EQ(gone->FID, 999999);
    EXPECT_TRUE(gone->FInTotalErr);
    EXPECT_NE(dynamic_cast<TBareFilter*>(gone), nullptr);

    bool on = false;
    int min = 0, max = 0;
    set.GetTotalCanErr(on, min, max);
    EXPECT_TRUE(on) << "lower-case y";
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 5);
}

TEST(FilterSetFile, GroupMembershipIsByWholeKey) {
    TTempDir dir;
    const std::string file = dir.File("g.flt");
    // "A号码和值过滤_1|" ends with the real key and its "|", and "号码和值过滤_12|" begins with the key. A
    // substring search would accept either, though neither entry is the key itself.
    WriteAll(file,
             TextCodec::ToDisk("[过滤]\r\n号码和值过滤_1=和值:1~2\r\n\r\n[容错]\r\n"
                               "高级过滤=A号码和值过滤_1|号码和值过滤_12|\r\n总容错=Y|0-2\r\n"));
    TFilterFactory set;
    ASSERT_TRUE(set.LoadFromFile(file));
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_FALSE(set.Get(0)->FInTotalErr);
}

TEST(FilterSetFile, TotalToleranceForms) {
    TTempDir dir;
    struct Case {
        const char* name;
        const char* tolerance; // nullptr: no key
        bool initialOn;
        bool on;
        int min, max;
    };
    const Case cases[] = {
        {"N|0-0 switches off", "总容错=N|0-0", true, false, 0, 0},
        {"N| with numbers reads none", "总容错=N|2-4", true, false, 0, 0},
        {"missing keeps the switch, window 0-0", nullptr, true, true, 0, 0},
        {"Y|0-10", "总容错=Y|0-10", false, true, 0, 10},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File("t.flt");
        std::string text = "[过滤]\r\n连续号码过滤=x\r\n\r\n[容错]\r\n高级过滤=\r\n";
        if (c.tolerance) text += std::string(c.tolerance) + "\r\n";
        WriteAll(file, TextCodec::ToDisk(text));
        TFilterFactory set;
        // Starting from 5 and 6 shows that the window is replaced even when the key is missing,
        // while the switch then keeps its earlier state.
        set.SetTotalCanErr(c.initialOn, 5, 6);
        ASSERT_TRUE(set.LoadFromFile(file)) << c.name;
        bool on = false;
        int min = -1, max = -1;
        set.GetTotalCanErr(on, min, max);
        EXPECT_EQ(on, c.on) << c.name;
        EXPECT_EQ(min, c.min) << c.name;
        EXPECT_EQ(max, c.max) << c.name;
    }
}

TEST(FilterSetFile, MalformedFileLeavesTheSetEmpty) {
    const char* files[] = {"flt_bad_1.flt", "flt_bad_2.flt", "flt_bad_3.flt", "flt_bad_4.flt"};
    for (const char* name : files) {
        TUiScope scope;
        TFilterFactory set;
        // The filter added first shows that a damaged file empties the set. A missing file, tested
        // below, leaves it alone and shows no message.
        set.Add("连续号码过滤");
        EXPECT_FALSE(set.LoadFromFile(Fixture(name))) << name;
        EXPECT_EQ(set.GetCount(), 0) << name;
        EXPECT_EQ(scope.ui.messages,
                  std::vector<std::string>{std::string("warn: ") + kMsgFltFileBad})
            << name;
    }
}

TEST(FilterSetFile, MissingFileChangesNothing) {
    TUiScope scope;
    TFilterFactory set;
    set.Add("连续号码过滤");
    EXPECT_FALSE(set.LoadFromFile("/nonexistent/x.flt"));
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_TRUE(scope.ui.messages.empty());
}

TEST(FilterSetFile, LongTextsInWorkFiles) {
    std::string result;
    // Exactly 2000 characters is the longest text kept as it is; one more moves it to a work file,
    // and the file's name takes its place.
    const std::string fits(2000, 'a');
    TFilterFactoryBase::ConvertFltStrWhenSet(fits, "号码和值过滤", result);
    EXPECT_EQ(result, fits) << "2000 characters stay in the box";

    // 2001 characters, counted as characters, not bytes.
    std::string longText;
    for (int i = 0; i < 2001; ++i) longText += "和";
    // The "../x/" in front of the kind name must not move the work file to another folder.
    TFilterFactoryBase::ConvertFltStrWhenSet(longText, "../x/号码和值过滤", result);
    ASSERT_NE(result, longText);
    EXPECT_EQ(result.rfind(".mod"), result.size() - 4);
    // parent_path has no slash at its end, so one is added to match GetWindowsTempDir(), which
    // returns its path with one.
    EXPECT_EQ(std::filesystem::path(result).parent_path().string() + "/", GetWindowsTempDir())
        << "a kind name cannot lead out of the private folder";
    EXPECT_NE(std::filesystem::path(result).filename().string().find("号码和值过滤"),
              std::string::npos);
    std::string back;
    TFilterFactoryBase::ConvertFltStrWhenGet(result, back);
    EXPECT_EQ(back, longText);
}

TEST(FilterSetFile, OnlyOwnWorkFilesAreRead) {
    TTempDir dir;
    // The file exists, can be read and ends in .mod, so neither its presence nor its ending is
    // enough to have it opened.
    const std::string foreign = dir.File("secret.mod");
    WriteAll(foreign, "not a condition");
    std::string result;
    TFilterFactoryBase::ConvertFltStrWhenGet(foreign, result);
    EXPECT_EQ(result, foreign) << "a path in a condition text is only text";

    std::string longText(3000, 'c'), name;
    TFilterFactoryBase::ConvertFltStrWhenSet(longText, "号码和值过滤", name);
    // The name was made by ConvertFltStrWhenSet, so it is still taken as a work file after the
    // file is gone, and the result is empty rather than the path.
    std::filesystem::remove(name);
    TFilterFactoryBase::ConvertFltStrWhenGet(name, result);
    EXPECT_EQ(result, "") << "a deleted work file gives an empty text";
}

} // namespace
} // namespace numsieve
