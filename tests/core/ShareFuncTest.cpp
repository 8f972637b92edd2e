/*
 * Exercises the static helpers for bet counts, strings, files, web addresses and messages, plus
 * two calls on the entry control. Pure functions run through tables of inputs and expected
 * results. File tests work in a temporary folder, while browser and message tests install
 * recording replacements for the real opener and prompts. Those replacements, the web host, the
 * help file and the current folder are process-wide state, so a test that changes one puts it back
 * for the tests that follow.
 */
#include "core/ShareFunc.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LotControl.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

// The count is the number of ways to fill the k - d open places from the n - d numbers that are
// not bankers: for 35, 5, 2 it is C(33,3) = 33 * 32 * 31 / 6 = 5456. C(35,20) fits in 64 bits, but
// the product of its twenty factors does not, so multiplying first and dividing last would fail. A
// result too large for the type becomes its maximum instead of wrapping.
TEST(ShareFunc, TotalListCount) {
    struct Case {
        const char* name;
        int n, k, d;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"all fronts", 35, 5, 0, 324632},
        {"two front bankers", 35, 5, 2, 5456},
        {"both backs fixed", 12, 2, 2, 1},
        {"back pairs", 12, 2, 0, 66},
        {"more bankers than numbers of a bet", 35, 3, 5, 1},
        {"fewer numbers than a bet needs", 3, 5, 0, 0},
        {"product would overflow", 35, 20, 0, 3247943160},
        {"largest that fits", 66, 33, 0, 7219428434016265740},
        {"too large saturates", 100, 50, 0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TShareFunc::TotalListCount(c.n, c.k, c.d), c.expected) << c.name;
}

// The cut is made at the first separator, and blanks beside it stay in the parts. When the
// separator is missing or empty, both functions return the whole text, so a caller cannot tell
// from one result that nothing was split.
TEST(ShareFunc, LeftAndRightOfSeparator) {
    struct Case {
        const char* text;
        const char* sep;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"01 02 + 03", "+", "01 02 ", " 03"},
        {"01 02 03", "+", "01 02 03", "01 02 03"},
        {"a|b|c", "|", "a", "b|c"},
        {"abc", "", "abc", "abc"},
        {"", "+", "", ""},
        {"前区：01；后区", "：", "前区", "01；后区"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TShareFunc::GetLeftStr(c.text, c.sep), c.left) << c.text;
        EXPECT_EQ(TShareFunc::GetRightStr(c.text, c.sep), c.right) << c.text;
    }
}

// In xaby the only b belongs to the left marker ab, so the right marker has to be looked for
// behind the left one, and none is found. Missing, empty and adjacent markers give the same empty
// result, which a caller cannot tell apart.
TEST(ShareFunc, GetMidStr) {
    struct Case {
        const char* name;
        const char* text;
        const char* left;
        const char* right;
        const char* expected;
    };
    const Case cases[] = {
        {"item name", "F-和值|100-120", "-", "|", "和值"},
        {"first of each marker", "a-b|c-d|", "-", "|", "b"},
        {"adjacent markers", "a-|b", "-", "|", ""},
        {"left missing", "ab|c", "-", "|", ""},
        {"right missing", "a-bc", "-", "|", ""},
        {"right before left", "a|b-c", "-", "|", ""},
        {"right inside left", "xaby", "ab", "b", ""},
        {"empty marker", "a-b|c", "", "|", ""},
        {"multi-character markers", "<b>粗体</b>", "<b>", "</b>", "粗体"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TShareFunc::GetMidStr(c.text, c.left, c.right), c.expected) << c.name;
}

TEST(ShareFunc, PosCharAndCharReplace) {
    // Positions start at 1, which leaves 0 free to mean not found. Six characters stand before
    // this plus sign, hence 7.
    EXPECT_EQ(TShareFunc::PosChar(U'+', "01 02 + 03"), 7);
    EXPECT_EQ(TShareFunc::PosChar(U'1', "01 01"), 2);
    EXPECT_EQ(TShareFunc::PosChar(U'9', "123"), 0);
    EXPECT_EQ(TShareFunc::PosChar(U'x', ""), 0);
    // Positions count characters, not bytes.
    EXPECT_EQ(TShareFunc::PosChar(U'透', "大乐透"), 3);
    EXPECT_EQ(TShareFunc::PosChar(U'+', "前区+后区"), 3);

    EXPECT_EQ(TShareFunc::CharReplace("01,02,03", U',', U' '), "01 02 03");
    EXPECT_EQ(TShareFunc::CharReplace("大，乐，透", U'，', U','), "大,乐,透");
    EXPECT_EQ(TShareFunc::CharReplace("01 02", U',', U' '), "01 02");
    EXPECT_EQ(TShareFunc::CharReplace("", U',', U' '), "");
}

TEST(ShareFunc, Numbers) {
    EXPECT_EQ(TShareFunc::Bits1InBin(0), 0);
    EXPECT_EQ(TShareFunc::Bits1InBin(0x80000001u), 2);
    EXPECT_EQ(TShareFunc::Bits1InBin(0xFFFFFFFFu), 32);

    const std::vector<int> none;
    const std::vector<int> some = {3, -5, 7, 0};
    // The second argument is the answer for an empty list. It does not join the comparison
    // otherwise: the maximum of 3, -5, 7, 0 stays 7 although 42 is passed.
    EXPECT_EQ(TShareFunc::GetMaxVal(none, 42), 42);
    EXPECT_EQ(TShareFunc::GetMinVal(none, -1), -1);
    EXPECT_EQ(TShareFunc::GetMaxVal(some, 42), 7);
    EXPECT_EQ(TShareFunc::GetMinVal(some, 42), -5);
}

TEST(ShareFunc, RandSortStringsSmallLists) {
    test::TScriptedRandom random;
    random.values = {5, 3, 1};
    std::vector<std::string> empty;
    TShareFunc::RandSortStrings(empty, random);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one = {"01 02 03 04 05 + 01 02"};
    TShareFunc::RandSortStrings(one, random);
    EXPECT_EQ(one, std::vector<std::string>{"01 02 03 04 05 + 01 02"});
}

// Replays every possible sequence of draws: a fair shuffle of n items must reach each of the
// n! orders exactly once over the n! equally likely sequences.
TEST(ShareFunc, RandSortStringsReachesEveryOrderOnce) {
    const std::vector<std::string> items = {"a", "b", "c", "d"};
    std::set<std::vector<std::string>> orders;
    int sequences = 0;
    // The first draw has four choices, the second three and the last two, which gives 4 * 3 * 2 =
    // 24 sequences. The fourth item needs no draw.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 2; ++c) {
                test::TScriptedRandom random;
                random.values = {std::uint64_t(a), std::uint64_t(b), std::uint64_t(c)};
                std::vector<std::string> list = items;
                TShareFunc::RandSortStrings(list, random);
                EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), items.begin()));
                orders.insert(list);
                ++sequences;
            }
    EXPECT_EQ(sequences, 24);
    // As many different orders as sequences means that no order came up twice, so none is
    // favoured.
    EXPECT_EQ(orders.size(), 24u);
}

// Digits and backspace pass, and a point passes while the text has none: accepted after 15,
// refused after 1.5. A minus sign is refused, so negative values cannot be typed, and full-width
// digits do not count as digits.
TEST(ShareFunc, FloatKeys) {
    struct Case {
        const char* text;
        char32_t key;
        bool passes;
    };
    const Case cases[] = {
        {"", U'1', true},   {"12", U'0', true},   {"", U'\b', true},   {"1.5", U'\b', true},
        {"15", U'.', true}, {"1.5", U'.', false}, {".", U'.', false},  {"1", U'a', false},
        {"", U'-', false},  {"1", U' ', false},   {"1", U'。', false}, {"1", U'１', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TShareFunc::edtFloatKeyPress(c.text, c.key), c.passes)
            << "\"" << c.text << "\" key " << std::uint32_t(c.key);
}

// Characters other than digits, blanks and the plus sign are dropped, so 01,02 becomes 0102
// without a blank. Pairs of blanks are joined in a single pass: of three blanks the first two
// become one and the third stays, leaving two. The rest is cut to 22 characters, the length of one
// bet.
TEST(LotControl, SingleBetEntryText) {
    struct Case {
        const char* name;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"a bet", "01 02 03 04 05 + 01 02", "01 02 03 04 05 + 01 02"},
        {"commas and a trailing word", "01,02,03,04,05+01,02注", "0102030405+0102"},
        {"pair of blanks", "01  02", "01 02"},
        {"three blanks, one pass", "01   02", "01  02"},
        {"cut to one bet", "01 02 03 04 05 + 01 02 03", "01 02 03 04 05 + 01 02"},
        {"Chinese label", "前区：01 02", "01 02"},
        {"letters and signs", "a1-2.3*", "123"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLotControl::edtChipChange_LtcDs(c.typed), c.kept) << c.name;
}

class ShareFuncFiles : public ::testing::Test {
protected:
    test::TTempDir dir;
};

TEST_F(ShareFuncFiles, ReadTextFile) {
    // A missing file reads like an empty one, so a caller that must tell them apart has to check
    // for the file itself.
    EXPECT_EQ(TShareFunc::ReadFromTextFile(dir.File("missing.txt")), "");
    const std::string expected = "超级大乐透\r\n系统提示\r\n01 02 03 04 05 + 01 02";
    EXPECT_EQ(TShareFunc::ReadFromTextFile(test::Fixture("gbk_text.txt")), expected);
    EXPECT_EQ(TShareFunc::ReadFromTextFile(test::Fixture("utf8_text.txt")), expected);
    test::WriteAll(dir.File("empty.txt"), "");
    EXPECT_EQ(TShareFunc::ReadFromTextFile(dir.File("empty.txt")), "");
    // A folder exists but holds no text: that is an error, not an empty text.
    EXPECT_THROW(TShareFunc::ReadFromTextFile(dir.Path().string()), EFileError);
}

TEST_F(ShareFuncFiles, WriteTextFile) {
    const std::string file = dir.File("out.slm");
    EXPECT_TRUE(
        TShareFunc::Write2TextFile(file, "超级大乐透\r\n系统提示\r\n01 02 03 04 05 + 01 02"));
    EXPECT_EQ(test::ReadAll(file), test::ReadAll(test::Fixture("gbk_text.txt")));
    // A shorter text over a longer one shows that the old content is dropped; otherwise bytes of
    // the bet would follow ab.
    EXPECT_TRUE(TShareFunc::Write2TextFile(file, "ab"));
    EXPECT_EQ(test::ReadAll(file), "ab");
    EXPECT_TRUE(TShareFunc::Write2TextFile(file, ""));
    EXPECT_EQ(test::ReadAll(file), "");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(ShareFuncFiles, WriteTextFileFailuresKeepTheOldFile) {
    const std::string file = dir.File("keep.txt");
    test::WriteAll(file, "old");
    // The first character exists in GBK and the emoji does not. The whole text therefore has to be
    // converted before the file is touched, or the old content would already be lost when the
    // error appears.
    EXPECT_THROW(TShareFunc::Write2TextFile(file, "新 😀"), EEncodingError);
    EXPECT_THROW(TShareFunc::Write2TextFile(file, "한"), EEncodingError);
    EXPECT_EQ(test::ReadAll(file), "old");
    EXPECT_THROW(TShareFunc::Write2TextFile(dir.File("no/such/folder.txt"), "x"), EFileError);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(ShareFuncFiles, WriteTextFileThroughLink) {
    fs::create_directory(dir.Path() / "real");
    test::WriteAll(dir.File("real/target.txt"), "old");
    fs::create_symlink(dir.Path() / "real/target.txt", dir.Path() / "link.txt");
    // The text has to reach the file behind the link. Renaming a finished temporary file onto the
    // link's own path would turn the link into a plain file and leave the target old.
    TShareFunc::Write2TextFile(dir.File("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.txt"));
    EXPECT_EQ(test::ReadAll(dir.File("real/target.txt")), "new");
}

TEST_F(ShareFuncFiles, DeleteSomeFilesTouchesOnlyMatchingFilesOfTheFolder) {
    test::TTempDir outside;
    const fs::path d = dir.Path();
    for (const char* f : {"~a.tmp", "~b.tmp", "~ab.tmp", "keep.txt", ".~hidden.tmp", "[a].tmp"})
        test::WriteAll((d / f).string(), "x");
    fs::create_directory(d / "sub");
    test::WriteAll((d / "sub/~c.tmp").string(), "x");
    fs::create_directory(d / "~dir.tmp");
    test::WriteAll(outside.File("~target.tmp"), "x");
    fs::create_symlink(outside.Path() / "~target.tmp", d / "~link.tmp");
    const fs::path cwd = fs::current_path();

    TShareFunc::DeleteSomeFiles(d.string(), "~?.tmp");
    EXPECT_FALSE(fs::exists(d / "~a.tmp"));
    EXPECT_FALSE(fs::exists(d / "~b.tmp"));
    EXPECT_TRUE(fs::exists(d / "~ab.tmp"));

    // The star also matches names with a leading dot, unlike in a shell. Subfolders are not
    // entered, and a folder or link is left alone even when its name matches.
    TShareFunc::DeleteSomeFiles(d.string(), "*.tmp");
    EXPECT_EQ(fs::current_path(), cwd);
    for (const char* gone : {"~ab.tmp", ".~hidden.tmp", "[a].tmp"})
        EXPECT_FALSE(fs::exists(d / gone)) << gone;
    EXPECT_TRUE(fs::exists(d / "keep.txt"));
    EXPECT_TRUE(fs::exists(d / "sub/~c.tmp"));
    EXPECT_TRUE(fs::is_directory(d / "~dir.tmp"));
    EXPECT_TRUE(fs::is_symlink(d / "~link.tmp"));
    EXPECT_TRUE(fs::exists(outside.Path() / "~target.tmp"));

    EXPECT_THROW(TShareFunc::DeleteSomeFiles((d / "missing").string(), "*"), EFileError);
    EXPECT_THROW(TShareFunc::DeleteSomeFiles((d / "keep.txt").string(), "*"), EFileError);
}

TEST_F(ShareFuncFiles, DeleteFilesUsesTheCurrentFolder) {
    test::WriteAll(dir.File("~x.tmp"), "x");
    test::WriteAll(dir.File("y.txt"), "x");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.Path());
    TShareFunc::DeleteFiles("*.tmp");
    // Put back before the checks, because the current folder belongs to the whole process and
    // later tests would otherwise run inside the temporary one.
    fs::current_path(cwd);
    EXPECT_FALSE(fs::exists(dir.File("~x.tmp")));
    EXPECT_TRUE(fs::exists(dir.File("y.txt")));
}

class ShareFuncBrowser : public ::testing::Test {
protected:
    std::vector<std::string> opened;
    void SetUp() override {
        TShareFunc::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The installed opener holds a pointer to this fixture, so it has to be removed before the
    // object is destroyed. The host is reset because a test changes it.
    void TearDown() override {
        TShareFunc::SetUrlOpener(nullptr);
        TShareFunc::SetWebSiteHost(kDefaultWebSiteHost);
    }
};

TEST_F(ShareFuncBrowser, OpenUrlTakesOnlyWebAddresses) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"http://lottery.example.org/x?a=1&b=2", true},
        {"HTTPS://lottery.example.org", true},
        {"https://lottery.example.org/$(id)", true},
        {"ftp://lottery.example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"lottery.example.org", false},
        {"http://", false},
        {"http:///path", false},
        {"https://lottery.example.org/a b", false},
        {"https://lottery.example.org/\n--flag", false},
        {"https://lottery.example.org/\"x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(TShareFunc::OpenURL(c.address), c.opens) << c.address;
        EXPECT_EQ(opened,
                  c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{})
            << c.address;
    }
    TShareFunc::SetUrlOpener(nullptr);
    EXPECT_FALSE(TShareFunc::OpenURL("https://lottery.example.org/"));
}

TEST_F(ShareFuncBrowser, HelpOpensTheLocalFileElseTheOnlineHelp) {
    test::TTempDir home;
    fs::create_directories(home.Path() / "my help");
    const std::string file = (home.Path() / "my help/index.html").string();
    test::WriteAll(file, "<html></html>");

    EXPECT_TRUE(TShareFunc::ShowHtmlHelp(file, 101));
    ASSERT_EQ(opened.size(), 1u);
    // The path becomes a URL, so its blank is written as %20. The topic number 101 does not appear
    // in the address.
    EXPECT_EQ(opened[0], "file://" + home.Path().string() + "/my%20help/index.html");

    opened.clear();
    EXPECT_TRUE(TShareFunc::ShowHtmlHelp(file + ".missing", 101));
    EXPECT_EQ(opened, std::vector<std::string>{std::string(kDefaultWebSiteHost) + "/help/"});

    opened.clear();
    TShareFunc::SetWebSiteHost("help.example.net/");
    EXPECT_TRUE(TShareFunc::ShowHtmlHelp("", 0));
    EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.net/help/"});

    // The program's own help file.
    opened.clear();
    const std::string saved = App().HelpFile;
    App().HelpFile = file;
    EXPECT_TRUE(TLotControl::ShowHtmlHelp(504));
    // Restored ahead of the ASSERT, which leaves the test at once on failure and would keep the
    // changed global.
    App().HelpFile = saved;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u);
}

TEST(ShareFuncMessages, GoThroughTheInstalledPrompts) {
    // Nothing installed: answered silently, nothing blocks.
    EXPECT_EQ(TShareFunc::ShowMsg("x"), TMsgResult::Ok);
    // With no prompts installed, a question gets the declining answer of its button set, so the
    // caller does not go ahead unasked.
    EXPECT_EQ(TShareFunc::ShowQuestion("x", TMsgButtons::YesNo), TMsgResult::No);
    EXPECT_EQ(TShareFunc::ShowQuestion("x", TMsgButtons::OkCancel), TMsgResult::Cancel);

    test::TScriptedUi ui;
    // Questions alone use up these answers: the message and the warning return Ok, then the two
    // questions get Yes and Cancel in this order.
    ui.answers = {TMsgResult::Yes, TMsgResult::Cancel};
    SetUiServices(&ui);
    EXPECT_EQ(TShareFunc::ShowMsg("对不起，文件不存在！"), TMsgResult::Ok);
    EXPECT_EQ(TShareFunc::ShowWarn("注意"), TMsgResult::Ok);
    EXPECT_EQ(TShareFunc::ShowQuestion("保存吗？", TMsgButtons::YesNoCancel), TMsgResult::Yes);
    EXPECT_EQ(TShareFunc::ShowQuestion("再试？", TMsgButtons::YesNoCancel), TMsgResult::Cancel);
    // The prompts are installed by pointer to a local object, so they are taken out before it goes
    // out of scope.
    SetUiServices(nullptr);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"info: 对不起，文件不存在！", "warn: 注意",
                                                     "question: 保存吗？", "question: 再试？"}));
}

} // namespace
} // namespace numsieve
