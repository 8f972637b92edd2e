#pragma once
// Whole-buffer file I/O on a descriptor, and files replaced in one step: the new content is
// written to a temporary file in the target's folder and renamed over the target.
#include <cstdint>
#include <string>
#include <string_view>

namespace numsieve {

// Block size of streamed reads and writes.
constexpr std::size_t kIoBlock = 4u << 20;

class TBlockFile {
public:
    TBlockFile() = default;
    ~TBlockFile();
    TBlockFile(const TBlockFile&) = delete;
    TBlockFile& operator=(const TBlockFile&) = delete;
    TBlockFile(TBlockFile&& o) noexcept : fd_(o.fd_), name_(std::move(o.name_)) { o.fd_ = -1; }
    TBlockFile& operator=(TBlockFile&& o) noexcept;

    // Opens an existing file; false when it does not exist. Raises EFileError otherwise.
    bool OpenExisting(const std::string& name, bool write);
    // Creates or truncates.
    void Create(const std::string& name);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }

    std::uint64_t Size() const;
    // Reads exactly size bytes at offset (raises EFileError on a short read).
    void ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
    // Reads up to size bytes; returns the count (0 at the end).
    std::size_t ReadSome(std::uint64_t offset, void* data, std::size_t size) const;
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    void Truncate(std::uint64_t size);

private:
    [[noreturn]] void Fail(const char* what) const;
    int fd_ = -1;
    std::string name_;
};

// A new file next to the target; Commit renames it over the target, destruction without
// Commit removes it.
class TReplaceFile {
public:
    explicit TReplaceFile(const std::string& target);
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    TBlockFile& File() { return file_; }
    // Buffered append at the end of what was written so far.
    void Append(const void* data, std::size_t size);
    void Append(std::string_view s) { Append(s.data(), s.size()); }
    void Flush();
    std::uint64_t Written() const { return pos_ + buf_.size(); }
    void Commit();

private:
    std::string target_;
    TBlockFile file_;
    std::string buf_;
    std::uint64_t pos_ = 0;
    bool done_ = false;
};

// True when both names lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b);
bool FileExists(const std::string& name);
// Lower-cased extension with its dot (".txt"), empty when none.
std::string LowerExt(const std::string& name);

} // namespace numsieve
