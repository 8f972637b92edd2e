/*
 * Stores JPEG bytes as Base64 text in an ini store and reads them back, with the same signature
 * check in both directions. LoadPicture tells "nothing stored" (false) from "bad value"
 * (exception), while ReadPicture folds both into false.
 */
#include "frame/IniUtils.h"

#include "core/Errors.h"
#include "frame/CustomIniFile.h"
#include "frame/ZvZlib.h"

namespace numsieve {

bool IsJpeg(const std::string& b) {
    // The size test must come first because it guards the indexing. The casts matter where char is
    // signed, since 0xFF would then compare as -1.
    return b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

bool LoadPicture(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                 std::string& jpeg) {
    std::string value = ini.ReadString(section, ident, "");
    if (value.empty()) return false;
    std::string bytes = Base64ToStream(value);
    if (!IsJpeg(bytes)) throw EConvertError("the picture \"" + ident + "\" is not a JPEG image");
    // Assigned only after the check, so a failed load leaves the caller's jpeg as it was.
    jpeg = std::move(bytes);
    return true;
}

bool ReadPicture(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                 std::string& jpeg) noexcept {
    try {
        return LoadPicture(ini, section, ident, jpeg);
    } catch (...) {
        return false;
    }
}

void SavePictureStream(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                       const std::string& jpeg) {
    if (!IsJpeg(jpeg)) throw EConvertError("the picture \"" + ident + "\" is not a JPEG image");
    ini.WriteString(section, ident, Base64Encode(jpeg, true));
}

} // namespace numsieve
