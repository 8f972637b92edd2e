/*
 * Holds an INI text as a plain list of lines and answers reads by scanning it, with no index kept
 * beside it. The constructor loads and decodes the file once, and later reads take their values
 * from the lines. A write locates its section, changes the lines and goes through SaveIfAuto to
 * UpdateFile, which rewrites the whole file; if that save fails, the old lines are put back.
 * TExtIniBatch suspends the save after each write so that many writes end in a single one.
 */
#include "core/ExtIniFile.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/TextCodec.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace numsieve {
namespace {

// Folds a to z only, whatever the locale, so bytes from 0x80 up pass through unchanged.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The line is "[" + section + "]" when both are upper-cased (ASCII only).
bool IsHeaderOf(const std::string& line, const std::string& section) {
    // The length test comes first: it guarantees two characters or more, so front() and back()
    // never meet an empty line, and it keeps the index in the loop below in range.
    if (line.size() != section.size() + 2 || line.front() != '[' || line.back() != ']')
        return false;
    for (std::size_t i = 0; i < section.size(); ++i)
        if (Upper(line[i + 1]) != Upper(section[i])) return false;
    return true;
}

// The empty() test must come first, because front() of an empty string is undefined. A line
// holding only blanks is not empty and does not end a section.
bool EndsSection(const std::string& line) {
    return line.empty() || line.front() == '[';
}

// The "=" must stand directly after the ident, so "ab" matches neither "abc=1" nor "ab =1".
bool IsEntryOf(const std::string& line, const std::string& ident) {
    return line.size() > ident.size() && line[ident.size()] == '=' &&
           line.compare(0, ident.size(), ident) == 0;
}

// Without the cast to unsigned char, bytes from 0x80 up would be negative where char is signed and
// would be cut off as blanks.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Splits on CR LF, LF or CR; a final line break does not start another line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text, start, i - start);
        // Takes the LF of a CR LF pair along with its CR. Otherwise each pair would leave an extra
        // empty line, which ends a section. "a\r\n\r\nb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text, start, n - start);
    return lines;
}

// Runs the conversion only for its exceptions. An EFileError passes on with its derived type
// intact; other engine errors are turned into EFileError, the one kind WriteString promises.
void CheckEncodable(const std::string& text) {
    try {
        (void)TextCodec::ToDisk(text);
    } catch (const EFileError&) {
        throw;
    } catch (const EEngineError& e) {
        throw EFileError(e.what());
    }
}

} // namespace

TExtIniFile::TExtIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    if (fileName_.empty()) return;
    struct stat st {};
    // A failing stat counts as a missing file and leaves the list empty. A file that exists but
    // cannot be opened raises instead, so no later save can replace it with a nearly empty one.
    if (::stat(fileName_.c_str(), &st) != 0) return;
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) throw EFileError("cannot read \"" + fileName_ + "\": " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = TextCodec::FromDisk(ss.str());
    // A byte order mark left in place would sit before the "[" of a header on the first line, and
    // that section would not be found.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    lines_ = SplitLines(text);
}

long TExtIniFile::FindSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (IsHeaderOf(lines_[i], section)) return static_cast<long>(i);
    return -1;
}

// The header must be a valid index, so the caller rules out -1 from FindSection first.
long TExtIniFile::FindEntry(long header, const std::string& ident) const {
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (EndsSection(line)) break;
        if (IsEntryOf(line, ident)) return static_cast<long>(i);
    }
    return -1;
}

std::string TExtIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& def) const {
    long h = FindSection(section);
    if (h < 0) return def;
    long e = FindEntry(h, ident);
    if (e < 0) return def;
    // Skips the ident and its "=", so "a=b=c" read with ident "a" gives "b=c".
    return lines_[static_cast<std::size_t>(e)].substr(ident.size() + 1);
}

// from_chars accepts neither leading blanks nor "+", so both are stepped over first. The whole
// remainder must then be a number that fits an int: " +12" gives 12, while "12 ", "12x" and
// "3000000000" give def.
int TExtIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    std::string v = ReadString(section, ident, "");
    if (v.empty()) return def;
    const char* b = v.data();
    const char* e = v.data() + v.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+') ++b;
    int result = 0;
    auto [ptr, ec] = std::from_chars(b, e, result);
    if (ec != std::errc() || ptr != e || ptr == b) return def;
    return result;
}

bool TExtIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
    lastBool_ = Trim(ReadString(section, ident, ""));
    if (lastBool_ == "1") return true;
    if (lastBool_ == "0") return false;
    return def;
}

void TExtIniFile::ReadIdents(const std::string& section, std::vector<std::string>& list) const {
    struct stat st {};
    if (fileName_.empty() || ::stat(fileName_.c_str(), &st) != 0) return;
    long h = FindSection(section);
    if (h < 0) return;
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (EndsSection(line)) break;
        std::size_t eq = line.find('=');
        // A line without "=" adds an empty string instead of being skipped, so the added items
        // stay in step with the lines below the header.
        list.push_back(eq == std::string::npos ? std::string() : line.substr(0, eq));
    }
}

void TExtIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
    // The checks all run before the first change to lines_, so a rejected text leaves nothing to
    // undo. A stored line break would split the entry at the next load, and an ident beginning
    // with "[" would read as a header.
    if (section.find(']') != std::string::npos || HasLineBreak(section))
        throw EFileError("the section name \"" + section + "\" cannot be stored");
    if (ident.find('=') != std::string::npos || HasLineBreak(ident) ||
        (!ident.empty() && ident.front() == '['))
        throw EFileError("the key \"" + ident + "\" cannot be stored");
    if (HasLineBreak(value))
        throw EFileError("a value of key \"" + ident + "\" holds a line break");
    CheckEncodable(section);
    CheckEncodable(ident);
    CheckEncodable(value);

    // Held until the save is over, so another WriteString cannot shift lines while this one may
    // still have to undo its change by index.
    std::lock_guard<std::mutex> lock(writeLock_);
    std::string entry = ident + "=" + value;
    // What to undo when the save fails: lines inserted at `at`, or the line replaced there.
    std::size_t at = 0;
    std::size_t inserted = 0;
    std::string replaced;
    bool isReplace = false;
    long h = lines_.empty() ? -1 : FindSection(section);
    if (h < 0) {
        at = lines_.size();
        lines_.push_back("[" + section + "]");
        lines_.push_back(std::move(entry));
        inserted = 2;
    } else {
        std::size_t i = static_cast<std::size_t>(h) + 1;
        for (; i < lines_.size(); ++i) {
            if (EndsSection(lines_[i])) break;
            if (IsEntryOf(lines_[i], ident)) {
                isReplace = true;
                break;
            }
        }
        // Without a match, i is the end of the section, so a new entry goes in front of the empty
        // line or header that closes it, or at the end of the list.
        at = i;
        if (isReplace) {
            // The save runs even though the entry is unchanged, so lines edited through GetLst
            // still reach the file. There is nothing to undo here if it fails.
            if (lines_[i] == entry) {
                SaveIfAuto();
                return;
            }
            replaced = std::move(lines_[i]);
            lines_[i] = std::move(entry);
        } else {
            lines_.insert(lines_.begin() + static_cast<long>(i), std::move(entry));
            inserted = 1;
        }
    }
    try {
        SaveIfAuto();
    } catch (...) {
        if (isReplace)
            lines_[at] = std::move(replaced);
        else
            lines_.erase(lines_.begin() + static_cast<long>(at),
                         lines_.begin() + static_cast<long>(at + inserted));
        throw;
    }
}

void TExtIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TExtIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TExtIniFile::EraseSection(const std::string& section) {
    long h = FindSection(section);
    if (h >= 0) {
        auto first = lines_.begin() + h;
        // Unlike EndsSection, this scan runs on past empty lines, so it also removes lines after a
        // gap, which reads do not count as part of the section.
        auto last = first + 1;
        while (last != lines_.end() && (last->empty() || last->front() != '[')) ++last;
        std::vector<std::string> removed(std::make_move_iterator(first),
                                         std::make_move_iterator(last));
        // Kept as an offset, since erase invalidates the iterators and the undo needs the place
        // again.
        auto pos = lines_.erase(first, last) - lines_.begin();
        try {
            SaveIfAuto();
        } catch (...) {
            lines_.insert(lines_.begin() + pos, std::make_move_iterator(removed.begin()),
                          std::make_move_iterator(removed.end()));
            throw;
        }
        return;
    }
    SaveIfAuto();
}

// The result tells whether a write took place; a failed write raises instead of returning false.
bool TExtIniFile::SaveIfAuto() {
    if (!autoSave_ || fileName_.empty()) return false;
    UpdateFile();
    return true;
}

void TExtIniFile::UpdateFile() {
    if (fileName_.empty()) return;
    std::size_t size = 0;
    for (const auto& l : lines_) size += l.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& l : lines_) {
        text += l;
        text += "\r\n";
    }
    std::string bytes;
    try {
        bytes = TextCodec::ToDisk(text);
    } catch (const EFileError&) {
        throw;
    } catch (const EEngineError& e) {
        throw EFileError(e.what());
    }
    AtomicFile::Write(fileName_, bytes);
}

TExtIniBatch::TExtIniBatch(TExtIniFile& ini) : ini_(ini), wasAuto_(ini.AutoSave()) {
    ini_.SetAutoSave(false);
}

// Lines changed without a Commit stay in memory and go out with the next save of the same object,
// which must outlive the batch.
TExtIniBatch::~TExtIniBatch() {
    ini_.SetAutoSave(wasAuto_);
}

// The flag is restored before the write, so it is right again even if UpdateFile raises. done_ is
// set only after success, so a failed Commit can be repeated while a second one after success
// writes nothing. The write happens even if auto-save was off before the batch.
void TExtIniBatch::Commit() {
    ini_.SetAutoSave(wasAuto_);
    if (!done_) ini_.UpdateFile();
    done_ = true;
}

} // namespace numsieve
