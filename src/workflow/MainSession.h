#pragma once
// The main window's working objects and its operations on them, without widgets: the current
// result store, the undo list, the filter set and the bet generator, created at start and
// freed at close; the bet action; the bet project (new, load, save, the last project) and the
// question before a modified project is replaced. Prompts go through IUiServices.
#include "workflow/BetLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace numsieve {

class IChip;
class IUiServices;
class TChipStream;
class TdmLottery;
class TFilterFactory;
class TUnDoList;

inline constexpr const char* kProjFilter = "投注方案文件(*.qrp)|*.qrp";
inline constexpr const char* kMsgSaveProjQuestion =
    "当前投注方案被修改，是否需要将当前投注方案保存？\r\n\r\n"
    "[是] 保存当前投注方案，继续操作\r\n"
    "[否] 不保存当前投注方案，继续操作\r\n"
    "[取消] 取消当前操作\r\n";
inline constexpr const char* kMsgProjSaved = "保存投注方案成功！";
inline constexpr const char* kMsgProjSaveFailed = "保存投注方案失败，请检查设置条件是否正确！";
inline constexpr const char* kMsgProjLoadFailed = "投注方案调出失败，请检查文件是否正确！";

// Settings of section SYSTEM that the session reads.
struct TSessionSettings {
    bool ReDo = true;
    int RedoTimes = 5;
    bool AutoLoadProj = true;
    std::string ChipProjPath;
    static TSessionSettings Read();
};

struct TBetOutcome {
    // The generator ran (no warning stopped it).
    bool Ran = false;
    std::int64_t Count = 0;
};

class TMainSession {
public:
    TMainSession(IUiServices& ui, std::unique_ptr<IChip> chip);
    ~TMainSession();
    TMainSession(const TMainSession&) = delete;
    TMainSession& operator=(const TMainSession&) = delete;

    // Start: the draw database opened (dmLottery; a failure is shown and the program goes on
    // without it), undo list enabled and sized by the settings, the stale current-result file
    // removed and an empty result store created on it (CurChipStream).
    void Create(const TSessionSettings& settings);
    // When AutoLoadProj is on and the last-project file exists: loads it into layout.
    // True when a project was loaded.
    bool LoadLastProject(TBetLayout& layout);
    // Close: saves the last project when AutoLoadProj is on, then frees the working objects.
    void Close(const TBetLayout& layout);
    // Deletes the "~" work files of the private folder.
    static void RemoveWorkFiles();

    // The bet action (F5). OnResultChanged runs when the result was rewritten.
    TBetOutcome Bet(const TBetLayout& layout);

    bool Check4NewProj(const TBetLayout& layout);
    // The project actions: true when done. New clears the layout record (the window clears
    // its frames and filters from it); the result store is kept.
    bool NewProject(TBetLayout& layout);
    bool LoadProject(TBetLayout& layout);
    bool SaveProject(const TBetLayout& layout);
    bool LoadChipProjFile(const std::string& file, TBetLayout& layout);
    // Writes a temporary file beside file and renames it over the old one.
    bool SaveChipProjFile(const std::string& file, const TBetLayout& layout);

    bool Undo();
    bool Redo();
    // Takes an undo snapshot of the current result; actUnDo is enabled when one was taken.
    bool RecordUndo();
    bool UndoEnabled() const { return undoEnabled_; }
    bool RedoEnabled() const { return redoEnabled_; }

    TChipStream& Stream() { return *stream_; }
    TUnDoList& UndoList() { return *undo_; }
    TFilterFactory& Filters() { return *filters_; }
    IChip& Chip() { return *chip_; }
    IUiServices& Ui() { return ui_; }
    const TSessionSettings& Settings() const { return settings_; }
    bool IsOpen() const { return stream_ != nullptr; }

    // Runs when a command rewrote the current result (the window shows page 1 then).
    std::function<void()> OnResultChanged;
    // Hooks for the filter part of a project (the filter set's sections); none: nothing.
    std::function<bool(const std::string& file)> SaveFilterSet;
    std::function<bool(const std::string& file)> LoadFilterSet;

private:
    void ResultChanged();
    IUiServices& ui_;
    std::unique_ptr<IChip> chip_;
    std::unique_ptr<TChipStream> stream_;
    std::unique_ptr<TUnDoList> undo_;
    std::unique_ptr<TFilterFactory> filters_;
    std::unique_ptr<TdmLottery> dm_;
    TSessionSettings settings_;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
};

} // namespace numsieve
