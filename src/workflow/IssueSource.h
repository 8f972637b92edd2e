#pragma once
// What the main window's issue box needs of the draw history: the issue list, the issue drawn
// on or after a day, an issue's draw time, and the rebuild of the statistics. Until the draw
// database is installed here, the list is empty.
#include <functional>
#include <string>
#include <vector>

namespace numsieve {

struct TIssueSource {
    // Issues newest first; with all off only those drawn today or later.
    std::function<std::vector<std::string>(bool all)> GetLotIssues;
    // The first issue drawn on "yyyy-MM-dd" or later.
    std::function<std::string(const std::string& date)> GetLotIssueByDate;
    // The draw time of an issue as "yyyy-MM-dd" (empty when unknown).
    std::function<std::string(const std::string& issue)> GetLotIssueEndTime;
    // Rebuilds the miss and media hit statistics.
    std::function<void()> ReStatAll;
};

TIssueSource& IssueSource();
// Back to the draw history's answers.
void ResetIssueSource();

} // namespace numsieve
