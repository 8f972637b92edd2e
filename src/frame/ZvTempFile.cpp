#include "frame/ZvTempFile.h"

#include "core/Errors.h"
#include "frame/GenId.h"

#include <mutex>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

constexpr const char* kPrefix = "numsieve-";
constexpr long kTmpfsMagic = 0x01021994;

// The base of private folders: $TMPDIR, else /tmp unless it is a RAM folder too small for a
// full-space session, in which case /var/tmp.
fs::path TempBase() {
    const char* env = std::getenv("TMPDIR");
    if (env && *env && fs::path(env).is_absolute()) return env;
    struct statfs st {};
    if (statfs("/tmp", &st) == 0 && static_cast<long>(st.f_type) == kTmpfsMagic) {
        unsigned long long avail = static_cast<unsigned long long>(st.f_bavail) * st.f_bsize;
        if (avail < 4ull * 1024 * 1024 * 1024 && ::access("/var/tmp", W_OK) == 0) return "/var/tmp";
    }
    return "/tmp";
}

// Folders of processes that died: their lock file is no longer held by anyone.
void RemoveStaleFolders(const fs::path& base) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename().string().rfind(kPrefix, 0) != 0) continue;
        if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
        int fd = ::open((p / "lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue; // a folder being set up, or not ours: leave it
        bool dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (dead) fs::remove_all(p, ec);
        ::close(fd);
    }
}

struct PrivateDir {
    std::mutex mutex;
    std::string path; // with trailing '/'
    int lockFd = -1;
    pid_t owner = 0;

    ~PrivateDir() { Remove(); }

    // The folder of the calling process; a forked child leaves its parent's folder alone and
    // makes its own.
    std::string Get() {
        std::lock_guard<std::mutex> lock(mutex);
        if (owner != ::getpid()) {
            // Closing the inherited descriptor keeps the parent's lock: flock belongs to the
            // open file, which the parent still holds.
            if (lockFd >= 0) ::close(lockFd);
            lockFd = -1;
            path.clear();
            Create();
        }
        return path;
    }

    void Create() {
        fs::path base = TempBase();
        RemoveStaleFolders(base);
        std::string templ =
            (base / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(templ.data()))
            throw EFileError("cannot create the temporary folder under " + base.string());
        lockFd = ::open((templ + "/lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (lockFd >= 0) ::flock(lockFd, LOCK_EX);
        path = templ + "/";
        owner = ::getpid();
    }

    void Remove() {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the process that made the folder removes it.
        if (path.empty() || owner != ::getpid()) return;
        std::error_code ec;
        fs::remove_all(path, ec);
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
        path.clear();
        owner = 0;
    }
};

PrivateDir& Dir() {
    static PrivateDir dir;
    return dir;
}

} // namespace

TZvTempFileList& TZvTempFileList::Instance() {
    // Created after the private folder so that it is destroyed (files deleted) before it.
    Dir();
    static TZvTempFileList list;
    return list;
}

TZvTempFileList::~TZvTempFileList() {
    DeleteAll();
}

void TZvTempFileList::Add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.push_back({::getpid(), name});
}

std::vector<std::string> TZvTempFileList::Files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    const pid_t self = ::getpid();
    for (const auto& e : files_)
        if (e.owner == self) out.push_back(e.name);
    return out;
}

void TZvTempFileList::DeleteAll() {
    std::vector<TEntry> files;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        files.swap(files_);
    }
    // Files inherited from a parent process are the parent's to delete.
    const pid_t self = ::getpid();
    for (const auto& e : files)
        if (e.owner == self) ::unlink(e.name.c_str());
}

std::string GetWindowsTempDir() {
    return Dir().Get();
}

int CreateNewFile(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw EFileError("cannot create \"" + name + "\": " + std::strerror(errno));
    return fd;
}

std::string GetTempFile(const std::string& suffix) {
    std::string name = GetWindowsTempDir() + "~" + GenId() + "_" + suffix;
    TZvTempFileList::Instance().Add(name);
    return name;
}

void RemovePrivateTempDir() {
    TZvTempFileList::Instance().DeleteAll();
    Dir().Remove();
}

} // namespace numsieve
