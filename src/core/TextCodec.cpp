/*
 * Converts text between UTF-8 and GBK through iconv and checks and counts UTF-8. Reading is
 * lenient: bytes are first tested as UTF-8, then decoded as GBK, with a replacement character for
 * each byte that fails. Writing is strict and throws instead of losing a character. Pure ASCII is
 * the same in both encodings and skips the converters, which are created per thread on first use
 * and then reused.
 */
#include "core/TextCodec.h"

#include "core/Errors.h"

#include <cerrno>
#include <iconv.h>

namespace numsieve::TextCodec {
namespace {

// iconv descriptors are not thread-safe; one per direction per thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // Throwing here means the destructor never runs, so the invalid descriptor is not closed.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EFileError(std::string("text conversion not available: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(cd_); }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input. On an invalid or unconvertible sequence returns false and
    // sets failAt to its offset in the input.
    bool Run(std::string_view in, std::string& out, std::size_t& failAt) {
        // Returns the descriptor to its initial state, since an earlier run may have stopped in
        // the middle of a sequence.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        // Ample for the usual case, where two GBK bytes become three in UTF-8; anything larger is
        // handled by the growth step below.
        out.resize(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) {
                    // The output is full but the input pointer already stands at the first
                    // unconverted byte, so the loop can go on. outPtr must be recomputed because
                    // resize may move the buffer.
                    std::size_t used = out.size() - outLeft;
                    out.resize(out.size() * 2);
                    outPtr = out.data() + used;
                    outLeft = out.size() - used;
                    continue;
                }
                // iconv stops at the start of the bad sequence: with 10 bytes given and 6 left,
                // the offset is 4. A sequence cut off at the end of the input also lands here. out
                // is not trimmed on failure and must not be used.
                failAt = in.size() - inLeft;
                return false;
            }
            if (r > 0) {
                // glibc counts irreversible conversions; treat them as unrepresentable.
                failAt = in.size() - inLeft;
                return false;
            }
        }
        out.resize(out.size() - outLeft);
        return true;
    }

private:
    iconv_t cd_;
};

Converter& ToGbk() {
    thread_local Converter c("CP936", "UTF-8");
    return c;
}
Converter& FromGbk() {
    thread_local Converter c("UTF-8", "CP936");
    return c;
}

// Gives the sequence length from its lead byte; a byte that cannot lead counts as 1.
std::size_t Utf8SeqLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

bool AllAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned cp;
        // Starting at C2 rules out C0 and C1, which could only begin overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and this also keeps the loop below
        // in bounds.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E4 B8 80 starts as 4, becomes 0x138 and ends
            // as 0x4E00.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects what the lead byte alone cannot: E0 80 80 gives 0, an overlong form, and ED A0
        // 80 gives the surrogate D800.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string GbkToUtf8(std::string_view gbk) {
    if (AllAscii(gbk)) return std::string(gbk);
    std::string out;
    std::size_t failAt = 0;
    if (!FromGbk().Run(gbk, out, failAt))
        throw EConvertError("not a GBK text at byte " + std::to_string(failAt));
    return out;
}

// Valid UTF-8 made only of two-byte sequences (Latin, Greek, Cyrillic ...) is also a valid
// GBK text for many Chinese characters ("一" is D2 BB). Our texts are Chinese, whose UTF-8 form
// uses three bytes, so such a text is taken as GBK when it decodes as GBK.
bool OnlyTwoByteSequences(std::string_view s) {
    // Meaningful only for text already known to be valid UTF-8, where bytes from E0 up are the
    // leads of longer sequences.
    for (unsigned char c : s)
        if (c >= 0xE0) return false;
    return true;
}

std::string FromDisk(std::string_view bytes) {
    if (AllAscii(bytes)) return std::string(bytes);
    if (IsValidUtf8(bytes)) {
        if (OnlyTwoByteSequences(bytes)) {
            std::string gbk;
            std::size_t failAt = 0;
            if (FromGbk().Run(bytes, gbk, failAt)) return gbk;
        }
        return std::string(bytes);
    }
    std::string result;
    std::string piece;
    std::size_t pos = 0;
    // Each round either converts all that is left or moves past one bad byte, so the loop ends. If
    // the byte at offset 4 of the rest is bad, four bytes are kept, U+FFFD is added and decoding
    // resumes at offset 5.
    while (pos < bytes.size()) {
        std::size_t failAt = 0;
        std::string_view rest = bytes.substr(pos);
        if (FromGbk().Run(rest, piece, failAt)) {
            result += piece;
            break;
        }
        // Keep what converted, replace the bad byte and go on.
        std::string head;
        std::size_t dummy = 0;
        // The good part is converted again because the failed run left piece untrimmed.
        FromGbk().Run(rest.substr(0, failAt), head, dummy);
        result += head;
        result += "\xEF\xBF\xBD";
        pos += failAt + 1;
    }
    return result;
}

std::string ToDisk(std::string_view utf8) {
    if (AllAscii(utf8)) return std::string(utf8);
    // Checked first so that malformed input is reported as such and not as a character GBK lacks.
    if (!IsValidUtf8(utf8)) throw EConvertError("text is not valid UTF-8");
    std::string out;
    std::size_t failAt = 0;
    if (!ToGbk().Run(utf8, out, failAt)) {
        std::size_t len = Utf8SeqLen(static_cast<unsigned char>(utf8[failAt]));
        throw EEncodingError("the character \"" + std::string(utf8.substr(failAt, len)) +
                             "\" cannot be stored in the GBK code page");
    }
    return out;
}

// Counts the bytes that are not continuation bytes: E4 B8 80 61 is two characters. Malformed text
// is not detected.
std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace numsieve::TextCodec
