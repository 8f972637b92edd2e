#pragma once
// The INI operations that every key/value store view offers, so that callers treat a store
// like any INI object. Typed reads and writes go through ReadString and WriteString.
#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;
    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) = 0;
    // The lists are appended to, not cleared.
    virtual void ReadSection(const std::string& section, std::vector<std::string>& idents) = 0;
    virtual void ReadSections(std::vector<std::string>& sections) = 0;
    // Lines of ident, "=" and value.
    virtual void ReadSectionValues(const std::string& section, std::vector<std::string>& lines) = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual void UpdateFile() = 0;

    // Decimal (or "$"/"0x" hexadecimal) text; def when empty or not a number.
    int ReadInteger(const std::string& section, const std::string& ident, int def);
    std::int64_t ReadInt64(const std::string& section, const std::string& ident, std::int64_t def);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteInt64(const std::string& section, const std::string& ident, std::int64_t value);
    // Any non-zero integer is true; def when not an integer.
    bool ReadBool(const std::string& section, const std::string& ident, bool def);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
};

} // namespace numsieve
