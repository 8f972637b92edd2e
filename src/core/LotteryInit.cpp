/*
 * Sets up the process-wide state that the rest of the core reads through App(): connection string,
 * game ranges, file paths and display settings. InitBeforeRun runs the four steps in turn, and
 * they write to the one TAppState object. No database is opened here; only its connection string
 * is prepared.
 */
#include "core/LotteryInit.h"

#include "core/AppState.h"
#include "core/LotteryDM.h"
#include "core/ShareFunc.h"
#include "frame/ZvTempFile.h"

namespace numsieve {

// Front number n is at index n - 1 and back number n at index 39 + n, so back 12 is at 51. The 56
// entries cover the bits of seven bytes.
const std::array<const char*, 56> ChipCodeStr = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28",
    "29", "30", "31", "32", "33", "34", "35", "",   "",   "",   "",   "",   "01", "02",
    "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "",   "",   "",   ""};

// For number 10, (10 - 1) % 8 is 1, which selects mask 2.
const std::array<std::uint8_t, 8> CodeBitMask = {1, 2, 4, 8, 16, 32, 64, 128};

TAppState& App() {
    // A function-local static is built on the first call, so code running during static
    // initialisation can already use it.
    static TAppState state;
    return state;
}

void TLotteryInit::InitBeforeRun() {
    DbConStrInit();
    LotInit();
    SysFileInit();
    SoftInit();
}

void TLotteryInit::DbConStrInit() {
    // The password stays out of the string: the module reads it from the settings on open.
    App().DbConStr = GetAdoConnectionString("zav");
}

void TLotteryInit::LotInit() {
    TLotteryInfo& info = App().CurLotInfo;
    info.Id = 23529;
    info.Name = "超级大乐透";
    info.FrontCount = 5;
    info.FrontMin = 1;
    info.FrontMax = 35;
    info.BackCount = 2;
    info.BackMin = 1;
    info.BackMax = 12;
    info.Reserved = 0;
}

void TLotteryInit::SysFileInit() {
    TAppState& a = App();
    a.HelpFile = TShareFunc::GetAbsolutePath("help/index.html");
    a.CurTZFile = GetTempFile("~CurTZ.tmp");
    a.FltTZFile = GetTempFile("~FltTZ.tmp");
    a.TempTZFile = GetTempFile("~TempTZ.tmp");
    a.TempTZ2File = GetTempFile("~TempTZ2.tmp");
    a.LastProjFile = TShareFunc::GetAbsolutePath("LastProj.tmp");
    a.LastBatFile = TShareFunc::GetAbsolutePath("LastBat.tmp");
    a.LastBBFile = TShareFunc::GetAbsolutePath("LastBB.tmp");
    // The check report is a "~" work file like the others: it lives in the private folder.
    a.FltCheckFile = GetTempFile("~FltCheck.htm");
    a.MTSetFile = TShareFunc::GetAbsolutePath("data/QRMTSet.mtm");
    a.CompSetFile = TShareFunc::GetAbsolutePath("data/QRCompSet.mtm");
    // The settings object must exist before the reads below, which go through it. From here on
    // DrawDbPassword uses it too.
    a.SysIniFile = std::make_unique<TExtIniFile>(TShareFunc::GetAbsolutePath("numsieve.ini"));
    a.DefaultChipDir =
        a.SysIniFile->ReadString("SYSTEM", "DefaultChipDir", TShareFunc::GetAbsolutePath("user/"));
    a.ShowChipInfo = a.SysIniFile->ReadBool("SYSTEM", "ShowChipInfo", true);
    a.ShowFltInfo = a.SysIniFile->ReadBool("SYSTEM", "ShowFltInfo", true);
}

void TLotteryInit::SoftInit() {
    App().ProjModified = false;
    // Assigning a fresh value drops whatever user data an earlier run of this step left behind.
    App().CurUserInfo = TUserInfo{};
}

} // namespace numsieve
