/*
 * Reads a file block by block and cuts it into lines, decoding only those with non-ASCII bytes;
 * writing encodes by the same test. After Open, Next scans buf_ from pos_ and calls Fill for
 * another block when it finds no usable break. ReadLines and WriteLines run this for whole
 * vectors.
 */
#include "core/TextFile.h"

#include "core/TextCodec.h"

#include <cstring>

namespace numsieve {
namespace {

// ORs the bytes together, so a single high bit shows in the result: 0x41 | 0xC4 is 0xC5, not
// ASCII. Empty text passes.
bool IsAscii(std::string_view s) {
    unsigned char acc = 0;
    for (char c : s) acc |= static_cast<unsigned char>(c);
    return acc < 0x80;
}

} // namespace

bool TLineReader::Open(const std::string& file) {
    offset_ = 0;
    eof_ = false;
    buf_.clear();
    pos_ = 0;
    return file_.OpenExisting(file, false);
}

bool TLineReader::Fill() {
    if (eof_) return false;
    // Dropping the consumed bytes moves the rest to the front, so Next takes base afresh after a
    // Fill.
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    std::size_t old = buf_.size();
    buf_.resize(old + kIoBlock);
    std::size_t got = file_.ReadSome(offset_, buf_.data() + old, kIoBlock);
    buf_.resize(old + got);
    offset_ += got;
    if (got == 0) eof_ = true;
    return got > 0;
}

bool TLineReader::Next(std::string_view& line) {
    for (;;) {
        const char* base = buf_.data() + pos_;
        std::size_t avail = buf_.size() - pos_;
        const char* nl = static_cast<const char*>(std::memchr(base, '\n', avail));
        std::size_t scan = nl ? static_cast<std::size_t>(nl - base) : avail;
        // The CR search stops at the LF, so the earlier break wins; in "ab\r\ncd" len is 2 and
        // step becomes 4.
        const char* cr = static_cast<const char*>(std::memchr(base, '\r', scan));
        const char* brk = cr ? cr : nl;
        // A CR at the end of the buffer may be the first half of CR LF.
        if (brk && !(brk == cr && cr + 1 == base + avail && !eof_)) {
            std::size_t len = static_cast<std::size_t>(brk - base);
            std::size_t step = len + 1;
            if (brk == cr && cr + 1 < base + avail && cr[1] == '\n') ++step;
            line = std::string_view(base, len);
            pos_ += step;
            break;
        }
        if (!Fill()) {
            if (pos_ >= buf_.size()) return false;
            line = std::string_view(buf_.data() + pos_, buf_.size() - pos_);
            pos_ = buf_.size();
            break;
        }
    }
    if (!IsAscii(line)) {
        // Kept in a member because the returned view points into it.
        decoded_ = TextCodec::FromDisk(line);
        line = decoded_;
    }
    return true;
}

namespace TextFile {

bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
    lines.clear();
    TLineReader r;
    if (!r.Open(file)) return false;
    std::string_view l;
    while (r.Next(l)) lines.emplace_back(l);
    return true;
}

void TWriter::Line(std::string_view utf8) {
    if (IsAscii(utf8)) {
        AsciiLine(utf8);
        return;
    }
    out_.Append(TextCodec::ToDisk(utf8));
    out_.Append("\r\n", 2);
}

void WriteLines(const std::string& file, const std::vector<std::string>& lines) {
    TWriter w(file);
    for (const auto& l : lines) w.Line(l);
    // Reached only when each line was encoded; an exception from Line leaves before the file is
    // replaced.
    w.Commit();
}

} // namespace TextFile
} // namespace numsieve
