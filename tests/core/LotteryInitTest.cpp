/*
 * Checks that start-up fills the shared App() state: the game definition, the code tables, the
 * file names and the settings. Tests that need files first point ProgramFolder at a temporary
 * directory and only then call InitBeforeRun, since the expected paths are built from that folder.
 * App() outlives a test, so values set by one remain until something overwrites them.
 */
#include "core/LotteryInit.h"
#include "core/AppState.h"
#include "core/ProgramFolder.h"
#include "frame/ZvTempFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve {
namespace {

TEST(LotteryInit, GameDefinitionInFieldOrder) {
    TLotteryInit::LotInit();
    const TLotteryInfo& i = App().CurLotInfo;
    EXPECT_EQ(i.Id, 23529);
    EXPECT_EQ(i.Name, "超级大乐透");
    EXPECT_EQ((std::array<int, 7>{i.FrontCount, i.FrontMin, i.FrontMax, i.BackCount, i.BackMin,
                                  i.BackMax, i.Reserved}),
              (std::array<int, 7>{5, 1, 35, 2, 1, 12, 0}));
}

TEST(LotteryInit, CodeTables) {
    // Front codes start at index 0 and back codes at index 40, so number n sits at n - 1 or at 40
    // + n - 1; the unused slots of both zones hold empty strings.
    EXPECT_STREQ(ChipCodeStr[0], "01");
    EXPECT_STREQ(ChipCodeStr[34], "35");
    for (int i = 35; i < 40; ++i) EXPECT_STREQ(ChipCodeStr[i], "");
    EXPECT_STREQ(ChipCodeStr[40], "01");
    EXPECT_STREQ(ChipCodeStr[51], "12");
    for (int i = 52; i < 56; ++i) EXPECT_STREQ(ChipCodeStr[i], "");
    // Masks repeat every eight numbers: 9 gives index 0 and mask 1, 35 gives index 2 and mask 4.
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(CodeBitMask[(n - 1) % 8], 1 << ((n - 1) % 8));
}

TEST(LotteryInit, StartUpNamesAndDefaults) {
    test::TTempDir home;
    ProgramFolder::Set(home.Path().string());
    TLotteryInit::InitBeforeRun();
    TAppState& a = App();
    const std::string folder = ProgramFolder::Get();

    EXPECT_TRUE(a.ShowChipInfo);
    EXPECT_TRUE(a.ShowFltInfo);
    EXPECT_EQ(a.DefaultChipDir, folder + "user/");
    EXPECT_FALSE(a.ProjModified);
    EXPECT_EQ(a.CurUserInfo.LoginResult, -1);
    EXPECT_EQ(a.UserFileDir, "user/");

    for (const std::string* f : {&a.LastProjFile, &a.LastBatFile, &a.LastBBFile, &a.FltCheckFile,
                                 &a.MTSetFile, &a.CompSetFile, &a.HelpFile}) {
        EXPECT_TRUE(std::filesystem::path(*f).is_absolute()) << *f;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(f->rfind(folder, 0), 0u) << *f;
    }

    const std::string tempDir = GetWindowsTempDir();
    EXPECT_EQ(a.FltCheckFile, folder + "~FltCheck.htm");
    ASSERT_TRUE(a.SysIniFile);
    EXPECT_EQ(a.SysIniFile->FileName(), folder + "numsieve.ini");
    const std::string first[] = {a.CurTZFile, a.FltTZFile, a.TempTZFile, a.TempTZ2File};
    const char* suffixes[] = {"~CurTZ.tmp", "~FltTZ.tmp", "~TempTZ.tmp", "~TempTZ2.tmp"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i].rfind(tempDir, 0), 0u) << first[i];
        std::string name = std::filesystem::path(first[i]).filename().string();
        // The varying part is 26 characters long, so the suffix starts at index 26; with
        // "~CurTZ.tmp" the whole name has 36.
        EXPECT_EQ(name.size(), 1 + 24 + 1 + std::string(suffixes[i]).size()) << name;
        EXPECT_EQ(name.substr(26), suffixes[i]);
    }
    // A second start names fresh files.
    TLotteryInit::SysFileInit();
    EXPECT_NE(a.CurTZFile, first[0]);
    EXPECT_NE(a.TempTZ2File, first[3]);
}

TEST(LotteryInit, SettingsFileIsRead) {
    test::TTempDir home;
    ProgramFolder::Set(home.Path().string());
    // The file must exist before InitBeforeRun reads it. The blanks around the last 1 check that
    // padded values still count as true.
    test::WriteAll(home.File("numsieve.ini"),
                   "[system]\r\nDefaultChipDir=/data/bets/\r\nShowChipInfo=0\r\n"
                   "ShowFltInfo= 1 \r\n");
    TLotteryInit::InitBeforeRun();
    EXPECT_EQ(App().DefaultChipDir, "/data/bets/");
    EXPECT_FALSE(App().ShowChipInfo);
    EXPECT_TRUE(App().ShowFltInfo);
    // Drops the settings object while its directory still exists, because App() lives on after
    // home is destroyed.
    App().SysIniFile.reset();
}

} // namespace
} // namespace numsieve
