#pragma once
// Compressed texts in key/value stores: Base64 of a zlib stream.
#include <string>

namespace numsieve {

class TCustomIniFile;

// Base64 text; with mime, lines of 76 characters separated by CR LF.
std::string Base64Encode(const std::string& bytes, bool mime = false);
// Decodes Base64, skipping line breaks and blanks. Raises EConvertError on other characters or
// a broken length.
std::string Base64ToStream(const std::string& text);

// Inflates a zlib stream; raises EConvertError when it is not one.
std::string ZlibDec(const std::string& compressed);
std::string ZlibEnc(const std::string& bytes);

// The value, Base64-decoded and inflated; empty when the value is missing or empty. Raises
// EConvertError when the value is not such a text.
std::string ReadIniZlibString(TCustomIniFile& ini, const std::string& section,
                              const std::string& ident);
// The text compressed and written as Base64 (the store builder's side).
void WriteIniZlibString(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                        const std::string& text);

} // namespace numsieve
