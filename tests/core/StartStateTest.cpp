/*
 * Checks the program state as it stands before start-up, and how relative file names are later
 * turned into full paths. A fresh state object holds bare names, which depend on the program
 * folder being set before they are resolved. The folder is process-wide and the second test leaves
 * it changed.
 */
#include "core/AppState.h"
#include "core/ProgramFolder.h"
#include "core/ShareFunc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

// Before start-up the file names are bare and the switches hold their defaults.
TEST(StartState, BeforeStartUp) {
    const TAppState a;
    struct Case {
        const char* name;
        // A reference into the state object, so that object has to outlive the table.
        const std::string& value;
        const char* expected;
    };
    const Case cases[] = {
        {"CurTZFile", a.CurTZFile, "~CurTZ.tmp"},
        {"FltTZFile", a.FltTZFile, "~FltTZ.tmp"},
        {"TempTZFile", a.TempTZFile, "~TempTZ.tmp"},
        {"TempTZ2File", a.TempTZ2File, "~TempTZ2.tmp"},
        {"LastProjFile", a.LastProjFile, "LastProj.tmp"},
        {"LastBatFile", a.LastBatFile, "LastBat.tmp"},
        {"LastBBFile", a.LastBBFile, "LastBB.tmp"},
        {"FltCheckFile", a.FltCheckFile, "~FltCheck.htm"},
        {"MTSetFile", a.MTSetFile, "data/QRMTSet.mtm"},
        {"CompSetFile", a.CompSetFile, "data/QRCompSet.mtm"},
        {"HelpFile", a.HelpFile, "help/index.html"},
        {"UserFileDir", a.UserFileDir, "user/"},
        {"CurIssue", a.CurIssue, ""},
        {"CurChipFs", a.CurChipFs, ""},
        {"CurUrlRoot", a.CurUrlRoot, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_FALSE(a.ProjModified);
    EXPECT_TRUE(a.ShowChipInfo);
    EXPECT_TRUE(a.ShowFltInfo);
    EXPECT_FALSE(a.CurUserInfo.LoggedIn);
    EXPECT_EQ(a.CurUserInfo.LoginResult, -1);
}

TEST(StartState, AbsolutePathResolvesAgainstTheProgramFolder) {
    test::TTempDir home;
    ProgramFolder::Set(home.Path().string());
    const std::string folder = home.Path().string() + "/";
    // The folder is kept with a closing slash whichever way it was given, so resolving a name is
    // plain joining. That is why an empty name yields the folder itself, while a name that starts
    // with a slash is returned as it is.
    EXPECT_EQ(ProgramFolder::Get(), folder);
    EXPECT_EQ(TShareFunc::GetAbsolutePath("data/zav.db"), folder + "data/zav.db");
    EXPECT_EQ(TShareFunc::GetAbsolutePath(""), folder);
    EXPECT_EQ(TShareFunc::GetAbsolutePath("/etc/hosts"), "/etc/hosts");
    // A folder given with its trailing slash is not doubled.
    ProgramFolder::Set(folder);
    EXPECT_EQ(TShareFunc::GetAbsolutePath("x"), folder + "x");
}

} // namespace
} // namespace numsieve
