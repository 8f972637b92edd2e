/*
 * Checks batch filtering, where a list file names several scheme files and a bet is judged by
 * their combined verdict. LoadFromFile reads the list, Prepare builds a filter set per scheme, and
 * IsDelete then answers for one bet, so the calls have to come in this order. The tests write
 * their own list files, in GBK, and cover the tolerance window, the line formats, a missing scheme
 * and the list of recent schemes.
 */
#include "filter/BatchFltFactory.h"
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/TextCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

using test::ReadAll;
using test::TTempDir;
using test::WriteAll;

// Scheme k deletes the bets whose smallest number is below k + 1, so a bet with smallest
// number m is deleted by the schemes k >= m.
struct TSchemes {
    TTempDir dir;
    // Indexed by k from 1 to 3, so slot 0 stays empty.
    std::string scheme[4];
    TSchemes() {
        for (int k = 1; k <= 3; ++k) {
            // The name contains the same --- that separates fields in a list line, so these paths
            // also test that a line is not cut inside its file name.
            scheme[k] = dir.File("方案---" + std::to_string(k) + ".flt");
            TFilterFactory set;
            set.Add("常用过滤")->SetFltStr("R|最小号码:" + std::to_string(k + 1) + "~35;");
            set.SaveToFile(scheme[k]);
        }
    }
    std::string List(const std::string& header, const char* states) {
        std::string text = header.empty() ? "" : header + "\r\n";
        for (int k = 1; k <= 3; ++k)
            text += std::string("@1 ") + states[k - 1] + " --- --- " + scheme[k] + "\r\n";
        const std::string file = dir.File("list.qrb");
        WriteAll(file, TextCodec::ToDisk(text));
        return file;
    }
};

// The bet is put into the shared program state before the batch is asked: first the F form from
// the text, then the D form from F. The leading zero is fixed, so smallest has to be a single
// digit.
bool Deletes(TBatchFltFactory& batch, int smallest) {
    std::string bet = "0";
    bet += std::to_string(smallest);
    bet += " 20 21 22 23 + 01 02";
    TAChipFunc::ChipStr2Bin(bet, App().CurFltChipF);
    TAChipFunc::ChipBin2DS(App().CurFltChipF, App().CurFltChipD);
    return batch.IsDelete(bet);
}

// With a header, the schemes marked 1 form a group, and a bet is kept while the number of them
// that delete it lies within the window. For 1-2, a count of 3 is too many and 0 too few, so both
// delete the bet. A scheme outside the group deletes on its own, whatever the window says.
TEST(BatchFltFactory, SchemeTolerance) {
    TSchemes s;
    struct Case {
        const char* name;
        const char* header;
        const char* states;
        int smallest; // deleted by this many schemes: 1 -> 3, 2 -> 2, 3 -> 1, 4 -> 0
        bool deleted;
    };
    const Case cases[] = {
        {"E|1-2, two of three delete: kept", "E|1-2", "111", 2, false},
        {"E|1-2, one deletes: kept", "E|1-2", "111", 3, false},
        {"E|1-2, all three: deleted", "E|1-2", "111", 1, true},
        {"E|1-2, none: below the window", "E|1-2", "111", 4, true},
        {"scheme outside the group deletes regardless", "E|0-3", "110", 3, true},
        {"outside the group, not deleting", "E|0-3", "110", 4, false},
        {"no header: any deleting scheme deletes", "", "111", 3, true},
        {"no header, none deletes", "", "111", 4, false},
    };
    for (const Case& c : cases) {
        TBatchFltFactory batch;
        ASSERT_TRUE(batch.LoadFromFile(s.List(c.header, c.states))) << c.name;
        ASSERT_TRUE(batch.Prepare()) << c.name << ": " << batch.FErrMsg;
        EXPECT_EQ(Deletes(batch, c.smallest), c.deleted) << c.name;
    }
}

TEST(BatchFltFactory, ListLines) {
    TTempDir dir;
    const std::string file = dir.File("l.qrb");
    // The header letter may be lower case, trailing blanks are trimmed, empty lines are skipped
    // and a bare path is a complete entry. After @1, state 1 puts a scheme into the tolerance
    // group and state 2 does not.
    WriteAll(file, TextCodec::ToDisk("e|0-2\r\n"
                                     "&1 0 /p/甲.flt\r\n"
                                     "@1 1 --- --- /p/a---b.flt\r\n"
                                     "@1 2 --- --- /p/c.flt  \r\n"
                                     "\r\n"
                                     "/p/plain.flt\r\n"));
    TBatchFltFactory batch;
    ASSERT_TRUE(batch.LoadFromFile(file));
    EXPECT_TRUE(batch.FCanErr);
    EXPECT_EQ(batch.FCanErrMin, 0);
    EXPECT_EQ(batch.FCanErrMax, 2);
    struct Want {
        const char* file;
        bool tolerant;
    };
    const Want want[] = {
        {"/p/甲.flt", false}, {"/p/a---b.flt", true}, {"/p/c.flt", false}, {"/p/plain.flt", false}};
    ASSERT_EQ(batch.Schemes().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(batch.Schemes()[i].FileName, want[i].file) << i;
        EXPECT_EQ(batch.Schemes()[i].InTolerance, want[i].tolerant) << i;
    }
    EXPECT_FALSE(batch.LoadFromFile(dir.File("missing.qrb")));
}

TEST(BatchFltFactory, MissingSchemeFailsPrepare) {
    TSchemes s;
    const std::string file = s.dir.File("l.qrb");
    const std::string gone = s.dir.File("gone.flt");
    WriteAll(file, TextCodec::ToDisk("&1 1 " + s.scheme[1] + "\r\n&1 1 " + gone + "\r\n"));
    TBatchFltFactory batch;
    // Loading succeeds although one scheme file is absent; that comes out in Prepare, whose
    // message names the file.
    ASSERT_TRUE(batch.LoadFromFile(file));
    EXPECT_FALSE(batch.Prepare());
    EXPECT_EQ(batch.FErrMsg, std::string("过滤条件设置错误，批量过滤操作被取消！\r\n") + gone);
    EXPECT_EQ(batch.SetCount(), 2) << "the sets built so far stay, the failed one included";
}

TEST(BatchFltFactory, RecentSchemeList) {
    TTempDir dir;
    const std::string list = dir.File("LastBat.tmp");
    TBatchFltFactory::AddToLastBat(list, "/p/甲.flt");
    EXPECT_EQ(TextCodec::FromDisk(ReadAll(list)), "/p/甲.flt\r\n");
    TBatchFltFactory::AddToLastBat(list, "/p/乙.flt");
    // The first entry is a bare path and the next one carries a prefix, yet both read back as
    // plain file names.
    EXPECT_EQ(TextCodec::FromDisk(ReadAll(list)), "/p/甲.flt\r\n&1 0 /p/乙.flt\r\n");
    TBatchFltFactory batch;
    ASSERT_TRUE(batch.LoadFromFile(list));
    ASSERT_EQ(batch.Schemes().size(), 2u);
    EXPECT_EQ(batch.Schemes()[0].FileName, "/p/甲.flt");
    EXPECT_EQ(batch.Schemes()[1].FileName, "/p/乙.flt");
}

} // namespace
} // namespace numsieve
