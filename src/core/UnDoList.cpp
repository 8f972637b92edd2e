#include "core/UnDoList.h"

#include "core/AppState.h"
#include "core/BlockFile.h"
#include "core/ChipStream.h"
#include "frame/ZvTempFile.h"

namespace numsieve {

TUnDoList::TUnDoList() { CheckTmp(); }

TChipStream* TUnDoList::Stream() const { return stream_ ? stream_ : App().CurChipStream; }

void TUnDoList::SetMaxRecord(int n) {
    if (n < 1) n = 1;
    if (n == depth_) return;
    // Slots of the old depth hold other states than the new ring would expect.
    depth_ = n;
    current_ = top_ = 0;
}

void TUnDoList::CheckTmp() {
    for (int i = static_cast<int>(files_.size()); i < depth_; ++i)
        files_.push_back(GetTempFile("undo" + std::to_string(i) + ".tmp"));
}

bool TUnDoList::DoRecord() {
    TChipStream* s = Stream();
    if (!Enabled || !s) return false;
    CheckTmp();
    s->SaveToFile(Slot(current_));
    ++current_;
    top_ = current_;
    return true;
}

bool TUnDoList::Back() {
    TChipStream* s = Stream();
    if (!Enabled || !s) return false;
    // The state one step back must still be in the ring: the slot of top overwrites the
    // state depth steps older.
    if (current_ <= 0 || top_ - (current_ - 1) > depth_ - 1) return false;
    CheckTmp();
    if (current_ == top_) s->SaveToFile(Slot(current_));
    --current_;
    const bool more = current_ > 0 && top_ - current_ < depth_ - 1;
    if (FileExists(Slot(current_))) s->LoadFromFile(Slot(current_));
    return more;
}

bool TUnDoList::Next() {
    TChipStream* s = Stream();
    if (!Enabled || !s) return false;
    if (current_ >= top_) return false;
    ++current_;
    const bool more = current_ < top_;
    if (FileExists(Slot(current_))) s->LoadFromFile(Slot(current_));
    return more;
}

} // namespace numsieve
