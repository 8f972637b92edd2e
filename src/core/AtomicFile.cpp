/*
 * Replaces a file by filling a temporary one in the same folder and renaming it over the target,
 * so the old content stays in place until the new content is complete. Write takes the bytes from
 * memory and throws EFileError on failure; ReplaceVia lets a callback produce the file and reports
 * failure as false.
 */
#include "core/AtomicFile.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve::AtomicFile {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& file, int err) {
    throw EFileError("cannot " + what + " \"" + file + "\": " + std::strerror(err));
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // One call may write fewer bytes than asked, so the loop advances by n until nothing is
        // left.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void Write(const std::string& file, std::string_view bytes) {
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(target, ec)) {
        // Renaming over a link would replace the link itself, so the file it points to becomes the
        // target.
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmpName(1, '.');
    tmpName += target.filename().string();
    tmpName += ".XXXXXX";
    std::string tmp = (dir / tmpName).string();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) Fail("write", file, errno);

    // The new file takes the old one's permissions; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read by umask only while setting it, hence the second call to restore
        // it. A mask of 022 gives 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int err = 0;
    if (::fchmod(fd, mode) != 0 && errno != EPERM) err = errno;
    if (!err && !WriteAllBytes(fd, bytes)) err = errno;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        Fail("write", file, err);
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool ReplaceVia(const std::string& file,
                const std::function<bool(const std::string& temp)>& writer) {
    const std::string temp = file + ".~new";
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    bool ok = false;
    try {
        ok = writer(temp);
    } catch (...) {
        std::filesystem::remove(temp, ec);
        throw;
    }
    if (ok) {
        std::filesystem::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace numsieve::AtomicFile
