#pragma once
// The filter pass of the main window: every single bet of the current result goes through
// the set's delete test; kept bets stay in the current result, rejected ones go to the
// rejects file. Both files are replaced only when the pass completes, so a failure or a
// cancel never loses a bet: after a cancel the current result holds all its bets (split into
// single bets) and the rejects of the last completed pass stay.
#include <string>

namespace numsieve {

class TChipStream;
class TFilterFactoryBase;

inline constexpr const char* kMsgFilterPassLabel = "正在进行过滤处理，请稍等 ...";
inline constexpr const char* kMsgFilterCancelled = "过滤操作被取消！";

enum class TFilterPassStatus { Done, Cancelled };

struct TFilterPassOptions {
    // The rejects file (the recovery tools read it).
    std::string RejectsFile;
    // The bet count the window showed before the pass (the text of its count label).
    std::string CountBefore;
    // How often the pass lets the GUI run and looks at the cancel flag, in milliseconds.
    int PumpMs = 40;
};

// Runs the pass with a prepared set. msg receives the summary, or the cancel text. Raises
// EFileError when a file cannot be read or written; the current result and the rejects file
// are then as they were before the pass (apart from the split of multiple bets).
TFilterPassStatus FilterResult(TFilterFactoryBase& set, TChipStream& current,
                               const TFilterPassOptions& options, std::string& msg);

// The summary of a completed pass.
std::string FilterSummary(const std::string& countBefore, long long countAfter);

} // namespace numsieve
