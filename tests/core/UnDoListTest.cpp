#include "core/UnDoList.h"
#include "core/AppState.h"
#include "core/BlockFile.h"
#include "core/ChipStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace numsieve {
namespace {

// State k of the result: k records (bet k is 0k 10 20 30 35 + 01 02 in text order).
void SetState(TChipStream& s, int k) {
    std::vector<std::string> lines;
    for (int i = 1; i <= k; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d 11 20 30 35 + 01 02", i);
        lines.emplace_back(text);
    }
    s.SetAllChipStr(lines, -1);
}

int State(const TChipStream& s) {
    return s.LineCount();
}

struct UnDo : ::testing::Test {
    test::TTempDir dir;
    TChipStream store{dir.File("cur.tmp")};
    TUnDoList undo;
    UnDo() { undo.SetStream(&store); }
    // Records the state, then changes the result to the next state.
    void Change(int next) {
        ASSERT_TRUE(undo.DoRecord());
        SetState(store, next);
    }
};

TEST_F(UnDo, BackAndNextWalkTheRecordedStates) {
    SetState(store, 0);
    Change(1);
    Change(2);
    Change(3);
    EXPECT_TRUE(undo.Back());
    EXPECT_EQ(State(store), 2);
    EXPECT_TRUE(undo.Back());
    EXPECT_EQ(State(store), 1);
    EXPECT_TRUE(undo.Next());
    EXPECT_EQ(State(store), 2);
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(State(store), 3);
    EXPECT_FALSE(undo.Next()); // nothing to redo: nothing happens
    EXPECT_EQ(State(store), 3);

    // A new record after undoing drops the redo states.
    EXPECT_TRUE(undo.Back());
    Change(7);
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(State(store), 7);
    EXPECT_EQ(undo.FileNames().size(), 5u);
}

TEST_F(UnDo, WrappedRingOffersOnlyTheStatesItHolds) {
    SetState(store, 0);
    for (int k = 1; k <= 10; ++k) Change(k);
    EXPECT_TRUE(undo.Back());
    EXPECT_EQ(State(store), 9);
    EXPECT_TRUE(undo.Back());
    EXPECT_TRUE(undo.Back());
    EXPECT_FALSE(undo.Back()); // the fourth
    EXPECT_EQ(State(store), 6);
    // The slot of state 5 now holds state 10: no further undo, and no jump to the newest.
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(State(store), 6);
    for (int k = 7; k <= 9; ++k) {
        EXPECT_TRUE(undo.Next());
        EXPECT_EQ(State(store), k);
    }
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(State(store), 10);
}

TEST_F(UnDo, DepthChangesStartAFreshHistory) {
    SetState(store, 0);
    Change(1);
    Change(2);
    undo.SetMaxRecord(3);
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(State(store), 2);
    Change(3);
    Change(4);
    Change(5);
    EXPECT_TRUE(undo.Back());
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(State(store), 3);
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(State(store), 3);

    undo.SetMaxRecord(0); // taken as 1: one slot can hold no older state
    EXPECT_EQ(undo.MaxRecord(), 1);
    Change(8);
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(State(store), 8);
    undo.SetMaxRecord(1); // unchanged depth: the history stays
    EXPECT_EQ(undo.Current(), 1);
}

TEST_F(UnDo, DisabledListTouchesNoFile) {
    undo.Enabled = false;
    SetState(store, 2);
    EXPECT_FALSE(undo.DoRecord());
    EXPECT_FALSE(undo.Back());
    EXPECT_FALSE(undo.Next());
    for (const auto& f : undo.FileNames()) EXPECT_FALSE(FileExists(f)) << f;
    EXPECT_EQ(State(store), 2);
}

TEST(UnDoList, WorksOnTheCurrentResultOfTheProgram) {
    test::TTempDir dir;
    TChipStream store(dir.File("cur.tmp"));
    TUnDoList undo;
    EXPECT_FALSE(undo.DoRecord()); // no current result yet
    App().CurChipStream = &store;
    SetState(store, 1);
    EXPECT_TRUE(undo.DoRecord());
    SetState(store, 4);
    EXPECT_FALSE(undo.Back());
    EXPECT_EQ(store.LineCount(), 1);
    App().CurChipStream = nullptr;
}

} // namespace
} // namespace numsieve
