#pragma once
// Text files of the program: lines ended by CR LF, LF or CR when read, CR LF when written;
// texts pass through the codec (GBK on disk, UTF-8 in memory).
#include "core/BlockFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

// Streams the lines of a file in large blocks. Lines of plain ASCII are handed out as they
// stand; others are decoded by the codec.
class TLineReader {
public:
    // False when the file does not exist.
    bool Open(const std::string& file);
    // The next line without its break; false at the end. The view lives until the next call.
    bool Next(std::string_view& line);

private:
    bool Fill();
    TBlockFile file_;
    std::uint64_t offset_ = 0;
    bool eof_ = false;
    std::string buf_;
    std::size_t pos_ = 0;
    std::string decoded_;
};

namespace TextFile {

// All lines of a file; false (and no lines) when it does not exist.
bool ReadLines(const std::string& file, std::vector<std::string>& lines);

// Collects lines, encodes them and writes them with CR LF into a file replaced on Commit.
class TWriter {
public:
    explicit TWriter(const std::string& file) : out_(file) {}
    // Raises EEncodingError for a character the disk code page cannot hold.
    void Line(std::string_view utf8);
    // A line known to be plain ASCII (bet texts): no conversion needed.
    void AsciiLine(std::string_view text) {
        out_.Append(text);
        out_.Append("\r\n", 2);
    }
    void Commit() { out_.Commit(); }

private:
    TReplaceFile out_;
};

void WriteLines(const std::string& file, const std::vector<std::string>& lines);

} // namespace TextFile
} // namespace numsieve
