#pragma once
// The private working folder of this process and the list of temporary files deleted at exit.
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace numsieve {

class TZvTempFileList {
public:
    static TZvTempFileList& Instance();
    void Add(const std::string& name);
    // The files this process registered (a forked child does not see its parent's).
    std::vector<std::string> Files() const;
    // Deletes every file this process registered (missing or busy ones are skipped) and
    // empties the list.
    void DeleteAll();

private:
    struct TEntry {
        pid_t owner;
        std::string name;
    };
    TZvTempFileList() = default;
    ~TZvTempFileList();
    mutable std::mutex mutex_;
    std::vector<TEntry> files_;
};

// The private temporary folder of this process (mode 0700, removed at exit), with a trailing
// "/". Created on first use; folders left by processes that died are removed then. A forked
// child gets a folder of its own on its first use.
std::string GetWindowsTempDir();

// A fresh temporary file name in the private folder, "~" + GenId + "_" + suffix, registered
// with the temporary-file list. The file itself is not created.
std::string GetTempFile(const std::string& suffix);

// Creates the named file, failing when it exists already (O_EXCL), mode 0600; returns the
// open descriptor. Raises EFileError.
int CreateNewFile(const std::string& name);

// Removes the private folder now (also done at exit).
void RemovePrivateTempDir();

} // namespace numsieve
