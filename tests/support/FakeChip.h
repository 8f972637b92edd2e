#pragma once
// A bet generator for tests of the main window's workflow: every mode expands the layout into
// all five-number combinations of its front numbers, each with the layout's back numbers.
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "workflow/ChipPort.h"

namespace numsieve::test {

class TFakeChip : public TChipProject {
public:
    int executed = 0;
    std::int64_t Execute() override {
        ++executed;
        msg_ = kMsgChipFailed;
        TBinChipF layout{};
        TAChipFunc::ChipStr2Bin(f_.ChipFs, layout);
        const std::uint64_t w = ChipWord(layout);
        std::vector<int> front;
        for (int i = 0; i < 35; ++i)
            if (w >> i & 1) front.push_back(i);
        const std::uint64_t back = w & kBackBits;
        TArrBinChipF records;
        const int n = static_cast<int>(front.size());
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                for (int c = b + 1; c < n; ++c)
                    for (int d = c + 1; d < n; ++d)
                        for (int e = d + 1; e < n; ++e)
                            records.push_back(ChipFromWord(back | 1ull << front[a] |
                                                           1ull << front[b] | 1ull << front[c] |
                                                           1ull << front[d] | 1ull << front[e]));
        App().CurChipStream->Clear();
        App().CurChipStream->SetAllChipBin(records, static_cast<int>(records.size()));
        return App().CurChipStream->ChipCount();
    }
};

} // namespace numsieve::test
