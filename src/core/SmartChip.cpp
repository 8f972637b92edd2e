/*
 * Chooses back numbers 1-12 and front numbers 1-35 from earlier draws. For the back numbers, a
 * newest-first list of recent ones is turned into trends, each trend adds marks to a shared score
 * array, and the numbers with few enough marks are written out as text. For the front numbers, the
 * text of the previous draw becomes a bit mask, then a number list, which is counted against a
 * spiral grid. Marks are only ever added, so the score array must be zeroed before the first one,
 * as KillByRecent does.
 */
#include "core/SmartChip.h"

#include "core/AChipFunc.h"
#include "core/LotIssue.h"
#include "core/LotteryInit.h"
#include "core/LtcFuncBase.h"
#include "core/StrUtil.h"

#include <cstdlib>

namespace numsieve {

void TSmartChip::KillSomeCode(TBlueScores& scores, int kind, int p1, int p2) {
    for (int c = 1; c <= 12; ++c) {
        bool kill = false;
        switch (kind) {
        case 1:
            kill = c % 2 == 1;
            break;
        case 2:
            kill = c % 2 == 0;
            break;
        case 3:
            kill = IsPrimeCode(c);
            break;
        case 4:
            kill = !IsPrimeCode(c);
            break;
        case 5:
            kill = c > 8;
            break;
        case 6:
            kill = c < 9;
            break;
        case 7:
            // Marks the numbers exactly p2 away from p1: p1 = 5 and p2 = 3 mark 2 and 8. With p2 =
            // 0 only p1 itself is marked.
            kill = std::abs(c - p1) == p2;
            break;
        case 8:
            // p1 is a remainder here, not a number: for 9 the caller passes 9 % 7 = 2, which marks
            // 2 and 9.
            kill = c % 7 == p1;
            break;
        case 9:
            kill = GetBlueCodeFourAreaID(c) == p1;
            break;
        default:
            break;
        }
        if (kill) ++scores[c - 1];
    }
}

// Runs up to six tests, each adding at most one mark per number, so no score exceeds 6. For {5, 8}
// half is 1 and one odd number is not more than that, so the evens are marked; no number is above
// 8, so 1-8 are marked; the distance 3 marks 2 and 8, the remainder 5 marks 5 and 12, and area 2
// marks 5-8.
void TSmartChip::KillByRecent(std::span<const std::uint8_t> recent, TBlueScores& scores) {
    InitCodeCount(scores);
    if (recent.empty()) return;
    // Integer division: for five entries half is 2, so three odd numbers are a majority. A tie
    // counts as "not more" for odd and big, while a tie in primes marks nothing.
    const int half = static_cast<int>(recent.size() / 2);
    int odd = 0, prime = 0, big = 0;
    for (std::uint8_t b : recent) {
        if (b % 2 == 1) ++odd;
        if (IsPrimeCode(b)) ++prime;
        if (b > 8) ++big;
    }
    const int e0 = recent[0];
    // Walking from the last element down, element 0's neighbour visited before it is element 1.
    const int dist0 = recent.size() >= 2 ? std::abs(e0 - recent[1]) : 0;

    KillSomeCode(scores, odd > half ? 1 : 2, 0, 0);
    if (prime > half)
        KillSomeCode(scores, 3, 0, 0);
    else if (prime < half)
        KillSomeCode(scores, 4, 0, 0);
    KillSomeCode(scores, big > half ? 5 : 6, 0, 0);
    KillSomeCode(scores, 7, e0, dist0);
    KillSomeCode(scores, 8, e0 % 7, 0);
    KillSomeCode(scores, 9, GetBlueCodeFourAreaID(e0), 0);
}

void TSmartChip::CommKillBlueBall(const std::string& issue, int n, TBlueScores& scores) {
    const std::vector<std::uint8_t> recent = TLotIssue::GetLatelyBlueBall(issue, n);
    KillByRecent(recent, scores);
}

std::string TSmartChip::ChipBOfScores(const TBlueScores& scores, int threshold) {
    // At 0 only unmarked numbers pass, and the text is empty if every number has a mark.
    const int t = threshold < 0 ? 0 : threshold;
    std::string out;
    for (int c = 1; c <= 12; ++c)
        if (scores[c - 1] <= t) {
            if (!out.empty()) out += ' ';
            out += ChipCodeStr[c - 1];
        }
    return out;
}

std::string TSmartChip::CommChipB(const std::string& issue, int n, int threshold) {
    TBlueScores scores;
    CommKillBlueBall(issue, n, scores);
    return ChipBOfScores(scores, threshold);
}

std::string TSmartChip::ScrewChipOfDraw(const std::string& drawText, bool includeBack) {
    if (StrUtil::TrimView(drawText).empty()) return {};
    TBinChipF mask;
    TBinChipD numbers;
    TAChipFunc::ChipStr2Bin(drawText, mask);
    TAChipFunc::ChipBin2DS(mask, numbers);
    TArrByteArrChip grid;
    TLtcFuncBase::CreateCodeScrewRange(1, 35, grid);
    TCodeRangeStat stat;
    TLtcFuncBase::CodeRangeStat(numbers, grid, includeBack, stat);
    return TLtcFuncBase::GetScrewHotCode(grid, stat);
}

std::string TSmartChip::ScrewChipR(const std::string& issue, bool includeBack) {
    return ScrewChipOfDraw(TLotIssue::GetKjResultByIssue(issue, 1, true), includeBack);
}

} // namespace numsieve
