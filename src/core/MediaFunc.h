#pragma once
// Scores of the media recommendations in FL_MediaCommend against the draws of their issues:
// MatchNum counts the shared numbers of both zones, BaseHit those of the front zone. A null or
// negative MatchNum marks a row not yet scored.
#include <cstdint>
#include <string>
#include <string_view>

namespace numsieve {

class TMediaFunc {
public:
    TMediaFunc() = delete;

    // Numbers the recommendation shares with the draw (with frontOnly, with the draw's part
    // before its first "+"). Raises EConvertError for a malformed text.
    static int CalcShot(std::string_view commend, std::string_view draw, bool frontOnly);
    // Scores every unscored row of a drawn issue; rows that cannot be scored stay unscored.
    static void UpdateNullMTStat();
    // Forgets every score, then scores all rows again.
    static void UpdateAllMTStat();
    // The distinct media names in ascending order, each followed by CR LF.
    static std::string GetAllMTName();
    // The average MatchNum (or BaseHit) of the issue's scored rows, times 10000, rounded half
    // to even; 0 when there is none.
    static std::int64_t GetShotAvg(const std::string& issue, bool matchNum);
};

} // namespace numsieve
