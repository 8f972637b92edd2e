/*
 * Answers questions about draw issues through one shared table of replaceable functions. The table
 * is built on first use with entries that ask the draw history, each behind a guard that turns a
 * closed database or an engine error into an empty answer.
 */
#include "workflow/IssueSource.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LotIssue.h"

namespace numsieve {

namespace {

// Draw-history calls answer nothing while no draw database is open or when it fails.
template <class F> auto Guarded(F f) -> decltype(f()) {
    // The braces build the empty value of whatever f returns: an empty list, an empty string or 0.
    if (!App().dmLottery) return {};
    try {
        return f();
    } catch (const EEngineError&) {
        return {};
    }
}

// Splits at LF, dropping a CR before it and empty lines: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out.push_back(line);
        start = end + 1;
    }
    return out;
}

TIssueSource DrawHistory() {
    TIssueSource s;
    s.GetLotIssues = [](bool all) {
        return Guarded([all] { return Lines(TLotIssue::GetLotIssues(all)); });
    };
    s.GetLotIssueByDate = [](const std::string& date) {
        return Guarded([&date] { return TLotIssue::GetLotIssueByDate(date); });
    };
    s.GetLotIssueEndTime = [](const std::string& issue) {
        return Guarded([&issue] { return TLotIssue::GetLotIssueEndTime(issue).substr(0, 10); });
    };
    s.ReStatAll = [] {
        Guarded([] {
            TLotIssue::ReStatAll();
            // The guard's empty return needs a non-void type, hence this dummy value.
            return 0;
        });
    };
    return s;
}

} // namespace

TIssueSource& IssueSource() {
    static TIssueSource source = DrawHistory();
    return source;
}

void ResetIssueSource() {
    // Assigns into the same object, so references taken earlier stay valid.
    IssueSource() = DrawHistory();
}

} // namespace numsieve
