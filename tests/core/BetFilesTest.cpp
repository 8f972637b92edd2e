/*
 * Checks how bets get to disk and back: binary copies of the store, plain text lists, formatted
 * reports and media files. Most tests write or load through a TChipStream in a temporary directory
 * and compare its texts, its counts and often its raw bytes. TSsqShare reads several of the same
 * files by its own rules, and the tests pin down where the two readers differ. The report tests
 * also depend on the global program state returned by App(), which their fixture fills in and
 * clears.
 */
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/SsqShare.h"
#include "core/StrUtil.h"
#include "core/TextFile.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace numsieve {
namespace {

using test::Fixture;
using test::ReadAll;
using test::TTempDir;

// False leaves out the "1=" style numbering, so the texts can be compared directly with what was
// added.
std::vector<std::string> Texts(TChipStream& s) {
    std::vector<std::string> out;
    s.GetAllChipStr(out, false);
    return out;
}

// Lines of a file as the program reads them (GBK decoded).
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    TextFile::ReadLines(file, out);
    return out;
}

// Used to show that saving or a refused load leaves no extra file in the directory.
std::size_t FilesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                  std::filesystem::directory_iterator()));
}

// These count 18, 21, 1, 1 and 1 bets, 42 together, in five records of which two are multiple
// bets. The totals in the tests below come from here.
const std::vector<std::string> kMixed = {"01 02 03 04 05 06 + 01 02 03",
                                         "01 02 03 04 05 06 07 + 01 02", "01 02 03 04 05 + 01 02",
                                         "06 07 08 09 10 + 03 04", "11 12 13 14 15 + 05 06"};

// SaveToFile returns the number of records (5) while LoadFromFile returns the number of bets (42).
// A missing file loads as 0 and leaves the five records in place.
TEST(BetFiles, StoreCopyRoundTrip) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    for (const auto& t : kMixed) s.Add(t);
    EXPECT_EQ(s.SaveToFile(dir.File("copy.slf")), 5);
    EXPECT_EQ(ReadAll(dir.File("copy.slf")), ReadAll(dir.File("r.tmp")));
    // The copy replaces an existing file and leaves nothing else behind.
    EXPECT_EQ(s.SaveToFile(dir.File("copy.slf")), 5);
    EXPECT_EQ(FilesIn(dir.Path()), 2u);

    TChipStream t(dir.File("other.tmp"));
    EXPECT_EQ(t.LoadFromFile(dir.File("copy.slf")), 18 + 21 + 3);
    EXPECT_EQ(Texts(t), kMixed);
    EXPECT_EQ(t.FsLineCount(), 2);
    EXPECT_EQ(t.LoadFromFile(dir.File("missing.slf")), 0);
    EXPECT_EQ(t.LineCount(), 5);

    // Onto or from the store's own file: nothing happens.
    const std::string before = ReadAll(dir.File("r.tmp"));
    EXPECT_EQ(s.SaveToFile(dir.File("r.tmp")), 5);
    EXPECT_EQ(s.LoadFromFile(dir.File("r.tmp")), 42);
    // The same file under another spelling of its path must also be recognised as the store's own;
    // otherwise the copy could overwrite its source.
    EXPECT_EQ(s.SaveToFile(dir.File("./r.tmp")), 5);
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
}

// A refused copy must leave the store's file, its counts and its directory untouched. The message
// ends with the path that was passed in.
TEST(BetFiles, MalformedStoreCopiesAreRefused) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    s.Add("01 02 03 04 05 + 01 02");
    const std::string before = ReadAll(dir.File("r.tmp"));
    for (const char* name : {"result_bad_1.slf", "result_bad_2.slf", "result_bad_3.slf"}) {
        SCOPED_TRACE(name);
        try {
            s.LoadFromFile(Fixture(name));
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()), kMsgBadResultFile + Fixture(name));
        }
        EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
        EXPECT_EQ(s.ChipCount(), 1);
    }
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(BetFiles, LoadedStoreCopyGetsItsCountsFromTheRecords) {
    // The fixture's header claims 5 records, 2 bets and no multiple bet.
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    EXPECT_EQ(s.LoadFromFile(Fixture("result_stale_counts.slf")), 1 + 18);
    EXPECT_EQ(s.LineCount(), 2);
    EXPECT_EQ(s.FsLineCount(), 1);
    // The file holds a 32-byte header and two 7-byte records, so the five records claimed by the
    // fixture do not reach the store.
    EXPECT_EQ(std::filesystem::file_size(dir.File("r.tmp")), 32u + 14u);
    // The recomputed multiple-bet count is what lets the split run: one single bet plus 18 from
    // the 6+3 bet gives 19 records.
    s.UnCombineResult();
    EXPECT_EQ(s.LineCount(), 19);
}

TEST(BetFiles, TextFiles) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    for (const auto& t : kMixed) s.Add(t);
    // The extension is matched regardless of case: ".TXT" gives a text file with CR LF after each
    // bet, the last one included.
    EXPECT_EQ(s.SaveToFile(dir.File("bets.TXT")), 5);
    EXPECT_EQ(ReadAll(dir.File("bets.TXT")),
              "01 02 03 04 05 06 + 01 02 03\r\n01 02 03 04 05 06 07 + 01 02\r\n"
              "01 02 03 04 05 + 01 02\r\n06 07 08 09 10 + 03 04\r\n11 12 13 14 15 + 05 06\r\n");
    TChipStream t(dir.File("t.tmp"));
    EXPECT_EQ(t.LoadFromFile(dir.File("bets.TXT")), 18 + 21 + 3);
    EXPECT_EQ(Texts(t), kMixed);
    EXPECT_EQ(t.FsLineCount(), 2);
    // A .ssq name is saved as a store copy, and read as text.
    EXPECT_EQ(t.SaveToFile(dir.File("x.ssq")), 5);
    EXPECT_EQ(ReadAll(dir.File("x.ssq")), ReadAll(dir.File("t.tmp")));

    // LF-only files, blank lines skipped.
    EXPECT_EQ(t.LoadFromFile(Fixture("bets_lf.txt")), 3);
    EXPECT_EQ(Texts(t),
              (std::vector<std::string>{"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 03 04",
                                        "11 12 13 14 15 + 05 06"}));
    // A line shorter than six characters ends the reading.
    EXPECT_EQ(t.LoadFromFile(Fixture("bets_stop.txt")), 2);
    EXPECT_EQ(t.LineCount(), 2);
    // LoadStandardResultFile stops at the same short line; both bets before it are longer than 7
    // characters and land in the first list.
    std::vector<std::string> longList, shortList;
    EXPECT_EQ(t.LoadStandardResultFile(Fixture("bets_stop.txt"), longList, 7, shortList), 2);
    EXPECT_EQ(longList.size(), 2u);
    // A line that is not a bet: a message naming it, and the store as it was.
    const std::string before = ReadAll(dir.File("t.tmp"));
    // The bad line is the second one, so a valid bet has already been read when the error is
    // raised. That bet must not reach the store.
    try {
        t.LoadFromFile(Fixture("bets_bad.txt"));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("第 2 行"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(dir.File("t.tmp")), before);
}

// Lines are trimmed first. More than 7 characters go to the long list, 6 or 7 to the short one,
// and the five characters of "01020" end the reading, so "lost" is not seen. A lone CR and a lone
// LF both end a line, and the blank line between is skipped. The result 3 counts both lists
// together.
TEST(BetFiles, StandardReaderSortsLinesByLength) {
    TTempDir dir;
    test::WriteAll(dir.File("l.txt"),
                   "  01 02 03 04 05 + 01 02  \r\n0102030\r010203\n\r\n01020\r\nlost\r\n");
    TChipStream s(dir.File("r.tmp"));
    std::vector<std::string> longList, shortList;
    EXPECT_EQ(s.LoadStandardResultFile(dir.File("l.txt"), longList, 7, shortList), 3);
    EXPECT_EQ(longList, (std::vector<std::string>{"01 02 03 04 05 + 01 02"}));
    EXPECT_EQ(shortList, (std::vector<std::string>{"0102030", "010203"}));
    EXPECT_EQ(s.LoadStandardResultFile(dir.File("none.txt"), longList, 7, shortList), 0);
}

// A store, the program state the report header reads, and a fixed clock.
struct Report : ::testing::Test {
    TTempDir dir;
    TChipStream s{dir.File("r.tmp")};
    test::TFixedClock clock;
    Report() {
        App().CurLotInfo.Name = "超级大乐透";
        App().CurIssue = "24001";
        // Seven front and three back numbers count C(7, 5) * C(3, 2) = 63 bets, the "before"
        // figure that the report prints.
        App().CurChipFs = "01 02 03 04 05 06 07 + 01 02 03";
        s.SetClock(&clock);
    }
    // App() outlives the fixture, so the issue and the chosen numbers are cleared for the tests
    // that follow.
    ~Report() override {
        App().CurIssue.clear();
        App().CurChipFs.clear();
    }
};

TEST_F(Report, RoundTripThroughBothReaders) {
    for (const auto& t : kMixed) s.Add(t);
    s.SaveToTxtFileWithFormat(dir.File("rep.txt"), 1, 1, 5, 50, "", "说明", true);
    auto lines = Lines(dir.File("rep.txt"));
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0], "以下投注结果由《Zorvan超级大乐透》软件提供");
    EXPECT_EQ(ReadAll(dir.File("rep.txt")).find("Zorvan"), 16u); // GBK: two bytes a character
    TChipStream t(dir.File("t.tmp"));
    EXPECT_EQ(t.LoadFromFile(dir.File("rep.txt")), 18 + 21 + 3);
    EXPECT_EQ(Texts(t), kMixed);
    EXPECT_EQ(t.FsLineCount(), 2);
    std::vector<std::string> list;
    ASSERT_TRUE(TSsqShare::GetChipFromFile(dir.File("rep.txt"), list));
    EXPECT_EQ(list, kMixed);

    // Without numbers the store's reader finds no bet.
    s.SaveToTxtFileWithFormat(dir.File("plain.txt"), 1, 1, 5, 50, "", "", false);
    // Unlike a missing file, a report in which no bet is found empties the store: the five records
    // from the previous load are gone.
    EXPECT_EQ(t.LoadFromFile(dir.File("plain.txt")), 0);
    EXPECT_EQ(t.LineCount(), 0);
}

// The call asks for 10 bets per row and pieces of 3 characters joined by "-". The 21 multiple bets
// fill rows of 10, 10 and 1, and the single bet follows in a section of its own while the
// numbering runs on to 22.
TEST_F(Report, Layout) {
    TArrBinChipF chips;
    // Two digits are needed because ChipStr2Bin reads codes at fixed places.
    auto code = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    for (int i = 1; i <= 21; ++i) {
        TBinChipF c;
        std::string front;
        for (int k = 0; k < 6; ++k) front += code(i + k) + " ";
        TAChipFunc::ChipStr2Bin(front + "+ 01 02", c);
        chips.push_back(c);
    }
    TBinChipF single;
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 01 02", single);
    chips.push_back(single);
    s.SetAllChipBin(chips, -1);
    s.SaveToTxtFileWithFormat(dir.File("rep.txt"), 2, 10, 2, 3, "-", "", true);
    auto lines = Lines(dir.File("rep.txt"));
    // The offsets below are relative to this heading, so they hold even if the report's head
    // changes length. The assertion stops the test when the heading is absent.
    auto at = std::find(lines.begin(), lines.end(), "[投注处理结果]") - lines.begin();
    ASSERT_LT(at, static_cast<long>(lines.size()));
    // Rows 1 and 2, a blank line after row 2, row 3 with the last bet, the section's blank.
    EXPECT_EQ(lines[at + 1].rfind("  1: 01 02 03 04 05 06 + 01 02    ", 0), 0u) << lines[at + 1];
    // A label of 5 characters, 25 characters of bet text and 4 blanks, ten times.
    EXPECT_EQ(lines[at + 1].size(), 10 * (5 + 25 + 4));
    EXPECT_EQ(lines[at + 2].rfind(" 11: 11 12 13 14 15 16 + 01 02    ", 0), 0u);
    EXPECT_EQ(lines[at + 3], "");
    EXPECT_EQ(lines[at + 4], " 21: 21 22 23 24 25 26 + 01 02    ");
    EXPECT_EQ(lines[at + 5], "");
    // The single bet cut into pieces of 3 joined by "-", the last piece taking the rest.
    EXPECT_EQ(lines[at + 6], " 22: 01 -02 -03 -04 -05 -+ 0-1 02    ");
    EXPECT_EQ(lines.back(), "<打印结束>");
    // The bets after processing are 21 * 6 + 1 = 127, and 127 / 63 gives 201.59%.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "处 理 前：63 注"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "处理后注数: 127 注"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "投注优化比: 201.59%"), lines.end());

    // The bets come back from the pieces (the "-" are removed).
    TChipStream t(dir.File("t.tmp"));
    t.LoadFromFile(dir.File("rep.txt"));
    EXPECT_EQ(t.LineCount(), 22);
    std::vector<std::string> list;
    ASSERT_TRUE(TSsqShare::GetChipFromResultFile(dir.File("rep.txt"), list));
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list[10], "11 12 13 14 15 16 + 01 02");
    EXPECT_EQ(list[21], "01 02 03 04 05 + 01 02");
}

// Two front numbers make no complete bet, so the "before" count is 0 and the ratio is printed as
// "--" instead of dividing by it. Zero for the layout settings must still give a usable report.
TEST_F(Report, GuardsAgainstZeroSettings) {
    App().CurChipFs = "01 02";
    s.Add("01 02 03 04 05 + 01 02");
    s.Add("01 02 03 04 05 06 + 01 02");
    s.SaveToTxtFileWithFormat(dir.File("rep.txt"), 0, 0, 0, 0, "", "", true);
    auto lines = Lines(dir.File("rep.txt"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "投注优化比: --"), lines.end());
    // The multiple bet was added second but is listed first. With two bets the label is one
    // character narrower than in the report of 22.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 1: 01 02 03 04 05 06 + 01 02    "),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 2: 01 02 03 04 05 + 01 02    "), lines.end());
    // A piece wider than the text keeps the whole text.
    s.SaveToTxtFileWithFormat(dir.File("rep2.txt"), 1, 1, 1, 99, "|", "", false);
    lines = Lines(dir.File("rep2.txt"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "01 02 03 04 05 + 01 02    "), lines.end());
    TChipStream empty(dir.File("e.tmp"));
    // An empty store returns 0 yet still writes a report with its closing line.
    EXPECT_EQ(empty.SaveToTxtFileWithFormat(dir.File("rep3.txt"), 1, 1, 1, 1, "", "", true), 0);
    EXPECT_EQ(Lines(dir.File("rep3.txt")).back(), "<打印结束>");
}

TEST(BetFiles, ReloadedReportWithMultipleBetsIsSplit) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    EXPECT_EQ(s.LoadFromFile(Fixture("report_multiple.txt")), 6 + 1);
    EXPECT_EQ(s.FsLineCount(), 1);
    s.UnCombineResult();
    EXPECT_EQ(s.LineCount(), 7);
    std::vector<std::string> multi, single;
    // Here both bets are counted and the first list stays empty, whereas LoadStandardResultFile
    // puts lines longer than the limit there.
    EXPECT_EQ(s.LoadFromFormatTxtFile(Fixture("report_multiple.txt"), multi, 7, single), 2);
    EXPECT_TRUE(multi.empty());
}

// The two .slm entries that count are 6+3, worth 18 bets, and a single bet. LoadMChipFromFile
// returns them last line first as well, and also reads the .mdc fixture. For another kind of file
// or a missing one it empties the vector left over from the previous call.
TEST(BetFiles, MediaFiles) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    EXPECT_EQ(s.LoadFromFile(Fixture("media.slm")), 6 * 3 + 1);
    // Last line first; the tolerance line and the short bet are left out.
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{"06 07 08 09 10 11 + 03 04 05", "01 02 03 04 05 + 01 02"}));
    EXPECT_EQ(s.FsLineCount(), 1);

    TArrMediaChip media;
    TChipStream::LoadMChipFromFile(Fixture("media.slm"), media);
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].Name, "乙媒体");
    EXPECT_EQ(media[1].Name, "甲媒体");
    EXPECT_EQ(media[1].Chip, "01 02 03 04 05 + 01 02");
    TChipStream::LoadMChipFromFile(Fixture("media.mdc"), media);
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].Name, "乙媒体");
    EXPECT_EQ(media[0].Chip, "06 07 08 09 10 + 03 04");
    EXPECT_EQ(media[1].Name, "甲媒体");
    TChipStream::LoadMChipFromFile(Fixture("bets_lf.txt"), media);
    EXPECT_TRUE(media.empty());
    TChipStream::LoadMChipFromFile(Fixture("missing.mdc"), media);
    EXPECT_TRUE(media.empty());

    std::vector<std::string> list;
    // TSsqShare reads the same file in file order and keeps the short "01 02" that the store
    // leaves out.
    ASSERT_TRUE(TSsqShare::GetChipFromFile(Fixture("media.slm"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"01 02 03 04 05 + 01 02",
                                              "06 07 08 09 10 11 + 03 04 05", "01 02"}));
}

// GetChipFromFile reports failure by false where the store throws or returns 0. It also reads past
// the short "01" at which the store stops.
TEST(BetFiles, SsqShareResultFiles) {
    std::vector<std::string> list;
    EXPECT_FALSE(TSsqShare::GetChipFromFile(Fixture("missing.txt"), list));
    EXPECT_FALSE(TSsqShare::GetChipFromFile(Fixture("result_bad_1.slf"), list));
    ASSERT_TRUE(TSsqShare::GetChipFromFile(Fixture("bets_stop.txt"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 03 04",
                                              "01", "11 12 13 14 15 + 05 06"}));
    // Lines from the first of fewer than two characters on are dropped.
    ASSERT_TRUE(TSsqShare::GetChipFromResultFile(Fixture("bets_lf.txt"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 03 04"}));
}

} // namespace
} // namespace numsieve
