/*
 * Hashes text to hex and cleans batch list lines into file names.
 */
#include "frame/ZvFunc.h"

#include <openssl/sha.h>

namespace numsieve {

std::string Sha1(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * SHA_DIGEST_LENGTH);
    for (unsigned char b : digest) {
        // High half first: the byte 0xA9 is written as "a9".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string GetBatFltFileName(const std::string& text) {
    static const std::string marker = "--- ---";
    std::string s = text;
    // Each search restarts at the beginning, so a marker formed by a removal goes too: "------ ---
    // ---" first shrinks to "--- ---", then to nothing.
    for (std::size_t p; (p = s.find(marker)) != std::string::npos;) s.erase(p, marker.size());
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

} // namespace numsieve
