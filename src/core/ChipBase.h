#pragma once
// The bet project of the main window: layout, bet mode and setting, issue and position
// selection; kept as the section 投注 of a project file. Execute fills the current result store
// with the bets of the mode.
#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

class TExtIniFile;

inline constexpr const char* kChipSection = "投注";
inline constexpr const char* kMsgChipFailed = "执行投注操作时出错或投注结果为0注！";
inline constexpr const char* kMsgChipFsError = "对不起，投注复式错误！";
inline constexpr const char* kMsgChipBackError = "对不起，[后区]投注复式错误！";
inline constexpr const char* kMsgChipFsIncomplete = "对不起，投注复式不完整，请重新设置！";
inline constexpr const char* kMsgChipSetError = "对不起，投注条件设置错误或不完整！";
inline constexpr const char* kMsgChipCancelled = "投注操作已取消！";
inline constexpr const char* kKeepFlagsNone = "nnnnnnnnnnnnnn";

class TChipBase {
public:
    TChipBase();
    virtual ~TChipBase() = default;
    TChipBase(const TChipBase&) = delete;
    TChipBase& operator=(const TChipBase&) = delete;

    virtual bool PrePareChip() { return true; }
    virtual void SplitFs(const std::string& layout) = 0;
    virtual std::int64_t DoDanTuo() = 0;
    virtual std::int64_t DoShrink() = 0;
    virtual std::int64_t DoQuanPL() = 0;
    virtual std::int64_t DoDanQPL() = 0;
    virtual std::int64_t DoQPConv() { return 0; }
    virtual std::int64_t DoImmit() = 0;
    virtual std::int64_t DoDieJia() = 0;
    virtual std::int64_t DoAfterChip() = 0;
    virtual bool ValidateSpecCodeCount() { return true; }
    // Empties the current result store and fills it with the bets of the mode; the count of
    // bets, or -1 / 0 with the reason in GetChipMsg.
    std::int64_t Execute();
    virtual bool Validate() { return true; }
    virtual void Clear();
    virtual std::int64_t ResultShrink(int level) = 0;
    // K distinct random numbers of 1..N for the setting "N,K", as two-digit codes.
    virtual void RandomChip(const std::string& setting, std::string& text) = 0;

    const std::string& GetChipMsg() const { return Message; }

    // Section 投注 of a project.
    void LoadFromFile(const TExtIniFile& ini);
    void LoadFromFile(const std::string& file);
    void SaveToFile(TExtIniFile& ini) const;
    void SaveToFile(const std::string& file) const;

    // --- fields, in the order of the project
    std::string Message;
    std::string FrontText;
    std::string BackText;
    std::vector<std::string> FrontList;
    std::vector<std::string> BackList;
    std::string Issue;           // 彩票期号
    int SelectMethod = 0;        // 选号方式: 0 none, 1 position selection after the run
    std::string ChipFs;          // 投注复式: the layout bet text
    std::string ChipMode;        // 投注方式
    std::string ChipSetting;     // 投注设置
    std::string KeepFlags;       // 复式保留
    std::string BitChipFs;       // 场次选择: seven comma-separated position texts
};

} // namespace numsieve
