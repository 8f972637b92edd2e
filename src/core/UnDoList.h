#pragma once
// Undo and redo of the current result: snapshots of the store in a ring of temporary files.
#include <string>
#include <vector>

namespace numsieve {

class TChipStream;

class TUnDoList {
public:
    TUnDoList();

    bool Enabled = true;

    // The ring depth; a new depth starts an empty history, and a depth below 1 counts as 1.
    void SetMaxRecord(int n);
    int MaxRecord() const { return depth_; }
    void CheckTmp();
    // Snapshot of the current result before a change.
    bool DoRecord();
    // Undo; returns whether a further undo is possible.
    bool Back();
    // Redo; returns whether a further redo is possible.
    bool Next();

    // The store to work on; App().CurChipStream when none is set.
    void SetStream(TChipStream* stream) { stream_ = stream; }
    const std::vector<std::string>& FileNames() const { return files_; }
    int Current() const { return current_; }
    int Top() const { return top_; }

private:
    TChipStream* Stream() const;
    const std::string& Slot(int index) const { return files_[static_cast<std::size_t>(index % depth_)]; }

    std::vector<std::string> files_;
    int depth_ = 5;
    int current_ = 0;
    int top_ = 0;
    TChipStream* stream_ = nullptr;
};

} // namespace numsieve
