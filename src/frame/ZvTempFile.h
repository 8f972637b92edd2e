#pragma once
// The private working folder of this process and the list of temporary files deleted at exit.
#include <mutex>
#include <string>
#include <vector>

namespace numsieve {

class TZvTempFileList {
public:
    static TZvTempFileList& Instance();
    void Add(const std::string& name);
    std::vector<std::string> Files() const;
    // Deletes every listed file (missing or busy ones are skipped) and empties the list.
    void DeleteAll();

private:
    TZvTempFileList() = default;
    ~TZvTempFileList();
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
};

// The private temporary folder of this process (mode 0700, removed at exit), with a trailing
// "/". Created on first use; folders left by processes that died are removed then.
std::string GetWindowsTempDir();

// A fresh temporary file name in the private folder, "~" + GenId + "_" + suffix, registered
// with the temporary-file list. The file itself is not created.
std::string GetTempFile(const std::string& suffix);

// Removes the private folder now (also done at exit).
void RemovePrivateTempDir();

} // namespace numsieve
