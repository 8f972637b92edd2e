/*
 * Owns the working objects of one session and runs the bet, project and undo operations on them.
 * Create must come before these operations: it builds the store, the undo list and the filter set,
 * and publishes the store and the database through App(). Bet and the project methods share one
 * generator: the layout is copied into it before it runs or saves, and copied out of it after a
 * load. Close saves through that generator first and then frees everything.
 */
#include "workflow/MainSession.h"

#include "core/AChipFunc.h"
#include "core/AtomicFile.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/LotteryDM.h"
#include "core/UiServices.h"
#include "core/UnDoList.h"
#include "filter/FilterFactory.h"
#include "frame/ZvTempFile.h"
#include "workflow/ChipPort.h"

#include <filesystem>
#include <system_error>

namespace numsieve {

namespace fs = std::filesystem;

TSessionSettings TSessionSettings::Read() {
    TSessionSettings s;
    TExtIniFile* ini = App().SysIniFile.get();
    // Without an open settings file the defaults of the struct apply, and ChipProjPath stays
    // empty.
    if (!ini) return s;
    s.ReDo = ini->ReadBool("SYSTEM", "chkReDo", true);
    s.RedoTimes = ini->ReadInteger("SYSTEM", "edtRedoTimes", 5);
    s.AutoLoadProj = ini->ReadBool("SYSTEM", "AutoLoadProj", true);
    s.ChipProjPath = ini->ReadString("SYSTEM", "ChipProjPath", App().DefaultChipDir);
    return s;
}

TMainSession::TMainSession(IUiServices& ui, std::unique_ptr<IChip> chip)
    : ui_(ui), chip_(std::move(chip)) {}

// The shared pointers are cleared only while they still point to this session's objects, so
// objects registered by someone else are left alone.
TMainSession::~TMainSession() {
    if (App().CurChipStream == stream_.get()) App().CurChipStream = nullptr;
    if (dm_ && App().dmLottery == dm_.get()) App().dmLottery = nullptr;
}

void TMainSession::Create(const TSessionSettings& settings) {
    settings_ = settings;
    dm_ = std::make_unique<TdmLottery>();
    try {
        dm_->Open(App().DbConStr);
        // Published only after Open succeeded. On failure the pointer is not set here and the
        // object is dropped, so code that tests dmLottery for null can tell that there is no
        // database.
        App().dmLottery = dm_.get();
    } catch (const EEngineError& e) {
        ui_.ShowWarn(e.what());
        dm_.reset();
    }
    filters_ = std::make_unique<TFilterFactory>();
    undo_ = std::make_unique<TUnDoList>();
    undo_->Enabled = settings.ReDo;
    undo_->SetMaxRecord(settings.RedoTimes);
    // Every start shows an empty result, whatever an earlier run left behind.
    std::error_code ec;
    // Has to run before the store is built on the same path. With ec the call reports trouble
    // without throwing, and a file that is not there is no error.
    fs::remove(App().CurTZFile, ec);
    stream_ = std::make_unique<TChipStream>(App().CurTZFile);
    stream_->SetUi(&ui_);
    undo_->SetStream(stream_.get());
    App().CurChipStream = stream_.get();
    undoEnabled_ = redoEnabled_ = false;
}

// False covers three cases: the setting is off, there is no such file, or the load failed. No
// warning is shown for any of them.
bool TMainSession::LoadLastProject(TBetLayout& layout) {
    if (!settings_.AutoLoadProj) return false;
    const std::string& file = App().LastProjFile;
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return false;
    return LoadChipProjFile(file, layout);
}

// The save has to come first because it writes through chip_. The undo list goes before the stream
// it was given. Afterwards the session can neither bet nor handle projects, since the generator
// comes from the constructor and Create does not make a new one.
void TMainSession::Close(const TBetLayout& layout) {
    if (settings_.AutoLoadProj && !App().LastProjFile.empty())
        SaveChipProjFile(App().LastProjFile, layout);
    chip_.reset();
    filters_.reset();
    undo_.reset();
    if (App().CurChipStream == stream_.get()) App().CurChipStream = nullptr;
    stream_.reset();
    if (dm_ && App().dmLottery == dm_.get()) App().dmLottery = nullptr;
    dm_.reset();
}

void TMainSession::RemoveWorkFiles() {
    std::error_code ec;
    const fs::path dir = GetWindowsTempDir();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Looks at regular files directly in the folder; subfolders are not entered. Deleting uses
        // its own error code, so a file that cannot be removed does not end the loop.
        if (!name.empty() && name[0] == '~' && it->is_regular_file(ec)) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

void TMainSession::ResultChanged() {
    if (OnResultChanged) OnResultChanged();
}

TBetOutcome TMainSession::Bet(const TBetLayout& layout) {
    TBetOutcome out;
    // This combination is refused before the generator or the undo list is touched, so Ran stays
    // false and the result is unchanged.
    if (layout.PageCode == 1 && layout.ModePage == kPageShrink) {
        ui_.ShowWarn(kMsgBitWithShrink);
        return out;
    }
    // Copies the layout into the generator as well as checking it, so Execute below works on these
    // values. The generator's own message is preferred, with a general one when it is empty.
    if (!TBetLayoutRules::GetChipSet(layout, *chip_)) {
        const std::string msg = chip_->GetChipMsg();
        ui_.ShowWarn(msg.empty() ? kMsgChipSetWrong : msg);
        return out;
    }
    // The snapshot must precede Execute, which replaces the result. The flag is only ever raised
    // here: when no snapshot is taken, earlier ones may still be there to go back to.
    if (undo_->DoRecord()) undoEnabled_ = true;
    out.Ran = true;
    out.Count = chip_->Execute();
    // A count of 0 still refreshes the view, because the result was rewritten as empty; a negative
    // count does not.
    if (out.Count >= 0) ResultChanged();
    const std::string info = TAChipFunc::GetChipInfo(App().CurChipFs);
    // With nothing produced, the generator's message appears whatever ShowChipInfo says; the
    // summary of a successful run depends on that setting.
    if (out.Count <= 0) {
        ui_.ShowMsg(chip_->GetChipMsg());
    } else if (App().ShowChipInfo) {
        ui_.ShowMsg("投注原式：" + info + "\r\n" + "处理后为：" + std::to_string(out.Count) +
                    " 注\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。");
    }
    return out;
}

// Tells the caller whether the present project may be replaced. An unmodified project passes
// without a question, and any answer other than Yes or No stops the action.
bool TMainSession::Check4NewProj(const TBetLayout& layout) {
    if (!App().ProjModified) return true;
    switch (ui_.ShowQuestion(kMsgSaveProjQuestion, TMsgButtons::YesNoCancel)) {
    case TMsgResult::Yes:
        // Going on is safe only when the project really reached its file.
        return SaveProject(layout);
    case TMsgResult::No:
        return true;
    default:
        return false;
    }
}

bool TMainSession::NewProject(TBetLayout& layout) {
    if (!Check4NewProj(layout)) return false;
    const std::string issue = layout.Issue;
    layout.FsChip.clear();
    layout.Issue = issue;
    App().ProjModified = false;
    return true;
}

bool TMainSession::LoadProject(TBetLayout& layout) {
    if (!Check4NewProj(layout)) return false;
    const std::string file = ui_.ChooseOpenFile("调出投注方案", kProjFilter);
    if (file.empty()) return false;
    if (!LoadChipProjFile(file, layout)) {
        ui_.ShowWarn(kMsgProjLoadFailed);
        return false;
    }
    App().ProjModified = false;
    return true;
}

bool TMainSession::SaveProject(const TBetLayout& layout) {
    std::string folder = settings_.ChipProjPath;
    // Adds the separator only when it is needed: "/bets" becomes "/bets/". An empty folder stays
    // empty, so the proposal is then a bare file name.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string proposed = folder + App().CurIssue + App().CurLotInfo.Name + "投注方案.qrp";
    std::string file = ui_.ChooseSaveFile("保存投注方案", kProjFilter, proposed);
    if (file.empty()) return false;
    // A name typed without an extension gets one: "a" becomes "a.qrp", while "a.txt" is kept.
    if (fs::path(file).extension().empty()) file += ".qrp";
    const std::string dir = fs::path(file).parent_path().string();
    if (!dir.empty() && App().SysIniFile) {
        // Set in memory before the write, so the next chooser of this session opens in that folder
        // even when the settings file cannot be written.
        settings_.ChipProjPath = dir + "/";
        try {
            App().SysIniFile->WriteString("SYSTEM", "ChipProjPath", settings_.ChipProjPath);
        } catch (const EFileError&) {
            // The folder is only a convenience for the next chooser.
        }
    }
    if (!SaveChipProjFile(file, layout)) {
        ui_.ShowWarn(kMsgProjSaveFailed);
        return false;
    }
    ui_.ShowMsg(kMsgProjSaved);
    // Cleared only after the file was written; Check4NewProj relies on the true that follows.
    App().ProjModified = false;
    return true;
}

bool TMainSession::LoadChipProjFile(const std::string& file, TBetLayout& layout) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    try {
        // The generator reads the file before layout is touched, so a file it rejects leaves the
        // layout as it was.
        chip_->LoadFromFile(file);
    } catch (const EEngineError&) {
        return false;
    }
    TBetLayoutRules::SetChipSet(chip_->Fields(), layout);
    bool ok = true;
    if (LoadFilterSet) ok = LoadFilterSet(file);
    App().ProjModified = false;
    return ok;
}

bool TMainSession::SaveChipProjFile(const std::string& file, const TBetLayout& layout) {
    try {
        // The generator writes the temporary file first, then the filter hook gets the same file,
        // so both parts end up in one project. Without a hook the filter part counts as saved.
        return AtomicFile::ReplaceVia(file, [&](const std::string& temp) {
            // Validation does not matter here: an unfinished layout is saved as it stands.
            TBetLayoutRules::GetChipSet(layout, *chip_);
            chip_->SaveToFile(temp);
            return !SaveFilterSet || SaveFilterSet(temp);
        });
    } catch (const EEngineError&) {
        return false;
    }
}

bool TMainSession::RecordUndo() {
    if (!undo_->DoRecord()) return false;
    undoEnabled_ = true;
    return true;
}

// The undo list's answer becomes the new state of this direction, and the opposite direction is
// switched on. Redo mirrors this.
bool TMainSession::Undo() {
    undoEnabled_ = undo_->Back();
    ResultChanged();
    redoEnabled_ = true;
    return undoEnabled_;
}

bool TMainSession::Redo() {
    redoEnabled_ = undo_->Next();
    ResultChanged();
    undoEnabled_ = true;
    return redoEnabled_;
}

} // namespace numsieve
