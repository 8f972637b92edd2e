/*
 * Runs a bet project and keeps it in an ini section. Execute checks the layout, empties the
 * current result store, calls the mode method named by ChipMode, then applies DoAfterChip and
 * writes the store's header. The derived class supplies the steps through virtual methods, and
 * Message carries the reason for a failure. The load and save methods move the project's input
 * fields to and from the file without running anything.
 */
#include "core/ChipBase.h"

#include "core/AppState.h"
#include "core/ChipHeadAccess.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/StrUtil.h"

#include <climits>

namespace numsieve {
namespace {

// The result store keeps its counts in a header it gives no setters for; the bet run must set
// them as its own (the generator's count, not the records' count).
struct THeadAccess : TChipStreamBase {
    // The member is named through the derived struct to pass the access check, but the pointer has
    // the base's type, so it works on a store of any derived class without a cast.
    static TChipStreamHead& Of(TChipStreamBase& s) { return s.*(&THeadAccess::head_); }
};

} // namespace

TChipBase::TChipBase() { TChipBase::Clear(); }

void TChipBase::Clear() {
    KeepFlags = kKeepFlagsNone;
    Message.clear();
    ChipSetting.clear();
    ChipMode.clear();
}

std::int64_t TChipBase::Execute() {
    // Set in advance, so that an exit with no text of its own, such as an unknown mode, still has
    // a message.
    Message = kMsgChipFailed;
    if (StrUtil::TrimView(ChipFs).empty()) {
        Message = kMsgChipFsError;
        return -1;
    }
    try {
        SplitFs(ChipFs);
    } catch (const EConvertError&) {
        Message = kMsgChipFsError;
        return -1;
    }
    if (!ValidateSpecCodeCount()) {
        Message = kMsgChipBackError;
        return -1;
    }
    TChipStream& store = *App().CurChipStream;
    PrePareChip();
    // Emptied only after the layout checks, so a wrong layout leaves the previous result in place.
    store.Clear();

    std::int64_t count = -1;
    try {
        const std::string& m = ChipMode;
        if (m == "普通胆拖" || m == "分组胆拖") count = DoDanTuo();
        else if (m == "设胆全排") count = DoDanQPL();
        else if (m == "分组叠加" || m == "标准叠加" || m == "尾号叠加") count = DoDieJia();
        else if (m == "标准缩水" || m == "复式缩水") count = DoShrink();
        else if (m == "标准注水" || m == "冷号注水") count = DoImmit();
        else if (m == "全排列") count = DoQuanPL();
        else return -1;
    } catch (const EConvertError&) {
        // A setting that does not parse is the user's input, not a program fault.
        store.Clear();
        Message = kMsgChipSetError;
        return -1;
    }
    // The header's count has 32 bits. The mode methods return 64 bits so that a larger total is
    // caught here and not cut off.
    if (count > INT32_MAX) {
        store.Clear();
        Message = kMsgTooManyChips;
        return -1;
    }

    TChipStreamHead& head = THeadAccess::Of(store);
    // A negative count is stored as 0. The header is filled before DoAfterChip, which reads the
    // bet count from the store.
    head.ChipCount = static_cast<std::int32_t>(std::max<std::int64_t>(count, 0));
    store.StatResultLineCount();
    const std::int64_t result = DoAfterChip();
    // Reads the header after DoAfterChip, which may have changed both counts. 100 lines with 100
    // bets give 0, while 100 lines with 300 bets give 100.
    head.FsLineCount = head.LineCount == head.ChipCount ? 0 : head.LineCount;
    store.UpdateHead();
    return result;
}

void TChipBase::LoadFromFile(const TExtIniFile& ini) {
    Issue = StrUtil::Trim(ini.ReadString(kChipSection, "彩票期号", ""));
    // The second key is tried only when the first is missing or blank.
    if (Issue.empty()) Issue = StrUtil::Trim(ini.ReadString(kChipSection, "足彩期号", ""));
    SelectMethod = ini.ReadInteger(kChipSection, "选号方式", 0);
    ChipFs = ini.ReadString(kChipSection, "投注复式", "");
    ChipMode = ini.ReadString(kChipSection, "投注方式", "");
    ChipSetting = ini.ReadString(kChipSection, "投注设置", "");
    KeepFlags = ini.ReadString(kChipSection, "复式保留", "");
    BitChipFs = ini.ReadString(kChipSection, "场次选择", "");
}

void TChipBase::LoadFromFile(const std::string& file) {
    TExtIniFile ini(file);
    LoadFromFile(ini);
}

void TChipBase::SaveToFile(TExtIniFile& ini) const {
    const bool autoSave = ini.AutoSave();
    ini.SetAutoSave(false); // one save for the whole section
    ini.WriteString(kChipSection, "彩票期号", Issue);
    ini.WriteInteger(kChipSection, "选号方式", SelectMethod);
    ini.WriteString(kChipSection, "投注复式", ChipFs);
    ini.WriteString(kChipSection, "投注方式", ChipMode);
    ini.WriteString(kChipSection, "投注设置", ChipSetting);
    // Empty flags are not written, so a value already in the file stays.
    if (!KeepFlags.empty()) ini.WriteString(kChipSection, "复式保留", KeepFlags);
    ini.WriteString(kChipSection, "场次选择", BitChipFs);
    ini.SetAutoSave(autoSave);
    if (autoSave) ini.UpdateFile();
}

void TChipBase::SaveToFile(const std::string& file) const {
    TExtIniFile ini(file);
    // With auto-save off, the inner call does not write the file itself, and the one write is the
    // UpdateFile below.
    ini.SetAutoSave(false);
    SaveToFile(ini);
    ini.UpdateFile();
}

} // namespace numsieve
