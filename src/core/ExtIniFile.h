#pragma once
// The program's INI-text store (settings, bet projects, filter sets). The whole file is kept as
// lines in memory; reads answer from the lines, and every change is written back at once unless
// auto-save is off. Its rules on case, blank lines and order are its own:
// - a section runs from its header to the first empty line or the first line beginning "[";
// - section names match without regard to (ASCII) case, idents with regard to case;
// - a value is everything after the first "=" following the ident, untrimmed;
// - when a section occurs twice, the first one counts.
// Files are read as GBK (or UTF-8 when the bytes are valid UTF-8) and written in GBK with CR LF.
#include <mutex>
#include <string>
#include <vector>

namespace numsieve {

class TExtIniFile {
public:
    // Loads the file's lines when it exists, else starts empty. An empty name keeps everything
    // in memory. Raises EFileError when the file exists but cannot be read.
    explicit TExtIniFile(std::string fileName);
    // Frees the lines; does not save.
    ~TExtIniFile() = default;
    TExtIniFile(const TExtIniFile&) = delete;
    TExtIniFile& operator=(const TExtIniFile&) = delete;

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    // An empty or non-numeric value gives def.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    // The trimmed value is remembered (LastBoolValue); "1" is true, "0" false, else def.
    bool ReadBool(const std::string& section, const std::string& ident, bool def);
    // Appends the text before the first "=" of every entry of the section, in file order.
    // Does nothing when the file is not on disk.
    void ReadIdents(const std::string& section, std::vector<std::string>& list) const;

    // Raises EFileError, leaving lines and file unchanged, for a section holding "]", CR or LF,
    // an ident holding "=", CR or LF or beginning with "[", a value holding CR or LF, a text
    // that GBK cannot hold, or a failed save.
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    // Removes the header and every line after it, empty lines included, up to the next line
    // beginning "[". A missing section removes nothing.
    void EraseSection(const std::string& section);

    // The line list itself, for callers that walk or change lines directly; UpdateFile saves.
    std::vector<std::string>& GetLst() { return lines_; }
    const std::vector<std::string>& GetLst() const { return lines_; }

    // Writes all lines to the file now (atomically: the old file survives any failure).
    void UpdateFile();

    const std::string& FileName() const { return fileName_; }
    bool AutoSave() const { return autoSave_; }
    void SetAutoSave(bool on) { autoSave_ = on; }
    const std::string& LastBoolValue() const { return lastBool_; }

private:
    // Index of the section's header line, or -1.
    long FindSection(const std::string& section) const;
    // Index of the ident's entry inside the section starting at header, or -1.
    long FindEntry(long header, const std::string& ident) const;
    bool SaveIfAuto();

    std::mutex writeLock_;
    std::string fileName_;
    std::vector<std::string> lines_;
    std::string lastBool_;
    bool autoSave_ = true;
};

// Turns auto-save off for its lifetime so that a caller writing many keys (a filter set, a
// project) writes the file once, in Commit(). Without Commit() (the caller failed half-way)
// nothing is saved; the destructor only restores the auto-save flag.
class TExtIniBatch {
public:
    explicit TExtIniBatch(TExtIniFile& ini);
    ~TExtIniBatch();
    TExtIniBatch(const TExtIniBatch&) = delete;
    TExtIniBatch& operator=(const TExtIniBatch&) = delete;
    void Commit();

private:
    TExtIniFile& ini_;
    bool wasAuto_;
    bool done_ = false;
};

} // namespace numsieve
