#pragma once
// A draw database for one test: a fresh encrypted file in a temporary program folder, made the
// module of the running program, optionally filled from a fixture of SQL statements.
#include "core/AppState.h"
#include "core/LotteryDM.h"
#include "core/ProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace numsieve::test {

inline constexpr const char* kTestDbPassword = "test-Pass 1!";

class TDrawDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder::Set(dir.Path().string());
        App().SysIniFile.reset();
        dm.Open("Data Source=" + DbFile() + ";", kTestDbPassword);
        App().dmLottery = &dm;
    }
    void TearDown() override { App().dmLottery = nullptr; }

    std::string DbFile() const { return dir.File("data/zav.db"); }
    void LoadFixture(const std::string& name) { Db().Exec(ReadAll(Fixture(name))); }
    TSqliteDb& Db() { return dm.conShare.Db(); }
    std::int64_t Count(const std::string& sql) {
        TSqliteStmt q = Db().Prepare(sql);
        return q.Step() ? q.Int64(0) : -1;
    }

    TTempDir dir;
    TdmLottery dm;
};

} // namespace numsieve::test
