#include "workflow/IssueSource.h"

namespace numsieve {

TIssueSource& IssueSource() {
    static TIssueSource source;
    return source;
}

} // namespace numsieve
