/*
 * Runs TExtIniFile against files on disk and checks both the text it returns and the exact bytes
 * it leaves behind. Pure reads use a fixture in place, while tests that change a fixture work on a
 * TIniCopy of it. Outside a TExtIniBatch a write call saves at once, so the file can be compared
 * right after it; inside one, saving waits for Commit. Text is UTF-8 in memory and GBK with CR LF
 * on disk, and a refused or failed write has to leave file and lines as they were.
 */
#include "core/ExtIniFile.h"
#include "core/Errors.h"
#include "core/TextCodec.h"
#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace numsieve {
namespace {

using test::Fixture;
using test::ReadAll;
using test::TTempDir;
using test::WriteAll;

// A copy of a fixture in a fresh folder, so that writes do not touch the fixture.
struct TIniCopy {
    TTempDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and the path is
    // made from dir.
    std::string file;
    explicit TIniCopy(const std::string& fixture) : file(dir.File("t.ini")) {
        WriteAll(file, ReadAll(Fixture(fixture)));
    }
};

TEST(ExtIniFile, ReadRules) {
    TExtIniFile ini(Fixture("ini_rules.ini"));
    struct Case {
        const char* name;
        const char* section;
        const char* ident;
        const char* expected;
    };
    // "dflt" means that no entry was found, which keeps a missing key apart from one with an empty
    // value. Section names match in either case, but idents must match exactly from the first
    // character of the line, so a line starting with a space does not answer to "Spaced".
    const Case cases[] = {
        {"plain value", "SYSTEM", "DefaultChipDir", "/home/u/bets"},
        {"section without case, first of two counts", "system", "DefaultChipDir", "/home/u/bets"},
        {"key only in the second equal section is not seen", "SYSTEM", "OnlyInSecond", "dflt"},
        {"value untrimmed", "SYSTEM", "ShowChipInfo", " 1 "},
        {"empty value", "SYSTEM", "Empty", ""},
        {"value is all after the first =", "SYSTEM", "Eq", "a=b"},
        {"ident with case", "SYSTEM", "Key", "dflt"},
        {"ident with case, exact", "SYSTEM", "key", "lower"},
        {"ident is a prefix at the line start only", "SYSTEM", "Spaced", "dflt"},
        {"a line without = is no entry", "SYSTEM", "NoEquals", "dflt"},
        {"an empty line ends the section", "Gap", "After", "dflt"},
        {"entry before the empty line", "Gap", "Before", "1"},
        {"a header ends the section", "Next", "DefaultChipDir", "dflt"},
        {"missing section", "Nowhere", "A", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "dflt"), c.expected) << c.name;

    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Number", -1), 42);
    // Empty and non-numeric values give the default, just as a missing key does.
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Empty", -1), -1);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Missing", 7), 7);

    // ReadString returns this value as " 1 " with its spaces, while the boolean read trims it
    // before comparing, as LastBoolValue shows.
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "ShowChipInfo", false));
    EXPECT_EQ(ini.LastBoolValue(), "1");
    EXPECT_FALSE(ini.ReadBool("SYSTEM", "ShowFltInfo", true));
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "Number", true)); // not 0/1: the default
    EXPECT_FALSE(ini.ReadBool("SYSTEM", "Missing", false));
    // A missing key clears the last value, so that text from an earlier read is not taken for this
    // one.
    EXPECT_EQ(ini.LastBoolValue(), "");

    std::vector<std::string> idents{"kept"};
    // Idents are appended in line order to what the list already holds. They are not trimmed, and
    // the line without = contributes an empty name.
    ini.ReadIdents("SYSTEM", idents);
    EXPECT_EQ(idents,
              (std::vector<std::string>{"kept", "DefaultChipDir", "ShowChipInfo", "ShowFltInfo",
                                        "Empty", "Number", "Bad", "key", "Eq", " Spaced", ""}));
}

TEST(ExtIniFile, WriteRules) {
    const std::string original = ReadAll(Fixture("ini_rules.ini"));
    // The fixture's lines after a write, written with CR LF; `edit` turns the LF text into the
    // expected one.
    struct Case {
        const char* name;
        std::function<void(TExtIniFile&)> op;
        std::string expected;
    };
    // Saving writes CR LF whatever the file had before, so the expected text is edited with LF and
    // converted as the last step.
    auto crlf = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    // Changes the first occurrence only. `from` must occur in the fixture: otherwise find gives
    // npos and replace throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = original;
        s.replace(s.find(from), from.size(), to);
        return crlf(s);
    };
    // Inserts go to the end of the section, which is the line before an empty line or the next
    // header. Erasing reaches further than reading: for [Gap] it takes the empty line and After=2
    // too, although reads of Gap stop at the empty line. Erasing a missing section still saves, so
    // the line ends become CR LF.
    const Case cases[] = {
        {"new key goes before the empty line",
         [](TExtIniFile& i) { i.WriteString("Gap", "New", "x"); },
         replaced("Before=1\n\n", "Before=1\nNew=x\n\n")},
        {"section matched without case keeps its header",
         [](TExtIniFile& i) { i.WriteString("system", "Number", "43"); },
         replaced("Number=42", "Number=43")},
        {"new key at the end of a section ended by a header",
         [](TExtIniFile& i) { i.WriteInteger("Next", "B", 2); },
         replaced("A=1\n[system]", "A=1\nB=2\n[system]")},
        {"a key with other case is a new key",
         [](TExtIniFile& i) { i.WriteBool("SYSTEM", "KEY", true); },
         replaced("Spaced=v\nNoEquals\n", "Spaced=v\nNoEquals\nKEY=1\n")},
        {"new section appended in the caller's spelling",
         [](TExtIniFile& i) { i.WriteString("Neu", "K", "v v "); },
         crlf(original + "[Neu]\nK=v v \n")},
        {"erase removes the empty lines after the section",
         [](TExtIniFile& i) { i.EraseSection("gap"); },
         replaced("[Gap]\nBefore=1\n\nAfter=2\n", "")},
        {"erase of a missing section removes nothing",
         [](TExtIniFile& i) { i.EraseSection("Nowhere"); }, crlf(original)},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy, so its expected text depends on its own operation
        // alone.
        TIniCopy copy("ini_rules.ini");
        TExtIniFile ini(copy.file);
        c.op(ini);
        EXPECT_EQ(ReadAll(copy.file), c.expected) << c.name;
        // A fresh reader sees the same lines.
        TExtIniFile again(copy.file);
        EXPECT_EQ(again.GetLst(), ini.GetLst()) << c.name;
    }
}

TEST(ExtIniFile, EmptyFileAndDestroyWithoutSave) {
    TTempDir dir;
    const std::string file = dir.File("new.ini");
    {
        TExtIniFile ini(file);
        // A file that does not exist is no error: reads give their defaults, and the first write
        // creates the file together with the section.
        EXPECT_EQ(ini.ReadString("SYSTEM", "A", "d"), "d");
        std::vector<std::string> idents;
        ini.ReadIdents("SYSTEM", idents); // not on disk yet: nothing
        EXPECT_TRUE(idents.empty());
        ini.WriteString("SYSTEM", "A", "1");
        EXPECT_EQ(ReadAll(file), "[SYSTEM]\r\nA=1\r\n");
        ini.GetLst().push_back("B=2"); // changed directly, never saved
    }
    // The destructor does not save, so a line added straight to the list is lost.
    EXPECT_EQ(ReadAll(file), "[SYSTEM]\r\nA=1\r\n");
}

TEST(ExtIniFile, LineBreaksCrLfLfAndCr) {
    TExtIniFile crlfIni(Fixture("ini_crlf.ini"));
    EXPECT_EQ(crlfIni.GetLst(),
              (std::vector<std::string>{"[Main]", "A=1", "B=2", "", "[Other]", "C=3"}));
    EXPECT_EQ(crlfIni.ReadString("Main", "B", ""), "2");

    TIniCopy copy("ini_crlf.ini");
    TExtIniFile ini(copy.file);
    ini.WriteString("Other", "D", "4");
    EXPECT_EQ(ReadAll(copy.file), "[Main]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nC=3\r\nD=4\r\n");

    TTempDir dir;
    // A lone CR, a lone LF and a CR LF pair each end one line. Two CRs in a row therefore make an
    // empty line, and the last line counts without any line break.
    WriteAll(dir.File("cr.ini"), "[S]\rA=1\r\rB=2\n[T]\r\nC=3");
    TExtIniFile cr(dir.File("cr.ini"));
    EXPECT_EQ(cr.GetLst(), (std::vector<std::string>{"[S]", "A=1", "", "B=2", "[T]", "C=3"}));
}

TEST(ExtIniFile, ChineseRoundTripsThroughGbk) {
    TIniCopy copy("ini_gbk.ini");
    TExtIniFile ini(copy.file);
    EXPECT_EQ(ini.ReadString("过滤插件", "区间锁定", ""), "rangelock.so");
    EXPECT_EQ(ini.ReadString("system", "名称", ""), "超级大乐透");
    ini.WriteString("过滤插件", "号码分布", "hitspread.so");
    const std::string bytes = ReadAll(copy.file);
    EXPECT_EQ(bytes, TextCodec::ToDisk("[过滤插件]\r\n区间锁定=rangelock.so\r\n号码分布=hitspread."
                                       "so\r\n[SYSTEM]\r\n名称=超级大乐透\r\n"));
    // Guards against a save that leaves the text in UTF-8.
    EXPECT_FALSE(TextCodec::IsValidUtf8(bytes));
    TExtIniFile again(copy.file);
    EXPECT_EQ(again.ReadString("过滤插件", "号码分布", ""), "hitspread.so");

    // A UTF-8 file (with a byte-order mark) reads too, and is written back in GBK.
    TTempDir dir;
    WriteAll(dir.File("u.ini"), "\xEF\xBB\xBF[设置]\nA=中文\n");
    TExtIniFile utf(dir.File("u.ini"));
    EXPECT_EQ(utf.ReadString("设置", "A", ""), "中文");
    utf.WriteString("设置", "B", "值");
    // The byte-order mark is gone after the save; kept, it would stand before the first header.
    EXPECT_EQ(ReadAll(dir.File("u.ini")), TextCodec::ToDisk("[设置]\r\nA=中文\r\nB=值\r\n"));
}

TEST(ExtIniFile, UnsafeTextsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        const char* section;
        const char* ident;
        const char* value;
    };
    // Each text would read back as something else: a line break splits the entry in two, ] closes
    // the header early, = moves the start of the value and a leading [ looks like a header. The
    // emoji has no GBK code.
    const Case cases[] = {
        {"section with ]", "A]B", "K", "v"},           {"section with LF", "A\nB", "K", "v"},
        {"ident with =", "SYSTEM", "K=1", "v"},        {"ident with CR", "SYSTEM", "K\r", "v"},
        {"ident starting [", "SYSTEM", "[K", "v"},     {"value with LF", "SYSTEM", "K", "a\nb"},
        {"value with CR", "SYSTEM", "Number", "a\rb"}, {"not in GBK", "SYSTEM", "K", "😀"},
    };
    for (const Case& c : cases) {
        TIniCopy copy("ini_rules.ini");
        const std::string before = ReadAll(copy.file);
        TExtIniFile ini(copy.file);
        // A copy, not a reference, since GetLst gives access to the live list and would otherwise
        // be compared with itself.
        const auto lines = ini.GetLst();
        EXPECT_THROW(ini.WriteString(c.section, c.ident, c.value), EFileError) << c.name;
        EXPECT_EQ(ReadAll(copy.file), before) << c.name;
        EXPECT_EQ(ini.GetLst(), lines) << c.name;
    }
}

TEST(ExtIniFile, FailedWriteLeavesOldFileByteIdentical) {
    TIniCopy copy("ini_rules.ini");
    const std::string before = ReadAll(copy.file);
    TExtIniFile ini(copy.file);

    // Files may grow to 64 bytes only: the save of the grown file fails in write().
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets write()
    // fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in a flag and checked after the limit is lifted, because the limit holds
    // for every file the process writes, test output included.
    bool threw = false;
    try {
        ini.WriteString("SYSTEM", "Long", std::string(500, 'x'));
    } catch (const EFileError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadAll(copy.file), before);
    // The new entry has to leave memory too, or a later save would bring it back.
    EXPECT_EQ(ini.ReadString("SYSTEM", "Long", "none"), "none");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(copy.dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST(ExtIniFile, BatchWritesTheFileOnce) {
    TTempDir dir;
    const std::string file = dir.File("set.ini");
    TExtIniFile ini(file);
    {
        TExtIniBatch batch(ini);
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k)
                ini.WriteInteger("F" + std::to_string(s), "K" + std::to_string(k), s * 10 + k);
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written before Commit";
        batch.Commit();
    }
    // The end of the batch puts saving after each write back in force.
    EXPECT_TRUE(ini.AutoSave());
    TExtIniFile again(file);
    EXPECT_EQ(again.ReadInteger("F2", "K1", -1), 21);
    // Three headers and nine entries make 12 lines, with no empty lines between the sections.
    EXPECT_EQ(again.GetLst().size(), 12u);

    {
        TExtIniBatch batch(ini); // abandoned half-way: no save
        ini.WriteString("F0", "K0", "changed");
    }
    // Read by a new object, so the value comes from disk and not from the lines the abandoned
    // batch changed.
    EXPECT_EQ(TExtIniFile(file).ReadString("F0", "K0", ""), "0");
}

} // namespace
} // namespace numsieve
