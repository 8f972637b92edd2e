/*
 * Reads and writes files at explicit offsets through one descriptor, and replaces a target by
 * filling a neighbour file and renaming it. TBlockFile owns the descriptor, with -1 for none, and
 * turns system errors into EFileError with the file's name. TReplaceFile builds on it: its
 * constructor makes the temporary file, Append and Flush send bytes to it, and Commit must come
 * last, since destruction without it deletes that file.
 */
#include "core/BlockFile.h"

#include "core/Errors.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {

TBlockFile::~TBlockFile() { Close(); }

// The descriptor has one owner: the old one is closed first and the source is set to -1, so that
// its destructor closes nothing.
TBlockFile& TBlockFile::operator=(TBlockFile&& o) noexcept {
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        name_ = std::move(o.name_);
        o.fd_ = -1;
    }
    return *this;
}

// Takes the reason from errno, so a caller must set or keep errno up to this call.
void TBlockFile::Fail(const char* what) const {
    throw EFileError(std::string(what) + " " + name_ + ": " + std::strerror(errno));
}

bool TBlockFile::OpenExisting(const std::string& name, bool write) {
    Close();
    name_ = name;
    fd_ = ::open(name.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return false;
        Fail("cannot open");
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
        Close();
        // Set after Close, because closing may change errno and Fail reads it.
        errno = EISDIR;
        Fail("not a regular file:");
    }
    return true;
}

void TBlockFile::Create(const std::string& name) {
    Close();
    name_ = name;
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail("cannot create");
}

void TBlockFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::uint64_t TBlockFile::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("cannot read the size of");
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t TBlockFile::ReadSome(std::uint64_t offset, void* data, std::size_t size) const {
    auto* p = static_cast<char*>(data);
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on until size bytes or the end of
    // the file; a call interrupted by a signal (EINTR) is repeated.
    while (done < size) {
        ssize_t r = ::pread(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read");
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void TBlockFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
    if (ReadSome(offset, data, size) != size) {
        // A short read is no system error and leaves errno stale, so a value is set for the
        // message.
        errno = EIO;
        Fail("unexpected end of");
    }
}

void TBlockFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t r = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write");
        }
        done += static_cast<std::size_t>(r);
    }
}

void TBlockFile::Truncate(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("cannot truncate");
}

TReplaceFile::TReplaceFile(const std::string& target) : target_(target) {
    static std::atomic<unsigned> counter{0};
    fs::path t(target);
    std::string hidden = ".";
    hidden += t.filename().string();
    std::string base = (t.parent_path() / hidden).string();
    for (int attempt = 0;; ++attempt) {
        std::string name = base + ".~" + std::to_string(::getpid()) + "_" +
                           std::to_string(counter.fetch_add(1)) + ".tmp";
        // O_EXCL makes the open fail when the name is taken, so an existing file is not
        // overwritten; the next counter value then gives a new name.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            file_.OpenExisting(name, true);
            break;
        }
        if (errno != EEXIST || attempt > 100)
            throw EFileError("cannot create a file next to " + target + ": " +
                             std::strerror(errno));
    }
    buf_.reserve(kIoBlock);
}

TReplaceFile::~TReplaceFile() {
    if (!done_) {
        std::string name = file_.Name();
        file_.Close();
        ::unlink(name.c_str());
    }
}

void TReplaceFile::Append(const void* data, std::size_t size) {
    // Buffered bytes must reach the file before a large piece goes straight to it, or the order
    // would break. With 3 MiB held and 2 MiB arriving, the 3 MiB are written, pos_ grows by 3 MiB
    // and the 2 MiB wait in the buffer.
    if (buf_.size() + size > kIoBlock) Flush();
    if (size >= kIoBlock) {
        file_.WriteAt(pos_, data, size);
        pos_ += size;
        return;
    }
    buf_.append(static_cast<const char*>(data), size);
}

void TReplaceFile::Flush() {
    if (buf_.empty()) return;
    file_.WriteAt(pos_, buf_.data(), buf_.size());
    pos_ += buf_.size();
    buf_.clear();
}

void TReplaceFile::Commit() {
    Flush();
    std::string name = file_.Name();
    file_.Close();
    if (::rename(name.c_str(), target_.c_str()) != 0)
        throw EFileError("cannot replace " + target_ + ": " + std::strerror(errno));
    // Set only after the rename, so that a failed Commit still lets the destructor remove the
    // temporary file.
    done_ = true;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(name, ec);
}

std::string LowerExt(const std::string& name) {
    std::string e = fs::path(name).extension().string();
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return e;
}

} // namespace numsieve
