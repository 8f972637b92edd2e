/*
 * Exercises the result store, a file made of a 32-byte header and 7-byte records, through
 * everything that changes it: adding, deleting, splitting, sorting, shuffling and replacing from
 * masks or texts. Many tests read the file's bytes while the store is open, to prove either the
 * exact format or that a refused or cancelled operation changed nothing. The split is checked
 * against a slower route that works on texts, and the text-order sort against sorting the strings
 * themselves. Cancelling goes through the global progress factory, which has to be put back
 * afterwards.
 */
#include "core/ChipStream.h"
#include "core/AChipFunc.h"
#include "core/Combination.h"
#include "core/Errors.h"
#include "core/StrUtil.h"
#include "frame/Progress.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace numsieve {
namespace {

using test::ReadAll;

// Every number of both parts, worth 21425712 bets. A hundred of these come just below the largest
// signed 32-bit value.
const char* const kFull = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 "
                          "24 25 26 27 28 29 30 31 32 33 34 35 + 01 02 03 04 05 06 07 08 09 10 "
                          "11 12";
using test::TTempDir;

std::vector<std::string> Texts(TChipStream& s) {
    std::vector<std::string> out;
    s.GetAllChipStr(out, false);
    return out;
}

void Fill(TChipStream& s, const std::vector<std::string>& texts) {
    for (const auto& t : texts) s.Add(t);
}

// Builds the expected header: bet total, record count, record size and number of multiple bets at
// offsets 0, 4, 8 and 12, with zeros up to 32 bytes.
std::string Header(std::int32_t chip, std::int32_t line, std::int32_t rec, std::int32_t fs) {
    std::string h(32, '\0');
    // Writes the low byte first by shifting, so the expected bytes do not depend on the machine's
    // byte order. The value 258 would be stored as 02 01 00 00.
    auto put = [&](int at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    put(0, chip);
    put(4, line);
    put(8, rec);
    put(12, fs);
    return h;
}

// The split as the text algorithm does it: bet texts, code texts, TCombination lines.
std::vector<std::string> SplitByTexts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts) {
        TBinChipF m;
        TAChipFunc::ChipStr2Bin(text, m);
        std::string front, back;
        TAChipFunc::Result2BaseSpec(TAChipFunc::ChipBin2Str(m), front, back);
        const int f = TAChipFunc::GetCodeCount(front), b = TAChipFunc::GetCodeCount(back);
        std::vector<std::string> pairs;
        // Back pairs are needed only from three numbers up. With two or fewer, the back part is
        // carried over unchanged.
        if (b > 2) {
            TCombination pc(b, 0, 2);
            std::string codes;
            // Each code is preceded by a line break, so the list begins with one. GetCodeFromChip
            // counts from 1.
            for (int i = 1; i <= b; ++i) codes += "\r\n" + TAChipFunc::GetCodeFromChip(back, i);
            pc.SetChipFS(codes);
            pc.GenerateCombination(0);
            pc.SaveToStrs(pairs);
        }
        if (f == 0) continue;
        // A five-number front has nothing to combine: the bet is copied, or repeated once per back
        // pair.
        if (f == 5) {
            if (b <= 2)
                out.push_back(TAChipFunc::ChipBin2Str(m));
            else
                for (const auto& p : pairs) out.push_back(front + " + " + p);
            continue;
        }
        TCombination fc(f, 0, 5);
        std::string codes;
        for (int i = 1; i <= f; ++i) codes += "\r\n" + TAChipFunc::GetCodeFromChip(front, i);
        fc.SetChipFS(codes);
        fc.GenerateCombination(0);
        std::vector<std::string> fronts;
        fc.SaveToStrs(fronts);
        // The front set changes slowest. For 6+3 the first three lines share the front 01 02 03 04
        // 05.
        for (const auto& fr : fronts) {
            if (b > 2)
                for (const auto& p : pairs) out.push_back(fr + " + " + p);
            else
                out.push_back(TAChipFunc::BaseSpec2Result(fr, back));
        }
    }
    return out;
}

TEST(ChipStream, NewStoreAndAddWriteTheExactFileFormat) {
    TTempDir dir;
    const std::string f = dir.File("r.tmp");
    {
        TChipStream s(f);
        // A new store has its header on disk at once, with record size 7 and zero counts.
        EXPECT_EQ(ReadAll(f), Header(0, 0, 7, 0));
        EXPECT_EQ(s.Add("01 02 03 04 05 06 + 01 02"), 6);
        EXPECT_EQ(s.ChipCount(), 6);
        EXPECT_EQ(s.LineCount(), 1);
        EXPECT_EQ(s.FsLineCount(), 1);
        EXPECT_EQ(s.Add("35 + 12"), 0); // counts 0 and is still kept
        EXPECT_EQ(s.LineCount(), 2);
    }
    // The lengths are given explicitly because the records contain zero bytes, which would cut a
    // plain C string short. 3F is the numbers 1 to 6 and 03 the back numbers 1 and 2.
    EXPECT_EQ(ReadAll(f), Header(6, 2, 7, 1) + std::string("\x3F\0\0\0\0\x03\0", 7) +
                              std::string("\0\0\0\0\x04\0\x08", 7));
    // Reopening reads the header back; Insert appends like Add.
    TChipStream again(f);
    EXPECT_EQ(again.ChipCount(), 6);
    EXPECT_EQ(again.LineCount(), 2);
    again.Insert(0, "01 02 03 04 05 + 01 02");
    EXPECT_EQ(Texts(again).back(), "01 02 03 04 05 + 01 02");
    again.Clear();
    EXPECT_EQ(ReadAll(f), Header(0, 0, 7, 0));
}

// 20 bytes are less than a header, a record size of 8 is not this format, and 10 bytes after the
// header are not a multiple of 7. Each file must be refused and keep its bytes, since it may be
// something else entirely.
TEST(ChipStream, OpeningAFileThatIsNotAResultIsRefused) {
    TTempDir dir;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short", std::string(20, '\0')},
        {"record size 8", Header(0, 0, 8, 0)},
        {"partial record", Header(1, 1, 7, 0) + std::string(10, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.File(std::string(c.name) + ".tmp");
        test::WriteAll(f, c.bytes);
        EXPECT_THROW(TChipStream s(f), EFileError);
        EXPECT_EQ(ReadAll(f), c.bytes);
    }
    // A line count that disagrees with the size is taken from the size.
    const std::string f = dir.File("count.tmp");
    // The header claims nine records but 14 bytes follow it, which is two records of 7.
    test::WriteAll(f, Header(1, 9, 7, 0) + std::string(14, '\0'));
    TChipStream s(f);
    EXPECT_EQ(s.LineCount(), 2);
}

// Both ends of the range are included and count from 0. The result is the number of bets removed,
// not of records: deleting the one 6+2 record returns 6. The file shrinks with it and the counts
// follow.
TEST(ChipStream, DeleteRangesAndRefusals) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    Fill(s, {"01 02 03 04 05 + 01 02", "01 02 03 04 05 06 + 01 02", "03 04 05 06 07 + 08 09"});
    EXPECT_EQ(s.FsLineCount(), 1);
    EXPECT_EQ(s.Delete(1, 1), 6);
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{"01 02 03 04 05 + 01 02", "03 04 05 06 07 + 08 09"}));
    EXPECT_EQ(std::filesystem::file_size(dir.File("r.tmp")), 32u + 14u);
    EXPECT_EQ(s.ChipCount(), 2);
    EXPECT_EQ(s.FsLineCount(), 0);

    const std::string before = ReadAll(dir.File("r.tmp"));
    EXPECT_EQ(s.Delete(1, 0), 0); // first > last: nothing
    // Two records are left, so 0 and 1 are the only valid positions. One bad end is enough for a
    // refusal, and {-5, 7} must not be trimmed to the valid part.
    const struct { std::int64_t first, last; } bad[] = {{-1, 0}, {0, 2}, {2, 2}, {-5, 7}};
    for (const auto& b : bad) {
        SCOPED_TRACE(std::to_string(b.first) + ".." + std::to_string(b.last));
        try {
            s.Delete(b.first, b.last);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_STREQ(e.what(), kMsgChipIdRange);
        }
    }
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
    EXPECT_EQ(s.Delete(0, 1), 2);
    EXPECT_EQ(s.LineCount(), 0);
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), Header(0, 0, 7, 0));
}

// Pages count from 1 and hold up to 1000 records, so 1001 records need a second page. The label
// gives the position in the whole result: page 2 starts with 1001.
TEST(ChipStream, PagesOfAThousandRecords) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    const struct { int records, pages; } cases[] = {{0, 0}, {1, 1}, {1000, 1}, {1001, 2}};
    for (const auto& c : cases) {
        TArrBinChipF chips(static_cast<std::size_t>(c.records));
        for (auto& ch : chips) TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 01 02", ch);
        // The store is replaced on each pass, so the last case leaves 1001 records for the checks
        // below.
        s.SetAllChipBin(chips, -1);
        EXPECT_EQ(s.FGetPageCount(), c.pages) << c.records;
    }
    std::vector<std::string> page;
    s.GetChipStrByPage(page, 2);
    EXPECT_EQ(page, (std::vector<std::string>{" 1001=01 02 03 04 05 + 01 02"}));
    s.GetChipStrByPage(page, 1);
    ASSERT_EQ(page.size(), 1000u);
    EXPECT_EQ(page[0], " 1=01 02 03 04 05 + 01 02");
    EXPECT_THROW(s.GetChipStrByPage(page, 0), EFileError);
    EXPECT_THROW(s.GetChipStrByPage(page, 4), EFileError);
    EXPECT_THROW(s.SetChipID(1002), EFileError);
    s.SetChipID(1001);
}

// Six front sets times three back pairs give 18 records. Record i has front set i / 3 and pair i %
// 3, so record 3 is the second front with the first pair and record 17 the last of both.
TEST(ChipStream, SplitOfMultipleBetsInOrder) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    s.Add("01 02 03 04 05 06 + 01 02 03");
    s.UnCombineResult();
    auto texts = Texts(s);
    ASSERT_EQ(texts.size(), 18u);
    EXPECT_EQ(texts[0], "01 02 03 04 05 + 01 02");
    EXPECT_EQ(texts[1], "01 02 03 04 05 + 01 03");
    EXPECT_EQ(texts[2], "01 02 03 04 05 + 02 03");
    EXPECT_EQ(texts[3], "01 02 03 04 06 + 01 02");
    EXPECT_EQ(texts[17], "02 03 04 05 06 + 02 03");
    EXPECT_EQ(s.ChipCount(), 18);
    EXPECT_EQ(s.LineCount(), 18);
    EXPECT_EQ(s.FsLineCount(), 0);
    EXPECT_EQ(ReadAll(dir.File("r.tmp")).substr(0, 32), Header(18, 18, 7, 0));
}

// The input covers the borders of the rule: no front, a front that is too small, exactly five,
// more than five, and back parts from none to four numbers. Each kept record counts one bet even
// without a full back part, so the bet and record counts agree at the end.
TEST(ChipStream, SplitGivesTheRecordsOfTheTextAlgorithm) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    const std::vector<std::string> input = {
        "+ 01 02",                         // no front: dropped
        "01 02 03 04 + 01 02",             // four front numbers: dropped
        "01 02 03 04 05",                  // 5 + 0: copied
        "01 02 03 04 05 + 07",             // 5 + 1: copied
        "06 07 08 09 10 + 03 04",          // single
        "11 12 13 14 15 + 01 02 03 04",    // 5 + 4: six pairs
        "01 02 03 04 05 06",               // 6 + 0
        "21 22 23 24 25 26 + 05",          // 6 + 1
        "01 03 05 07 09 11 13 + 02 04 06", // 7 + 3
        "31 32 33 34 35 30 + 11 12",       // 6 + 2
    };
    Fill(s, input);
    s.UnCombineResult();
    EXPECT_EQ(Texts(s), SplitByTexts(input));
    EXPECT_EQ(s.ChipCount(), s.LineCount());
}

// SetChip rewrites a record without touching the counts. The split goes by the multiple-bet count
// alone, so at 0 it leaves the file as it is even though a 5+3 bet now stands in it.
TEST(ChipStream, SplitRunsOnlyWhenTheHeaderSaysSo) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    Fill(s, {"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 01 02"});
    TBinChipF multi;
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 01 02 03", multi);
    s.SetChip(1, multi); // counts stay: FsLineCount 0
    EXPECT_EQ(s.ChipCount(), 2);
    EXPECT_EQ(s.FsLineCount(), 0);
    const std::string before = ReadAll(dir.File("r.tmp"));
    s.UnCombineResult();
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
    EXPECT_THROW(s.SetChip(2, multi), EFileError); // no record there

    // With a multiple bet counted, the record set by SetChip is split too.
    s.Add("01 02 03 04 05 06 + 01 02");
    s.UnCombineResult();
    // The single bet stays 1, the record from SetChip gives C(3, 2) = 3 and the added 6+2 bet
    // gives 6.
    EXPECT_EQ(s.LineCount(), 1 + 3 + 6);
    EXPECT_EQ(Texts(s)[1], "01 02 03 04 05 + 01 02");
    EXPECT_EQ(Texts(s)[3], "01 02 03 04 05 + 02 03");
}

// Kept in a global because the factory is a plain function; the test reads label, maximum and
// positions from it after the run.
std::shared_ptr<test::TCancelAtProgress> g_cancelProgress;
IProgressPtr CancelFactory() {
    return g_cancelProgress;
}

TEST(ChipStream, CancelledSplitLeavesTheFileByteIdentical) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    // Records alternate between a single bet and a 7+3 bet worth 21 * 3 = 63, so the split has
    // produced a good deal of output when it is cancelled near the middle.
    TArrBinChipF chips(400);
    for (std::size_t i = 0; i < chips.size(); ++i)
        TAChipFunc::ChipStr2Bin(
            i % 2 ? "01 02 03 04 05 06 07 + 01 02 03" : "01 02 03 04 05 + 01 02", chips[i]);
    s.SetAllChipBin(chips, -1);
    const std::string before = ReadAll(dir.File("r.tmp"));
    g_cancelProgress = std::make_shared<test::TCancelAtProgress>(200);
    SetProgressFactory(&CancelFactory);
    // An interval of 0 reports at every check, which makes the position at which the cancel takes
    // effect predictable.
    s.SetPumpInterval(0);
    s.UnCombineResult();
    SetProgressFactory(nullptr);
    EXPECT_TRUE(ProgressCanceled());
    EXPECT_EQ(g_cancelProgress->Label(), kMsgSplitLabel);
    EXPECT_EQ(g_cancelProgress->GetMax(), 400);
    EXPECT_EQ(g_cancelProgress->positions.front(), 0);
    EXPECT_EQ(g_cancelProgress->positions.back(), 201);
    // The store may only change after the split has run to its end, so a cancelled one keeps both
    // its bytes and its record count.
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
    EXPECT_EQ(s.LineCount(), 400);
    // Nothing is left beside the store.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // The cancel flag is global. It is cleared so that the second split runs to the end and later
    // tests do not find it set.
    SetProgressCanceled(false);
    g_cancelProgress.reset();
    s.UnCombineResult();
    EXPECT_EQ(s.LineCount(), 200 + 200 * 21 * 3);
}

// The counts come from the records: 1 + 18 + 3 = 22 bets, with the 6+3 and 5+3 records as the two
// multiple ones.
TEST(ChipStream, HeaderIsRecomputedBySetAllChipBin) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    TArrBinChipF chips(3);
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 01 02", chips[0]);
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 06 + 01 02 03", chips[1]);
    TAChipFunc::ChipStr2Bin("01 02 03 04 05 + 01 02 03", chips[2]);
    // Whatever total the caller passes, the counts follow the records.
    for (int total : {-1, 0, 3, 999}) {
        EXPECT_EQ(s.SetAllChipBin(chips, total), 3);
        EXPECT_EQ(s.ChipCount(), 1 + 18 + 3);
        EXPECT_EQ(s.FsLineCount(), 2);
    }
    s.UnCombineResult();
    EXPECT_EQ(s.LineCount(), 22);

    // A result beyond the header's 32 bits is refused and the store stays as it was.
    const std::string before = ReadAll(dir.File("r.tmp"));
    // 101 * 21425712 = 2163996912 is above the largest signed 32-bit value, 2147483647, while 100
    // of them give 2142571200 and still fit.
    TArrBinChipF huge(101);
    for (auto& c : huge) TAChipFunc::ChipStr2Bin(kFull, c);
    try {
        s.SetAllChipBin(huge, -1);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), kMsgTooManyChips);
    }
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), before);
    // Adding past the limit is refused; the split of a result that would pass it as well.
    huge.resize(100);
    s.SetAllChipBin(huge, -1);
    EXPECT_EQ(s.ChipCount(), 2142571200);
    EXPECT_THROW(s.Add(kFull), EFileError);
    EXPECT_EQ(s.LineCount(), 100);
    // A single bet still fits after the refused one, so the refusal has not left the store in a
    // state that blocks further adding.
    EXPECT_EQ(s.Add("01 02 03 04 05 + 01 02"), 1);
    // Records rewritten by SetChip are not counted, so the split checks its own total.
    TBinChipF full;
    TAChipFunc::ChipStr2Bin(kFull, full);
    // Position 100 is the single bet just added. The header still counts it as 1, so the true
    // total, now above the limit, can only be found by looking at the records.
    s.SetChip(100, full);
    const std::string bytes = ReadAll(dir.File("r.tmp"));
    EXPECT_THROW(s.UnCombineResult(), EFileError);
    EXPECT_EQ(ReadAll(dir.File("r.tmp")), bytes);
}

// 22 sorts by falling and 21 by rising bet count. Records with equal counts keep their order,
// which is why (a) stays before (c) and (b) before (d) in both directions.
TEST(ChipStream, SortByBetCountIsStable) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    const std::vector<std::string> input = {
        "01 02 03 04 05 06 + 01 02",    // 6 (a)
        "01 02 03 04 05 + 01 02",       // 1 (b)
        "01 02 03 04 05 06 07 + 01 02", // 21
        "02 03 04 05 06 07 + 01",       // 6 (c)
        "02 03 04 05 06 + 03 04",       // 1 (d)
    };
    Fill(s, input);
    s.Sort(22);
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{input[2], input[0], input[3], input[1], input[4]}));
    s.Sort(21);
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{input[1], input[4], input[0], input[3], input[2]}));

    TArrBinChipF chips;
    s.GetAllChipBin(chips);
    const TArrBinChipF same = chips;
    // An order number other than 21 or 22 leaves the records alone here. The returned 21 is the
    // largest bet count in the list, C(7, 5).
    EXPECT_EQ(SortResultByChipCount(chips, 3), 21);
    EXPECT_EQ(chips, same);
    TArrBinChipF empty;
    EXPECT_EQ(SortResultByChipCount(empty, 1), 0);
}

// The sort works on 64-bit keys, and the test holds it to the plain byte order of the texts. There
// "+" comes before the digits, and a text that is the beginning of another comes first.
TEST(ChipStream, TextOrderSortEqualsTheOrdinalOrderOfTheTexts) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    std::mt19937_64 gen(5);
    TArrBinChipF chips;
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t w = gen() & (kFrontBits | kBackBits);
        // Mostly small sets, as bets are; some empty parts.
        if (i % 3) w &= gen() & gen();
        if (i % 7 == 0) w &= kFrontBits;
        if (i % 11 == 0) w &= kBackBits;
        chips.push_back(ChipFromWord(w));
    }
    chips.push_back(ChipFromWord(0));
    s.SetAllChipBin(chips, -1);
    std::vector<std::string> expected = Texts(s);
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(s.Sort(1));
    EXPECT_EQ(Texts(s), expected);
    EXPECT_EQ(Texts(s).front(), "");

    // The key must be reversible, since the bet is recovered from it; random words over the used
    // bits check that nothing is lost.
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t w = gen() & (kFrontBits | kBackBits);
        ASSERT_EQ(ChipFromTextOrderKey(ChipTextOrderKey(w)), w);
    }
}

TEST(ChipStream, RandSortShufflesTheRecords) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    Fill(s, {"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 01 02", "11 12 13 14 15 + 01 02 03"});
    // Scripted values make the shuffle predictable. From a b c, swapping the third with the first
    // gives c b a, and swapping the second with the first gives b c a.
    test::TScriptedRandom random;
    random.values = {0, 0}; // i = 3 swaps with 0, i = 2 with 0
    s.SetRandom(&random);
    EXPECT_TRUE(s.RandSort());
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{"06 07 08 09 10 + 01 02", "11 12 13 14 15 + 01 02 03",
                                        "01 02 03 04 05 + 01 02"}));
    // Moving records around must leave the counts alone: 1 + 1 + 3 bets, one of them multiple.
    EXPECT_EQ(s.ChipCount(), 5);
    EXPECT_EQ(s.FsLineCount(), 1);
}

TEST(ChipStream, TextsInAndOut) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    EXPECT_EQ(s.GetChipCodeByResult(), "");
    Fill(s, {"01 02 03 04 05 + 01 02", "06 07 08 09 10 + 03 04"});
    // The union of the numbers of all records, written as one bet.
    EXPECT_EQ(s.GetChipCodeByResult(), "01 02 03 04 05 06 07 08 09 10 + 01 02 03 04");
    EXPECT_EQ(s.GetAllChipStr("\r\n"), "01 02 03 04 05 + 01 02\r\n06 07 08 09 10 + 03 04\r\n");
    EXPECT_EQ(s.GetAllChipStr(";"), "01 02 03 04 05 + 01 02;06 07 08 09 10 + 03 04;");
    // The texts are added behind what the list already holds, and the returned 3 includes the
    // "keep" entry.
    std::vector<std::string> list = {"keep"};
    EXPECT_EQ(s.GetAllChipStr(list, true), 3);
    EXPECT_EQ(list[1], "1=01 02 03 04 05 + 01 02");
    std::vector<std::string> shortList, longList;
    s.Add("01 02 03 04 05 06 + 01 02");
    // A single 5+2 bet is exactly 22 characters long and still goes to the short list. The 6+2 bet
    // has 25 and goes to the long one.
    s.GetAllChipStr(shortList, longList, 22);
    EXPECT_EQ(shortList.size(), 2u);
    EXPECT_EQ(longList, (std::vector<std::string>{"01 02 03 04 05 06 + 01 02"}));

    // The separator after the last bet adds no empty record. The call replaces the whole store,
    // and the counts are taken from the bets: 1 + 3.
    s.SetAllChipStr("11 12 13 14 15 + 01 02;16 17 18 19 20 + 05 06 07;", -1, ";");
    EXPECT_EQ(Texts(s),
              (std::vector<std::string>{"11 12 13 14 15 + 01 02", "16 17 18 19 20 + 05 06 07"}));
    EXPECT_EQ(s.ChipCount(), 4);
    // With CR LF as the separator, a lone LF also splits the bets.
    s.SetAllChipStr("01 02 03 04 05 + 01 02\n06 07 08 09 10 + 01 02\r\n", 2, "\r\n");
    EXPECT_EQ(s.LineCount(), 2);
    // A text that is not a bet changes nothing.
    EXPECT_THROW(s.SetAllChipStr("01 02 03 04 05 + 01 02\r\nab cd", -1, "\r\n"), EConvertError);
    EXPECT_EQ(s.LineCount(), 2);
    s.SetChipStr(0, "21 22 23 24 25 + 11 12");
    EXPECT_EQ(Texts(s)[0], "21 22 23 24 25 + 11 12");
}

// The argument decides whether an empty result is also reported to the user. The scripted
// interface records the messages, so the silent call can be told from the one that warns.
TEST(ChipStream, EmptyResultWarning) {
    TTempDir dir;
    TChipStream s(dir.File("r.tmp"));
    test::TScriptedUi ui;
    s.SetUi(&ui);
    EXPECT_FALSE(s.IsResultExists(false));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(s.IsResultExists(true));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{std::string("warn: ") + kMsgResultEmpty}));
    s.Add("01 02 03 04 05 + 01 02");
    EXPECT_TRUE(s.IsResultExists(true));
}

} // namespace
} // namespace numsieve
