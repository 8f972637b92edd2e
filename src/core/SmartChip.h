#pragma once
// "Smart" choices of the bet-mode dialogs: back numbers by kill scores from the trends of the
// recent back numbers, and front numbers on the spiral grid from the previous draw.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace numsieve {

// Kill marks of the back numbers 1-12 (entry n-1); a low score is a favoured number.
using TBlueScores = std::array<int, 12>;

class TSmartChip {
public:
    TSmartChip() = delete;

    static void InitCodeCount(TBlueScores& scores) { scores.fill(0); }
    // Adds a mark to every back number the kind (1-9) selects; other kinds mark nothing.
    static void KillSomeCode(TBlueScores& scores, int kind, int p1, int p2);
    // Area 1-3 of a back number: 1-4, 5-8, 9-12.
    static int GetBlueCodeFourAreaID(int code) { return (code - 1) / 4 + 1; }
    // The kill scores from the back numbers of the n draws before the issue.
    static void CommKillBlueBall(const std::string& issue, int n, TBlueScores& scores);
    // The same over a given recent list (newest draw first, first back number first). An empty
    // list has no trend: every score stays 0.
    static void KillByRecent(std::span<const std::uint8_t> recent, TBlueScores& scores);
    // The back numbers scoring at most threshold (a negative threshold counts as 0).
    static std::string CommChipB(const std::string& issue, int n, int threshold);
    static std::string ChipBOfScores(const TBlueScores& scores, int threshold);
    // The front numbers in the spiral-grid rows and columns that the previous draw hits at
    // least twice; empty when there is no previous draw.
    static std::string ScrewChipR(const std::string& issue, bool includeBack);
    static std::string ScrewChipOfDraw(const std::string& drawText, bool includeBack);
};

} // namespace numsieve
