/*
 * Adds typed reads and writes on top of the virtual ReadString and WriteString, so each store only
 * has to handle text. Reads pass through one strict parser, and text it rejects gives the caller's
 * default.
 */
#include "frame/CustomIniFile.h"

#include <charconv>

namespace numsieve {
namespace {

// Takes leading spaces, one sign, then digits: "-$10" gives -16. On failure out is left untouched.
bool ParseInt(const std::string& text, std::int64_t& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    bool neg = false;
    if (b < e && (*b == '-' || *b == '+')) neg = *b++ == '-';
    int base = 10;
    if (b < e && *b == '$') {
        base = 16;
        ++b;
    } else if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(b, e, v, base);
    // The digits must reach the end of the text, so "12x", "12 " and a lone "$" are rejected.
    if (ec != std::errc() || ptr != e || ptr == b) return false;
    // A minus allows one more than INT64_MAX, the magnitude of INT64_MIN.
    if (v > static_cast<std::uint64_t>(INT64_MAX) + (neg ? 1u : 0u)) return false;
    // Negated as unsigned, since negating INT64_MIN's magnitude as signed would overflow.
    out = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

} // namespace

std::int64_t TCustomIniFile::ReadInt64(const std::string& section, const std::string& ident,
                                       std::int64_t def) {
    std::int64_t v = 0;
    return ParseInt(ReadString(section, ident, ""), v) ? v : def;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
    std::int64_t v = 0;
    // A number too large for int gives def; it is not cut down to 32 bits.
    if (!ParseInt(ReadString(section, ident, ""), v) || v < INT32_MIN || v > INT32_MAX) return def;
    return static_cast<int>(v);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TCustomIniFile::WriteInt64(const std::string& section, const std::string& ident,
                                std::int64_t value) {
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

} // namespace numsieve
