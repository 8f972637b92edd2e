/*
 * Extracts bet texts from files, choosing the reader by extension. Text files are either plain
 * lists with one bet per line or formatted reports, told apart by a brand in the first line; the
 * other kind holds bar-separated records. Each reader fills the caller's list, and minimum lengths
 * drop fragments too short to be bets.
 */
#include "core/SsqShare.h"

#include "core/BlockFile.h"
#include "core/ChipStream.h"
#include "core/StrUtil.h"
#include "core/TextCodec.h"
#include "core/TextFile.h"

namespace numsieve {

bool TSsqShare::GetChipFromFile(const std::string& file, std::vector<std::string>& list) {
    if (!FileExists(file)) return false;
    const std::string ext = LowerExt(file);
    if (ext == ".slm" || ext == ".ssm") return GetChipFromZsmFile(file, list);
    if (ext == ".txt" || ext == ".ssq") return GetChipFromResultFile(file, list);
    return false;
}

bool TSsqShare::GetChipFromResultFile(const std::string& file, std::vector<std::string>& list) {
    if (!TextFile::ReadLines(file, list)) return false;
    // The list holds the raw report lines at this point. It must be emptied first, because the
    // report reader appends and returns the size of the whole list.
    if (!list.empty() && list[0].find(kReportBrand) != std::string::npos) {
        list.clear();
        return LoadFromFormatTxtFile(file, list) > 0;
    }
    // The first line with fewer than two bytes after trimming ends the list, so whatever follows a
    // blank line is dropped. Kept lines are not trimmed.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (StrUtil::TrimView(list[i]).size() < 2) {
            list.resize(i);
            break;
        }
    }
    return true;
}

int TSsqShare::LoadFromFormatTxtFile(const std::string& file, std::vector<std::string>& list) {
    std::vector<std::string> lines;
    TextFile::ReadLines(file, lines);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("[投注处理结果]") == std::string::npos) ++i;
    // Reads from the heading to the first line containing '<'. Without the heading i is already at
    // the end and nothing is added.
    for (; i < lines.size() && lines[i].find('<') == std::string::npos; ++i) {
        const std::string& l = lines[i];
        std::size_t colon = l.find(':');
        if (colon == std::string::npos) continue;
        std::string_view rest = std::string_view(l).substr(colon + 1);
        // Pieces are separated by two spaces: "1:AAA  2:BBB" loses "1:" above, then gives "AAA"
        // and "2:BBB", whose own prefix is cut below. from may equal the size after trailing
        // spaces, which yields an empty piece.
        for (std::size_t from = 0; from <= rest.size();) {
            std::size_t dbl = rest.find("  ", from);
            std::string_view piece =
                rest.substr(from, dbl == std::string_view::npos ? std::string_view::npos : dbl - from);
            // With several numbered bets per row the later pieces still carry their "N:".
            std::size_t c = piece.find(':');
            if (c != std::string_view::npos) piece = piece.substr(c + 1);
            piece = StrUtil::TrimView(piece);
            // Counts characters, not bytes; the empty pieces left by longer runs of spaces fall
            // out here too.
            if (TextCodec::CharCount(piece) >= 22) list.emplace_back(piece);
            if (dbl == std::string_view::npos) break;
            from = dbl + 2;
        }
    }
    return static_cast<int>(list.size());
}

// Takes the field between the second and third bar: "a|b|0102|c" has bars at 1, 3 and 8 and gives
// "0102". True comes back even when no line qualifies.
bool TSsqShare::GetChipFromZsmFile(const std::string& file, std::vector<std::string>& list) {
    std::vector<std::string> lines;
    TextFile::ReadLines(file, lines);
    list.clear();
    for (const auto& l : lines) {
        std::size_t a = l.find('|');
        std::size_t b = a == std::string::npos ? a : l.find('|', a + 1);
        std::size_t c = b == std::string::npos ? b : l.find('|', b + 1);
        // A missing bar carries npos through to c, so this one test covers lines with fewer than
        // three bars.
        if (c == std::string::npos) continue;
        std::string chip = l.substr(b + 1, c - b - 1);
        if (TextCodec::CharCount(chip) >= 2) list.push_back(std::move(chip));
    }
    return true;
}

} // namespace numsieve
