/*
 * Turns a lock name into a file in the lock folder and holds an exclusive flock on it for the
 * object's lifetime.
 */
#include "frame/NamedLock.h"

#include "frame/ZvUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace numsieve {
namespace {

// Lock names become file names: anything but a plain name character is replaced.
std::string SafeName(const std::string& name) {
    // Different names can share a lock: "a/b" and "a b" both become "a_b". An empty name or one
    // starting with a dot gets a leading underscore, so ".." becomes "_..".
    std::string s = name;
    for (char& c : s) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) c = '_';
    }
    if (!s.empty() && s[0] != '.') return s;
    std::string prefixed(1, '_');
    prefixed += s;
    return prefixed;
}

} // namespace

TNamedLock::TNamedLock(const std::string& name) {
    std::string folder = LockFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string file = folder + SafeName(name) + ".lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    // A signal can interrupt the wait, which is then resumed; another error gives up and leaves
    // Held() false.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

TNamedLock::~TNamedLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace numsieve
