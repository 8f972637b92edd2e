#pragma once
// The one place where texts cross between memory (UTF-8) and disk (GBK).
#include <string>
#include <string_view>

namespace numsieve::TextCodec {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Disk bytes to UTF-8: bytes that are valid UTF-8 are taken as they are, anything else is read
// as GBK. Bytes GBK cannot decode become U+FFFD, so reading never fails.
std::string FromDisk(std::string_view bytes);

// Strict GBK decoding; raises EConvertError on bytes that are not GBK.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK for writing. Raises EEncodingError naming the first character GBK cannot hold,
// and EConvertError when the input is not valid UTF-8.
std::string ToDisk(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text.
std::size_t CharCount(std::string_view utf8);

} // namespace numsieve::TextCodec
