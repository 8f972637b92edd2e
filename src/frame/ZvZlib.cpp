/*
 * Packs texts for key/value stores and unpacks them again. Writing compresses first and then
 * encodes as Base64, so the binary stream fits into a text value; reading undoes the two steps in
 * reverse order. Bad data raises EConvertError at whichever step notices it. Base64Encode also
 * stands alone, as in the FAQ address.
 */
#include "frame/ZvZlib.h"

#include "core/Errors.h"
#include "frame/CustomIniFile.h"

#include <zlib.h>

namespace numsieve {
namespace {

constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string Base64Encode(const std::string& bytes, bool mime) {
    std::string out;
    out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
    std::size_t lineLen = 0;
    auto put = [&](char c) {
        // The break goes in just before the 77th character, so the text never ends with CR LF.
        if (mime && lineLen == 76) {
            out += "\r\n";
            lineLen = 0;
        }
        out += c;
        ++lineLen;
    };
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    for (; i + 2 < n; i += 3) {
        // The casts stop bytes above 127 from being sign-extended into the other bits. "Man" is
        // 0x4D616E, split into 19, 22, 5, 46, which gives "TWFu".
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    // One or two bytes are left: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < n) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < n) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
        put('=');
    }
    return out;
}

// Collects six bits per character and emits a byte whenever eight are there. For "TQ==", T and Q
// bring 12 bits: 0x4D goes out and four filler bits are dropped. Old bits shifted out of acc do no
// harm, as they were already emitted.
std::string Base64ToStream(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    int pad = 0;
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        int v = Sextet(c);
        // Nothing but blanks, line breaks and more "=" may follow the first "=".
        if (v < 0 || pad > 0) throw EConvertError("not a Base64 text");
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Six bits left over mean a lone last character, which cannot hold a byte. Missing padding is
    // accepted, so "TQ" decodes like "TQ==".
    if (pad > 2 || bits >= 6) throw EConvertError("not a Base64 text");
    return out;
}

// Inflates in pieces of 16 KB until zlib reports the end of the stream; bytes after that end are
// ignored. Each error exit calls inflateEnd first, since z_stream does not free its state itself.
std::string ZlibDec(const std::string& compressed) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw EConvertError("cannot start decompression");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buf[16384];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw EConvertError("not a compressed text");
        }
        out.append(buf, sizeof buf - zs.avail_out);
        // Input used up while the buffer still has room means the stream stopped early. With a
        // full buffer output may still be pending, so the loop has to go on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw EConvertError("a compressed text is cut short");
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

std::string ZlibEnc(const std::string& bytes) {
    // compressBound gives the worst-case size; compress2 then puts the real length into size, and
    // the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw EConvertError("cannot compress a text");
    out.resize(size);
    return out;
}

std::string ReadIniZlibString(TCustomIniFile& ini, const std::string& section,
                              const std::string& ident) {
    std::string value = ini.ReadString(section, ident, "");
    // An empty value is not a valid zlib stream and would raise in ZlibDec. An empty text that was
    // written is different: it is stored as a short, non-empty value.
    if (value.empty()) return {};
    return ZlibDec(Base64ToStream(value));
}

void WriteIniZlibString(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                        const std::string& text) {
    ini.WriteString(section, ident, Base64Encode(ZlibEnc(text)));
}

} // namespace numsieve
