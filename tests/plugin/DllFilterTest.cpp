// The plug-in host against the test libraries: binding, calls, the instance rule, unloading
// and the boundary between host and library.
#include "filter/DllFilter.h"
#include "TestLibApi.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/DrawDbSupport.h"
#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "filter/DllCommCall.h"
#include "filter/FilterFactory.h"
#include "frame/ZvTempFile.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace numsieve {
// The same name as a global of the test libraries: neither side may see the other's.
int gPluginProbe = 42;
} // namespace numsieve

using namespace numsieve;
using numsieve::test::TScriptedUi;
using numsieve::test::TTempDir;
namespace fs = std::filesystem;

namespace {

// These paths come from build macros. By the tests below, kCur takes the bet as a mask (form F),
// kCurD as numbers (form D), kCurFD exports both setters but no FltPrepare, kThrow raises while it
// is handed the host services, and kOld has only the older Ssq entries.
const std::string kCur = NUMSIEVE_LIB_FLTCUR;
const std::string kCurD = NUMSIEVE_LIB_FLTCUR_D;
const std::string kCurFD = NUMSIEVE_LIB_FLTCUR_FD;
const std::string kThrow = NUMSIEVE_LIB_FLTTHROW;
const std::string kOld = NUMSIEVE_LIB_FLTOLD;

// Gives null for a filter that is not a plug-in. Most tests dereference the result at once, so
// they must pass a filter that was added with a library.
TDllFilterBase* Dll(TFilter* f) {
    return dynamic_cast<TDllFilterBase*>(f);
}

// Looks the entry up through this instance's own handle, so two loaded copies of one library yield
// two different functions, each working on its own globals. Without a handle the result is null;
// State and CommCall check for that, while the direct calls in the tests do not.
template <class T> T Sym(TFilter* f, const char* name) {
    auto* d = Dll(f);
    if (!d || !d->FDllHandle) return nullptr;
    return reinterpret_cast<T>(::dlsym(d->FDllHandle, name));
}

// The library's own view of itself, from its test entry.
std::map<std::string, std::string> State(TFilter* f) {
    // Without the entry the map stays empty, and a later s["text"] then reads as "", so the test
    // fails on a comparison instead of crashing.
    std::map<std::string, std::string> out;
    auto state = Sym<TTestState>(f, "TestState");
    if (!state) return out;
    std::stringstream in(state());
    std::string pair;
    while (std::getline(in, pair, ';')) {
        // The split is at the first '=', so a value may itself contain '=' or line breaks, but not
        // ';', which ends the pair. "text=10-20" becomes out["text"] = "10-20".
        const auto eq = pair.find('=');
        out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    return out;
}

std::string CommCall(TFilter* f, std::int32_t code, const char* p1 = "", const char* p2 = "",
                     std::int32_t n = 0) {
    // The answer is copied into a std::string before returning, because the library reuses one
    // buffer for its answers and the next call overwrites it.
    auto call = Sym<TTestCommCall>(f, "TestCommCall");
    return call ? call(code, p1, p2, n) : "<no entry>";
}

// Makes the bet current, as the filter pass does, and asks the filter.
int ExecuteOn(TFilter* f, const std::string& bet) {
    // The mask must be made first, since the number form is derived from it. Both are filled
    // because a library may take either one, and the text is passed along for libraries that read
    // only that. A result of 0 keeps the bet.
    TAppState& app = App();
    TAChipFunc::ChipStr2Bin(bet, app.CurFltChipF);
    TAChipFunc::ChipBin2DS(app.CurFltChipF, app.CurFltChipD);
    return f->Execute(bet);
}

// Searches the process's own mapping list, where Linux names the file behind each mapped region.
// It is a substring match, so pass a full path; a shorter one could also match other files.
bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos) return true;
    return false;
}

// The hook is a plain function pointer with no context argument, so the names have to be collected
// in a global. A test that uses it clears it first. Each name is copied, as the pointer leads into
// a library that is about to be unmapped.
std::vector<std::string> gUnloaded;
void OnUnload(const char* name) {
    gUnloaded.push_back(name);
}

class DllFilterTest : public ::testing::Test {
protected:
    // Resetting the instance list gives each test a fresh count. Without it, a library loaded in
    // an earlier test would influence whether this one gets the file itself or a numbered copy.
    void SetUp() override {
        ProgramFolder::Set(program_.Path().string());
        SetUiServices(&ui_);
        InstallDllFilterHost();
        ResetDllInstances();
    }
    // The scripted UI is a member of the fixture, so the global pointer to it must be dropped
    // before the fixture goes. The filter sets are locals of the test bodies and are already
    // destroyed by now, so messages they cause while unloading still find the UI.
    void TearDown() override {
        SetUiServices(nullptr);
        App().SysIniFile.reset();
    }
    TTempDir program_;
    TScriptedUi ui_;
};

constexpr const char* kLow = "01 02 03 04 05 + 01 02";  // front sum 15
constexpr const char* kHigh = "31 32 33 34 35 + 11 12"; // front sum 165

// Loading the same path twice would give the same handle and one shared set of globals. The first
// filter therefore uses the library file itself and the second a temporary copy of it, which the
// loader treats as another library.
TEST_F(DllFilterTest, TwoKindNamesOfOneLibraryAreTwoInstances) {
    TFilterFactory set;
    TFilter* a = set.Add("甲插件", kCur);
    TFilter* b = set.Add("乙插件", kCur);
    ASSERT_NE(a, b);
    EXPECT_EQ(Dll(a)->FDllFile, kCur);
    const fs::path copy = Dll(b)->FDllFile;
    EXPECT_EQ(copy.filename(), "~dll2.tmp");
    // The copy lies one folder below the temp directory, as in <temp>/<folder>/~dll2.tmp. The
    // slash is added because GetWindowsTempDir ends with one.
    EXPECT_EQ(copy.parent_path().parent_path().string() + "/", GetWindowsTempDir());
    const auto temps = TZvTempFileList::Instance().Files();
    EXPECT_NE(std::find(temps.begin(), temps.end(), copy.string()), temps.end());
    EXPECT_NE(Dll(a)->FDllHandle, Dll(b)->FDllHandle);

    // The two ranges do not overlap: the sum 15 passes only a and the sum 165 only b. If the
    // instances shared one condition text, at least one of the calls below would return 1.
    a->SetFltStr("10-20");
    b->SetFltStr("100-170");
    ASSERT_TRUE(set.Prepare());
    // The calls alternate a, b, a, so the last one also shows that b's bet did not replace a's.
    // The library's probe starts at 1 and grows by one per call, which gives 1 + 2 = 3 for a and 1
    // + 1 = 2 for b.
    EXPECT_EQ(ExecuteOn(a, kLow), 0);
    EXPECT_EQ(ExecuteOn(b, kHigh), 0);
    EXPECT_EQ(ExecuteOn(a, kLow), 0);

    auto sa = State(a), sb = State(b);
    EXPECT_EQ(sa["text"], "10-20");
    EXPECT_EQ(sb["text"], "100-170");
    EXPECT_EQ(sa["bet"], "01 02 03 04 05");
    EXPECT_EQ(sb["bet"], "31 32 33 34 35");
    EXPECT_EQ(sa["chiptext"], kLow);
    EXPECT_EQ(sb["chiptext"], kHigh);
    // Each instance counts its own calls in its own global; the program's is untouched.
    EXPECT_EQ(sa["probe"], "3");
    EXPECT_EQ(sb["probe"], "2");
    EXPECT_EQ(gPluginProbe, 42);
    EXPECT_EQ(sa["comm"], "1");
    EXPECT_EQ(sa["bat"], "1");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DllFilterTest, RowsOfOneInstalledNameAreOneFilter) {
    const std::string ini = program_.File("numsieve.ini");
    App().SysIniFile = std::make_unique<TExtIniFile>(ini);
    // The row's third part is the library path. Add is called below with the name alone and has to
    // find the file through this row.
    App().SysIniFile->WriteString(kFltPluginSection, "测试插件", "测试插件&_&1.0.1&_&" + kCur);
    TFilterFactory set;
    TFilter* a = set.Add("测试插件");
    TFilter* b = set.Add("测试插件");
    // Asking twice for one name in a set returns the same filter, so no second instance is used
    // up. That is why the alias added at the end gets number 2 and not 3.
    EXPECT_EQ(a, b);
    ASSERT_NE(Dll(a), nullptr);
    EXPECT_EQ(Dll(a)->FDllFile, kCur);
    // A second name for the same file is the run's second plug-in filter.
    EXPECT_EQ(fs::path(Dll(set.Add("别名", kCur))->FDllFile).filename(), "~dll2.tmp");
}

TEST_F(DllFilterTest, SchemesOfOneRunAndASecondRunGetTheirOwnInstances) {
    // Two schemes of one batch run: the list is not reset between their sets.
    auto scheme1 = std::make_unique<TFilterFactory>();
    auto scheme2 = std::make_unique<TFilterFactory>();
    // A name is shared only within one set. The same name in another set is a new instance, and
    // the numbering runs on across the sets, so the second scheme gets copy 2.
    TFilter* s1 = scheme1->Add("甲插件", kCur);
    TFilter* s2 = scheme2->Add("甲插件", kCur);
    EXPECT_EQ(Dll(s1)->FDllFile, kCur);
    const std::string run1Copy = Dll(s2)->FDllFile;
    EXPECT_EQ(fs::path(run1Copy).filename(), "~dll2.tmp");
    s1->SetFltStr("10-20");
    s2->SetFltStr("100-170");
    ASSERT_TRUE(scheme1->Prepare() && scheme2->Prepare());
    // The sum 165 lies outside 10-20, one failed range, and inside 100-170, none. Each scheme thus
    // filters by its own text.
    EXPECT_EQ(ExecuteOn(s1, kHigh), 1);
    EXPECT_EQ(ExecuteOn(s2, kHigh), 0);

    // A second run while the first run's filters and copy are loaded: its copies go elsewhere
    // and the file already mapped is not handed out again.
    ResetDllInstances();
    // The library file is still mapped by s1, so even the first filter of this run needs a copy,
    // ~dll1.tmp, where the first run could use the file itself.
    TFilterFactory run2;
    TFilter* r1 = run2.Add("甲插件", kCur);
    TFilter* r2 = run2.Add("乙插件", kCur);
    const fs::path c1 = Dll(r1)->FDllFile, c2 = Dll(r2)->FDllFile;
    EXPECT_EQ(c1.filename(), "~dll1.tmp");
    EXPECT_EQ(c2.filename(), "~dll2.tmp");
    // Both runs have a ~dll2.tmp, so they need separate folders. Writing into the first run's copy
    // would change a file that is mapped and still in use; the byte comparison below shows that it
    // was left alone.
    EXPECT_NE(c2.parent_path(), fs::path(run1Copy).parent_path());
    EXPECT_EQ(test::ReadAll(run1Copy), test::ReadAll(kCur));
    // The sum 165 passes 160-170 and fails 1-2, so the new instances answer by their own texts
    // while the first run's filters are still alive.
    r1->SetFltStr("160-170");
    r2->SetFltStr("1-2");
    ASSERT_TRUE(run2.Prepare());
    EXPECT_EQ(ExecuteOn(r1, kHigh), 0);
    EXPECT_EQ(ExecuteOn(r2, kHigh), 1);
    // The first run's instances kept their texts and still answer.
    EXPECT_EQ(State(s1)["text"], "10-20");
    EXPECT_EQ(State(s2)["text"], "100-170");
    EXPECT_EQ(ExecuteOn(s2, kHigh), 0);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DllFilterTest, DestroyingTheSetUnloadsEveryInstance) {
    gUnloaded.clear();
    std::string first, copy;
    {
        // The set lives only in this block, so its filters are destroyed and the libraries closed
        // at the closing brace. The checks after it look at what remains.
        TFilterFactory set;
        TFilter* a = set.Add("甲插件", kCur);
        TFilter* b = set.Add("乙插件", kCur);
        TFilter* c = set.Add("旧插件", kOld);
        // The hook is stored in a global of each library, so it must be set once per instance. It
        // is called from the library's destructor function, which runs when the library is really
        // unloaded.
        for (TFilter* f : {a, b, c}) Sym<TTestSetUnloadHook>(f, "TestSetUnloadHook")(&OnUnload);
        // The paths are copied out now, because the filters that hold them are gone after the
        // block. Checking that the copy is mapped gives the negative checks below their meaning.
        first = Dll(a)->FDllFile;
        copy = Dll(b)->FDllFile;
        ASSERT_TRUE(Mapped(copy));
    }
    // The entries are the names the libraries report themselves, not those given to Add, so both
    // instances of kCur appear under the same name. The order is that in which the filters were
    // added.
    EXPECT_EQ(gUnloaded, (std::vector<std::string>{"测试插件", "测试插件", "旧式插件"}));
    EXPECT_FALSE(Mapped(copy));
    EXPECT_FALSE(Mapped(first));
    EXPECT_FALSE(Mapped(kOld)); // also the library with its own copy of the engine
    // RTLD_NOLOAD never loads anything; it gives a handle only when the library is already
    // resident. Null therefore means that no reference to the copy was left open.
    EXPECT_EQ(::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(DllFilterTest, OlderLibraryFiltersOnTheTextAndDiagnosesAsText) {
    TFilterFactory set;
    TFilter* f = set.Add("旧插件", kOld);
    TDllFilterBase* d = Dll(f);
    // The binding keeps the two generations apart: the older execute entry goes into its own slot,
    // while SsqPrepare fills the same slot as FltPrepare. This library has no current-bet setter,
    // so the filter reports that it reads the bet text.
    EXPECT_EQ(d->Entries.FltExecute, nullptr);
    EXPECT_NE(d->Entries.SsqExecute, nullptr);
    EXPECT_NE(d->Entries.FltPrepare, nullptr); // SsqPrepare
    EXPECT_TRUE(f->FReadsChipText());
    f->SetFltStr("10-20");
    // The library writes "prepared:10-20" into CurIssue of its own application state during
    // Prepare. If the loader bound it to the program's copy of the engine, that text would replace
    // "26094" here.
    App().CurIssue = "26094";
    ASSERT_TRUE(f->Prepare());
    EXPECT_EQ(ExecuteOn(f, kLow), 0);
    EXPECT_EQ(ExecuteOn(f, kHigh), 1);
    // The library's own copy of the engine keeps its own application state.
    auto s = State(f);
    EXPECT_EQ(s["appissue"], "prepared:10-20");
    EXPECT_EQ(s["bet"], kHigh);
    EXPECT_EQ(App().CurIssue, "26094");

    TDebugResult rec;
    // A row left by an earlier diagnosis. The older entry returns only text, so the host must
    // empty the rows itself or they would show beside the new text.
    rec.Rows.push_back({"stale", "1", 1});
    f->Debug(kHigh, true, rec);
    EXPECT_EQ(rec.Name, "旧插件");
    EXPECT_EQ(rec.DebugText, "和值 165 不在 10-20");
    EXPECT_TRUE(rec.Rows.empty());

    // "bad" does not parse as two numbers, so SsqPrepare returns false. Opening still works and
    // replaces the text with the library's own "100-120".
    f->SetFltStr("bad");
    EXPECT_FALSE(f->Prepare());
    EXPECT_TRUE(f->Open()); // SsqOpen accepts and the text is read back
    EXPECT_EQ(f->FltStr(), "100-120");
}

TEST_F(DllFilterTest, CurrentLibraryDiagnosisFillsTheHostRecord) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    // For the sum 165 the first range fails and the second passes. As all rows are asked for, both
    // appear, with Status 1 and 0, and only the failed one adds to ErrCount.
    f->SetFltStr("10-20\r\n100-170");
    ASSERT_TRUE(f->Prepare());
    // The library computes the sum from the current bet and not from the text, so the mask must be
    // set before Debug. kCur takes the mask form, so the number form is not needed here.
    TAChipFunc::ChipStr2Bin(kHigh, App().CurFltChipF);
    TDebugResult rec;
    f->Debug(kHigh, true, rec);
    EXPECT_EQ(rec.Name, "甲插件");
    ASSERT_EQ(rec.Rows.size(), 2u);
    EXPECT_EQ(rec.Rows[0].Item, "10-20");
    EXPECT_EQ(rec.Rows[0].Value, "165");
    EXPECT_EQ(rec.Rows[0].Status, 1);
    EXPECT_EQ(rec.Rows[1].Status, 0);
    EXPECT_EQ(rec.ErrCount, 1);
    EXPECT_EQ(State(f)["chiptext"], kHigh);
}

TEST_F(DllFilterTest, OpenCountsOnlyALowByteAsAccepted) {
    struct TCase {
        const char* name;
        const char* text;
        bool accepted;
        const char* after;
    };
    const TCase cases[] = {
        {"0 cancels", "open:0", false, "open:0"},
        {"1 accepts, text read back", "open:1", true, "open:1\r\naccepted"},
        {"256 has low byte 0", "open:256", false, "open:256"},
        {"257 has low byte 1", "open:257", true, "open:257\r\naccepted"},
    };
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    // Any distinct address will do as a window: it is only passed through and compared as a
    // number.
    int window = 0;
    SetDllOwnerWindow(&window);
    for (const TCase& c : cases) {
        // Where the answer counts as accepted, the library has added a line to its own text, so
        // the expected text also shows that the host read it back. 257 is 0x101 with low byte 1,
        // 256 is 0x100 with low byte 0.
        f->SetFltStr(c.text);
        EXPECT_EQ(f->Open(), c.accepted) << c.name;
        EXPECT_EQ(f->FltStr(), c.after) << c.name;
    }
    // The dialog's owner is the program's main window.
    EXPECT_EQ(State(f)["owner"], std::to_string(reinterpret_cast<std::uintptr_t>(&window)));
    // The owner is a local variable, so the host must not keep its address beyond this test.
    SetDllOwnerWindow(nullptr);
}

TEST_F(DllFilterTest, CurrentBetFormAndPreparationFollowTheEntries) {
    struct TCase {
        const char* name;
        std::string lib;
        const char* form;
        bool preparesBadText;
    };
    const TCase cases[] = {
        {"mask form", kCur, "F", false},
        {"number form", kCurD, "D", false},
        {"both: the mask form first; no FltPrepare prepares", kCurFD, "F", true},
    };
    for (const TCase& c : cases) {
        // Starts the count anew for each case, so that every library is loaded from its own file
        // as the first instance.
        ResetDllInstances();
        TFilterFactory set;
        TFilter* f = set.Add("甲插件", c.lib);
        f->SetFltStr("bad text");
        // A library without FltPrepare has no way to refuse a text, so the host takes its
        // preparation as successful.
        EXPECT_EQ(f->Prepare(), c.preparesBadText) << c.name;
        f->SetFltStr("160-170");
        // The result is not checked, since the executions below show whether the range took
        // effect. In the build without FltPrepare the library has already parsed the text on
        // receiving it.
        f->Prepare();
        EXPECT_EQ(ExecuteOn(f, kHigh), 0) << c.name;
        EXPECT_EQ(ExecuteOn(f, kLow), 1) << c.name;
        // The last bet executed was kLow, hence its front numbers. The form shows which setter was
        // called last: for the library with both it is F, so the number form was not passed after
        // the mask.
        auto s = State(f);
        EXPECT_EQ(s["form"], c.form) << c.name;
        EXPECT_EQ(s["bet"], "01 02 03 04 05") << c.name;
    }
}

TEST_F(DllFilterTest, MissingLibraryIsReportedAndKeepsEveryBet) {
    TFilterFactory set;
    TFilter* f = set.Add("缺插件", "Com/Flt/none.so");
    // The failure is reported as soon as the filter is added, with the relative path completed by
    // the program folder. The filter object is still created and simply has no handle.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0],
              "info: 过滤插件没有成功装入!\r\n" + ProgramFolder::Get() + "Com/Flt/none.so");
    EXPECT_EQ(Dll(f)->FDllHandle, nullptr);
    // A working library would drop kHigh with this range, since 165 is outside 1-2. With no
    // library, preparing succeeds and the bet stays.
    f->SetFltStr("1-2");
    EXPECT_TRUE(f->Prepare());
    EXPECT_FALSE(f->FReadsChipText());
    EXPECT_TRUE(f->NeverDeletes());
    EXPECT_EQ(ExecuteOn(f, kHigh), 0);
    EXPECT_FALSE(f->Open());
    std::string stat = "untouched";
    Dll(f)->GetSomeStatVal(0, "a", "b", stat);
    EXPECT_EQ(stat, "untouched");
    EXPECT_FALSE(set.IsDelete(kHigh));
    // A second name for the missing file names the file again, not a copy.
    set.Add("缺插件二", "Com/Flt/none.so");
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1], ui_.messages[0]);
}

TEST_F(DllFilterTest, StatisticAnswerComesFromTheLibrary) {
    TFilterFactory set;
    TDllFilterBase* f = Dll(set.Add("甲插件", kCur));
    std::string stat;
    // Flag 1 repeats the last answer and ignores the other arguments, so it is empty before the
    // first call with flag 0 and returns the earlier text afterwards.
    f->GetSomeStatVal(1, "x", "y", stat);
    EXPECT_EQ(stat, "");
    f->GetSomeStatVal(0, "26093-05 06 07 30 31 + 01 11", "10-20", stat);
    EXPECT_EQ(stat, "stat:26093-05 06 07 30 31 + 01 11|10-20");
    f->GetSomeStatVal(1, "x", "y", stat);
    EXPECT_EQ(stat, "stat:26093-05 06 07 30 31 + 01 11|10-20");
    // The older library has no such entry, and the caller's string must then keep its value.
    std::string old = "untouched";
    Dll(set.Add("旧插件", kOld))->GetSomeStatVal(0, "a", "b", old);
    EXPECT_EQ(old, "untouched");
}

// --- errors at the boundary

TEST_F(DllFilterTest, ErrorsInsideTheLibraryAreCaughtAndReported) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    // The range 1-2 alone would drop kHigh. As the entry raises before it reaches the range, a
    // kept bet shows that the host turned the error into "no objection".
    f->SetFltStr("1-2\r\nthrow:FltExecute");
    ASSERT_TRUE(set.Prepare());
    // Every bet stays, and one pass shows one message.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(set.IsDelete(kHigh));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "info: 过滤插件运行出错!\r\n" + kCur +
                                   "\r\nFltExecute: test library error in FltExecute");
    // Preparing again starts a new pass with its own report.
    ASSERT_TRUE(set.Prepare());
    EXPECT_FALSE(set.IsDelete(kHigh));
    EXPECT_EQ(ui_.messages.size(), 2u);

    ui_.messages.clear();
    f->SetFltStr("throw:FltPrepare");
    // The answer must be queued before Prepare, which asks during the call. The two messages are
    // the library's error and then the set's question.
    ui_.answers.push_back(TMsgResult::No);
    EXPECT_FALSE(set.Prepare()); // a failed preparation: the set asks, the user stops
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_NE(ui_.messages[0].find("FltPrepare"), std::string::npos);

    ui_.messages.clear();
    // Prepare succeeds here, because the text names only FltDebug as the raising entry. The record
    // still carries the filter's name after the failed diagnosis.
    f->SetFltStr("throw:FltDebug");
    f->Prepare();
    TDebugResult rec;
    f->Debug(kHigh, true, rec);
    EXPECT_EQ(rec.Name, "甲插件");
    // FltOpen raises before it answers or adds its "accepted" line, so the host sees a refusal and
    // the text stays as it was.
    f->SetFltStr("throw:FltOpen\r\nopen:1");
    EXPECT_FALSE(f->Open());
    EXPECT_EQ(f->FltStr(), "throw:FltOpen\r\nopen:1");
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_NE(ui_.messages[0].find("FltDebug"), std::string::npos);
    EXPECT_NE(ui_.messages[1].find("FltOpen"), std::string::npos);

    // The older set is guarded the same way.
    ui_.messages.clear();
    TFilter* old = set.Add("旧插件", kOld);
    // "throw" is not a range, so SsqPrepare returns false without raising and without a message.
    // Only SsqExecute raises, which gives the single message.
    old->SetFltStr("throw");
    EXPECT_FALSE(old->Prepare());
    EXPECT_EQ(ExecuteOn(old, kHigh), 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].find("SsqExecute: older library error"), std::string::npos);
}

TEST_F(DllFilterTest, ErrorWhileTakingTheHostServicesIsSwallowed) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kThrow);
    EXPECT_TRUE(ui_.messages.empty());
    // The entries are bound and usable although the library refused the host services; those are
    // optional for filtering.
    EXPECT_NE(Dll(f)->Entries.FltExecute, nullptr);
    f->SetFltStr("160-170");
    ASSERT_TRUE(f->Prepare());
    EXPECT_EQ(ExecuteOn(f, kLow), 1);
    auto s = State(f);
    EXPECT_EQ(s["bat"], "0");
    EXPECT_EQ(s["comm"], "0"); // the first failure stopped the handing over
}

// --- host services

TEST_F(DllFilterTest, CommCallAnswersByCodeAndKeepsThePreviousAnswer) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    // The return value tells whether the code may have a handler. The previous-answer code and the
    // unknown 1999 are refused.
    ASSERT_TRUE(SetDllCommHandler(kCommFltStat,
                                  [](const std::string& p1, const std::string& p2, std::int32_t n) {
                                      return p1 + "|" + p2 + "|" + std::to_string(n);
                                  }));
    EXPECT_FALSE(SetDllCommHandler(kCommPrevAnswer, [](auto&, auto&, auto) { return "x"; }));
    EXPECT_FALSE(SetDllCommHandler(1999, [](auto&, auto&, auto) { return "x"; }));
    App().CurIssue = "26094";

    struct TStep {
        std::int32_t code;
        const char* p1;
        const char* answer;
    };
    // The order matters, as each answer depends on the one before. An unknown code such as 4711
    // returns the previous answer and leaves it in place, while an empty answer from a known
    // service does replace it.
    const TStep steps[] = {
        {kCommCurIssue, "", "26094"},
        {kCommPrevAnswer, "", "26094"},
        {4711, "", "26094"},
        {kCommFltStat, "和值", "和值|参数|7"},
        {kCommPrevAnswer, "", "和值|参数|7"},
        {kCommHisCondFree, "", ""}, // a service whose window is not built yet
        {kCommPrevAnswer, "", ""},
    };
    for (const TStep& s : steps)
        EXPECT_EQ(CommCall(f, s.code, s.p1, "参数", 7), s.answer) << s.code;
    // The handler is registered with the host and not with the fixture, so the test has to remove
    // it or later tests would still reach it.
    SetDllCommHandler(kCommFltStat, nullptr);
}

TEST_F(DllFilterTest, AnErrorInAHostServiceDoesNotReachTheLibrary) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    SetDllCommHandler(kCommErrStat, [](auto&, auto&, auto) -> std::string {
        throw std::runtime_error("window failed");
    });
    CommCall(f, kCommCurIssue);
    // The exception stops in the host: the library receives an empty string and the user one
    // message with the error's text.
    EXPECT_EQ(CommCall(f, kCommErrStat), "");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "info: 插件服务调用出错!\r\nwindow failed");
    SetDllCommHandler(kCommErrStat, nullptr);

    SetDllBatFltSetHandler([](TBatFltSet&) -> bool { throw std::runtime_error("aide failed"); });
    // The failed aide counts as a refusal: answer 0, no lines, 0 binary bets and an empty first
    // issue.
    EXPECT_EQ(Sym<TTestBatAide>(f, "TestBatAide")(), std::string("0||0|"));
    EXPECT_EQ(ui_.messages.size(), 2u);
    SetDllBatFltSetHandler(nullptr);
    // The library still filters.
    f->SetFltStr("1-20");
    f->Prepare();
    EXPECT_EQ(ExecuteOn(f, kLow), 0);
}

TEST_F(DllFilterTest, BatchAideFillsTheLibrarysRecord) {
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    auto aide = Sym<TTestBatAide>(f, "TestBatAide");
    EXPECT_EQ(std::string(aide()), "0||0|"); // no setting window yet
    // Chips points to a list the library owns, so the aide writes through the pointer. BinChips
    // and FirstIssue are members of the record itself. The test entry joins them as answer, lines,
    // number of binary bets and first issue.
    SetDllBatFltSetHandler([](TBatFltSet& s) {
        *s.Chips = {kLow, kHigh};
        s.BinChips.resize(2);
        TAChipFunc::ChipStr2Bin(kLow, s.BinChips[0]);
        TAChipFunc::ChipStr2Bin(kHigh, s.BinChips[1]);
        s.FirstIssue = "26001";
        return true;
    });
    EXPECT_EQ(std::string(aide()), std::string("1|") + kLow + "," + kHigh + "|2|26001");
    SetDllBatFltSetHandler(nullptr);
}

// Codes 2007 and 2009 read the draw history, here a fixture database.
class DllDrawCodesTest : public test::TDrawDbTest {
protected:
    // The base goes first, as it provides the database that the codes read. TearDown runs in the
    // reverse order.
    void SetUp() override {
        TDrawDbTest::SetUp();
        SetUiServices(&ui_);
        InstallDllFilterHost();
        ResetDllInstances();
    }
    void TearDown() override {
        SetUiServices(nullptr);
        TDrawDbTest::TearDown();
    }
    TScriptedUi ui_;
};

TEST_F(DllDrawCodesTest, DrawCodesAnswerFromTheDrawDatabase) {
    LoadFixture("draws_small.sql");
    TFilterFactory set;
    TFilter* f = set.Add("甲插件", kCur);
    // The issues come newest first and include 2024010, which has no result yet; asking for that
    // result gives an empty answer.
    EXPECT_EQ(CommCall(f, kCommLotIssues),
              "2024010\r\n2024009\r\n2024007\r\n2024005\r\n2024003\r\n2024001");
    EXPECT_EQ(CommCall(f, kCommKjResult, "2024005"), "10 20 30 33 35 + 03 12");
    EXPECT_EQ(CommCall(f, kCommKjResult, "2024010"), ""); // not drawn yet
    // Calls the host function directly, without the library between, to show that the service
    // answers the same way by itself.
    EXPECT_EQ(DllCommCall(kCommKjResult, "2024001", "", 0), "01 02 03 04 05 + 01 02");
    EXPECT_TRUE(ui_.messages.empty());

    // Without a draw database the library gets an empty answer and the user a message.
    App().dmLottery = nullptr;
    EXPECT_EQ(CommCall(f, kCommLotIssues), "");
    EXPECT_EQ(ui_.messages.size(), 1u);
}

} // namespace
