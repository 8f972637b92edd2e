#pragma once
// JPEG pictures kept in key/value stores as MIME Base64 text. The engine keeps the bytes; the
// GUI decodes them into a picture.
#include <string>

namespace numsieve {

class TCustomIniFile;

// The bytes begin as a JPEG file does.
bool IsJpeg(const std::string& bytes);

// The stored picture's bytes into jpeg; false when nothing is stored. Raises EConvertError
// when the value is not a Base64 JPEG.
bool LoadPicture(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                 std::string& jpeg);
// LoadPicture with every failure turned into false.
bool ReadPicture(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                 std::string& jpeg) noexcept;
// Writes the JPEG bytes as MIME Base64. Raises EConvertError when they are not a JPEG.
void SavePictureStream(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                       const std::string& jpeg);

} // namespace numsieve
