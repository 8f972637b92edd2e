#pragma once
// The process-wide state of the program, in one object reached through App().
#include "core/ChipTypes.h"
#include "core/ExtIniFile.h"
#include "core/LotteryInit.h"

#include <atomic>
#include <memory>
#include <string>

namespace numsieve {

class TChipStream;

struct TUserInfo {
    bool LoggedIn = false;
    int LoginResult = -1;
};

struct TAppState {
    TLotteryInfo CurLotInfo{};
    std::string CurIssue;
    std::string CurChipFs;
    bool ProjModified = false;
    bool ShowChipInfo = true;
    bool ShowFltInfo = true;
    std::string DefaultChipDir;
    // Stays relative; resolve it with TShareFunc::GetAbsolutePath where a path is needed.
    std::string UserFileDir = "user/";
    std::string CurTZFile = "~CurTZ.tmp";
    std::string FltTZFile = "~FltTZ.tmp";
    std::string TempTZFile = "~TempTZ.tmp";
    std::string TempTZ2File = "~TempTZ2.tmp";
    std::string LastProjFile = "LastProj.tmp";
    std::string LastBatFile = "LastBat.tmp";
    std::string LastBBFile = "LastBB.tmp";
    std::string FltCheckFile = "~FltCheck.htm";
    std::string MTSetFile = "data/QRMTSet.mtm";
    std::string CompSetFile = "data/QRCompSet.mtm";
    std::string HelpFile = "help/index.html";
    std::string DbConStr;
    // The program settings (numsieve.ini in the program folder); made by SysFileInit.
    std::unique_ptr<TExtIniFile> SysIniFile;
    // The data folder, "$XDG_DATA_HOME/zv/<program>/"; set by InitAppPath.
    std::string AppDataPath;
    // The cancel flag of the progress dialog, polled by every long pass.
    std::atomic<bool> ProgressCanceled{false};
    std::string CurUrlRoot;
    TUserInfo CurUserInfo{};
    // The current result store; created, owned and freed by the main window.
    TChipStream* CurChipStream = nullptr;
};

// The one application state of this process (each plug-in library has its own).
TAppState& App();

} // namespace numsieve
