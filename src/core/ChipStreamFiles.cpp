// The bet files of the result store: store copies, plain text files, formatted reports and
// media files.
#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/StrUtil.h"
#include "core/TextCodec.h"
#include "core/TextFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace numsieve {
namespace {

// The division rounds down to whole records, so a block read never splits a record.
constexpr std::size_t kBlockRecords = kIoBlock / 7;

// Bet texts in the form this program writes ("01 02 03 04 05 + 01 02": two-digit codes,
// single blanks, " + " once) read without allocating; true when the text had that form.
bool ReadPlainChipText(std::string_view t, std::uint64_t& word) {
    // The loop reads t[pos] and t[pos + 1] at once, so two characters are the least it can take;
    // the length tests further down keep that true for each later code. word is written only on
    // success and keeps the caller's value after false.
    if (t.size() < 2 || t.size() > 400) return false;
    std::uint64_t w = 0;
    int shift = 0, max = 35;
    std::size_t pos = 0;
    for (;;) {
        const char a = t[pos], b = t[pos + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        const int v = (a - '0') * 10 + (b - '0');
        // A number outside 1 .. max sets no bit but does not fail the text, and a repeated number
        // sets the same bit again. In "01 02 + 03" the first codes set bits 0 and 1, then shift
        // becomes 40 and 03 sets bit 42.
        if (v >= 1 && v <= max) w |= 1ull << (shift + v - 1);
        pos += 2;
        if (pos == t.size()) break;
        // At least two characters must follow the blank, which makes t[pos + 1] and t[pos + 2]
        // readable below. A text with a trailing blank fails here and is left to the slower
        // parser.
        if (t[pos] != ' ' || pos + 2 >= t.size()) return false;
        if (t[pos + 1] == '+') {
            // shift leaves 0 at the first plus, so a second one fails. pos + 4 inside the text
            // means both digits of the first back number exist once pos has moved on by 3.
            if (shift != 0 || t[pos + 2] != ' ' || pos + 4 >= t.size()) return false;
            shift = 40;
            max = 12;
            pos += 3;
        } else {
            pos += 1;
        }
    }
    word = w;
    return true;
}

// Tries the allocation-free reader first and leaves other spellings to ChipStr2Bin. A conversion
// error is raised again with the file, the line and the text, so the user can find the bad bet;
// callers that do not track lines pass 0.
std::uint64_t ParseChip(std::string_view text, const std::string& file, long long lineNo) {
    std::uint64_t fast;
    if (ReadPlainChipText(text, fast)) return fast;
    TBinChipF chip;
    try {
        TAChipFunc::ChipStr2Bin(text, chip);
    } catch (const EConvertError&) {
        throw EConvertError("文件 " + file + " 第 " + std::to_string(lineNo) +
                            " 行不是有效的投注号码：" + std::string(text));
    }
    return ChipWord(chip);
}

// Reads lines as the standard result reader does and hands each kept line to take(text,
// isLong, lineNo). Returns false when the file does not exist.
template <class F> bool ScanStandard(const std::string& file, int limit, F&& take) {
    TLineReader r;
    if (!r.Open(file)) return false;
    std::string_view l;
    long long lineNo = 0;
    while (r.Next(l)) {
        // Counted before the blank lines are dropped, so the number matches the line in the file.
        ++lineNo;
        std::string_view t = StrUtil::TrimView(l);
        if (t.empty()) continue;
        // Length is measured in characters, not bytes. With limit 7, a line of 8 or more is long,
        // one of 6 or 7 is short, and one of 5 stops the scan with the rest of the file unread.
        const long long n = static_cast<long long>(TextCodec::CharCount(t));
        if (n > limit)
            take(t, true, lineNo);
        else if (n >= limit - 1)
            take(t, false, lineNo);
        else
            break;
    }
    return true;
}

// The fields of a line cut at "|": between the first and second, between the second and
// third; false when the line has fewer than three "|".
bool MediaFields(std::string_view line, std::string_view& name, std::string_view& chip) {
    // "a|b|c|d" gives name "b" and chip "c"; text after the third bar is ignored. Both results are
    // views into line, so they must not outlive it, and they stay unchanged when the function
    // returns false.
    std::size_t a = line.find('|');
    if (a == std::string_view::npos) return false;
    std::size_t b = line.find('|', a + 1);
    if (b == std::string_view::npos) return false;
    std::size_t c = line.find('|', b + 1);
    if (c == std::string_view::npos) return false;
    name = line.substr(a + 1, b - a - 1);
    chip = line.substr(b + 1, c - b - 1);
    return true;
}

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

} // namespace

int TChipStreamBase::LoadStandardResultFile(const std::string& file,
                                            std::vector<std::string>& longList, int limit,
                                            std::vector<std::string>& shortList) {
    int total = 0;
    // The lists are appended to, not cleared, while total counts only the lines added by this
    // call. The texts are kept as read, without parsing.
    bool found = ScanStandard(file, limit, [&](std::string_view t, bool isLong, long long) {
        (isLong ? longList : shortList).emplace_back(t);
        ++total;
    });
    return found ? total : 0;
}

// The extension alone picks the reader, and an unknown one is taken as a store copy. A missing
// file returns 0 and leaves the store as it was.
int TChipStream::LoadFromFile(const std::string& file) {
    if (!FileExists(file)) return 0;
    const std::string ext = LowerExt(file);
    if (ext == ".txt" || ext == ".ssq") return LoadFromTxtFile(file);
    if (ext == ".slm") return LoadFromMediaFile(file);
    return LoadFromBinFile(file);
}

int TChipStream::SaveToFile(const std::string& file) {
    UpdateHead();
    if (LowerExt(file) == ".txt") return SaveToTxtFile(file);
    return SaveToBinFile(file);
}

int TChipStream::LoadFromBinFile(const std::string& file) {
    if (SameFile(file, name_)) return head_.ChipCount;
    TBlockFile src;
    if (!src.OpenExisting(file, false)) return 0;
    const std::uint64_t size = src.Size();
    std::uint8_t raw[32];
    // raw is filled only when 32 bytes exist; the size test stands first in the next condition so
    // that a shorter file is rejected before raw is decoded. A 46-byte file passes as 32 + 2 * 7.
    if (size >= 32) src.ReadAt(0, raw, 32);
    if (size < 32 || TChipStreamHead::Decode(raw).RecSize != 7 || (size - 32) % 7 != 0)
        throw EFileError(kMsgBadResultFile + file);
    // The rest of the source's header is carried over, but its three counts are replaced below by
    // ones computed from the records themselves.
    TChipStreamHead h = TChipStreamHead::Decode(raw);
    const std::uint64_t n = (size - 32) / 7;
    TChipTally tally;
    {
        // Streamed into a new file beside the store; the store changes only at the rename.
        TReplaceFile out(name_);
        // Holds the header's place so that the records start at offset 32; the final header
        // overwrites it once the counts are known.
        out.Append(raw, 32);
        // The extra byte keeps the buffer non-empty when the source has no records.
        std::vector<std::uint8_t> block(std::min<std::uint64_t>(n, kBlockRecords) * 7 + 1);
        for (std::uint64_t done = 0; done < n;) {
            std::size_t k =
                static_cast<std::size_t>(std::min<std::uint64_t>(n - done, kBlockRecords));
            src.ReadAt(32 + done * 7, block.data(), k * 7);
            for (std::size_t i = 0; i < k; ++i) {
                // Only seven bytes are copied in, so the word must start at zero for its top byte
                // to be clean. The copy yields the same layout as ChipWord on a little-endian
                // machine.
                std::uint64_t w = 0;
                std::memcpy(&w, block.data() + 7 * i, 7);
                tally.Add(w);
            }
            out.Append(block.data(), k * 7);
            done += k;
        }
        // Raises before Commit, so counts too large for the 32-bit header fields leave the store
        // untouched.
        tally.Check();
        h.ChipCount = static_cast<std::int32_t>(tally.ChipCount);
        h.LineCount = static_cast<std::int32_t>(tally.LineCount);
        h.FsLineCount = static_cast<std::int32_t>(tally.FsLineCount);
        out.Flush();
        auto hb = h.Encode();
        out.File().WriteAt(0, hb.data(), hb.size());
        out.Commit();
    }
    // Set only after the commit, so a failure while copying leaves head_ in step with the old
    // file.
    head_ = h;
    ReopenAfterReplace();
    return head_.ChipCount;
}

int TChipStream::SaveToBinFile(const std::string& file) {
    // The copy below takes the header from the store's file and not from head_, so the header has
    // to be brought up to date first.
    UpdateHead();
    if (SameFile(file, name_)) return head_.LineCount;
    TReplaceFile out(file);
    // The size follows from the line count, not from the file's length: 3 records give 32 + 21 =
    // 53 bytes, and anything behind them is not copied.
    const std::uint64_t size = RecordOffset(head_.LineCount);
    std::uint64_t done = 0;
    // In-kernel copy where the file systems allow it, else large blocks.
    {
        loff_t in = 0, to = 0;
        int dst = ::open(out.File().Name().c_str(), O_WRONLY | O_CLOEXEC);
        int srcfd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
        while (dst >= 0 && srcfd >= 0 && done < size) {
            // The call advances both offsets by the bytes it copied, and done keeps the same
            // total. On an error or a zero return the loop below goes on from done, so a partial
            // kernel copy is continued rather than restarted.
            ssize_t r = ::copy_file_range(srcfd, &in, dst, &to, size - done, 0);
            if (r <= 0) break;
            done += static_cast<std::uint64_t>(r);
        }
        if (dst >= 0) ::close(dst);
        if (srcfd >= 0) ::close(srcfd);
    }
    std::vector<char> block;
    while (done < size) {
        std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kIoBlock));
        block.resize(k);
        file_.ReadAt(done, block.data(), k);
        out.File().WriteAt(done, block.data(), k);
        done += k;
    }
    out.Commit();
    return head_.LineCount;
}

// Writes one bet per line in record order. A return of 0 means either an empty store, for which an
// empty text is still written, or a refusal to write over the store's own file.
int TChipStream::SaveToTxtFile(const std::string& file) {
    UpdateHead();
    // Text over the store's own file would destroy the store.
    if (SameFile(file, name_)) return 0;
    TextFile::TWriter out(file);
    const std::int64_t n = head_.LineCount;
    std::vector<TBinChipF> block(std::min<std::int64_t>(n, kBlockRecords));
    // With two-digit codes, single blanks and one " + ", a record with all numbers set takes 104 +
    // 3 + 35 = 142 characters.
    char buf[192];
    for (std::int64_t done = 0; done < n;) {
        std::int64_t k = std::min<std::int64_t>(n - done, kBlockRecords);
        ReadChips(done, k, block.data());
        for (std::int64_t i = 0; i < k; ++i)
            out.AsciiLine(std::string_view(buf, TAChipFunc::WordToText(ChipWord(block[i]), buf)));
        done += k;
    }
    out.Commit();
    return static_cast<int>(n);
}

// All texts are parsed before ReplaceContent runs, so one bad line raises and the store keeps its
// old records. A missing file changes nothing, whereas an existing file without bets empties the
// store.
int TChipStream::LoadFromTxtFile(const std::string& file) {
    std::vector<std::uint64_t> singles, multiples;
    {
        TLineReader r;
        if (!r.Open(file)) return 0;
        std::string_view first;
        // SaveToTxtFileWithFormat puts the brand word in its first line; that alone decides
        // between the report reader and the plain one.
        if (r.Next(first) && first.find(kReportBrand) != std::string_view::npos) {
            std::vector<std::string> multList, singleList;
            LoadFromFormatTxtFile(file, multList, 7, singleList);
            for (const auto& t : singleList) singles.push_back(ParseChip(t, file, 0));
            for (const auto& t : multList) multiples.push_back(ParseChip(t, file, 0));
        } else {
            // Every bet text is longer than 7 characters, so bets land in the long list.
            ScanStandard(file, 7, [&](std::string_view t, bool isLong, long long lineNo) {
                (isLong ? multiples : singles).push_back(ParseChip(t, file, lineNo));
            });
        }
    }
    // Short-list bets come first, then the others, each group in file order. A plain file whose
    // bets all land in the long list therefore keeps its order.
    singles.insert(singles.end(), multiples.begin(), multiples.end());
    ReplaceContent(singles.data(), singles.size());
    return head_.ChipCount;
}

int TChipStream::LoadFromMediaFile(const std::string& file) {
    std::vector<std::string> lines;
    if (!TextFile::ReadLines(file, lines)) return 0;
    std::vector<std::uint64_t> words;
    // Runs from the last line to the first, so the bottom line of the file becomes record 0. Lines
    // without three bars or with a bet under 6 characters are skipped and do not end the reading;
    // i + 1 is still the true line number.
    for (std::size_t i = lines.size(); i-- > 0;) {
        std::string_view name, chip;
        if (!MediaFields(lines[i], name, chip)) continue;
        if (TextCodec::CharCount(chip) < 6) continue;
        words.push_back(ParseChip(chip, file, static_cast<long long>(i + 1)));
    }
    ReplaceContent(words.data(), words.size());
    return head_.ChipCount;
}

void TChipStream::LoadMChipFromFile(const std::string& file, TArrMediaChip& out) {
    out.clear();
    if (!FileExists(file)) return;
    const std::string ext = LowerExt(file);
    if (ext == ".mdc")
        LoadMChipFromMdc(file, out);
    else if (ext == ".slm")
        LoadMChipFromZsm(file, out);
}

// Each line is a name, a bar and the bet text, of which at most 500 bytes are kept. Entries come
// out in reverse file order, and the bets stay unparsed text.
void TChipStream::LoadMChipFromMdc(const std::string& file, TArrMediaChip& out) {
    out.clear();
    std::vector<std::string> lines;
    TextFile::ReadLines(file, lines);
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string& l = lines[i];
        std::size_t bar = l.find('|');
        if (bar == std::string::npos) continue;
        std::string chip = l.substr(bar + 1, 500);
        if (TextCodec::CharCount(chip) < 7) continue;
        out.push_back({l.substr(0, bar), std::move(chip)});
    }
}

// Cuts lines as LoadFromMediaFile does, but keeps the names, leaves the bet as text and asks for
// at least 7 characters instead of 6. The views are copied into strings because lines ends with
// this call.
void TChipStream::LoadMChipFromZsm(const std::string& file, TArrMediaChip& out) {
    out.clear();
    std::vector<std::string> lines;
    TextFile::ReadLines(file, lines);
    for (std::size_t i = lines.size(); i-- > 0;) {
        std::string_view name, chip;
        if (!MediaFields(lines[i], name, chip)) continue;
        if (TextCodec::CharCount(chip) < 7) continue;
        out.push_back({std::string(name), std::string(chip)});
    }
}

int TChipStream::LoadFromFormatTxtFile(const std::string& file, std::vector<std::string>& multiList,
                                       int, std::vector<std::string>& singleList) {
    std::vector<std::string> lines;
    if (!TextFile::ReadLines(file, lines)) return 0;
    // Everything above the first bet is skipped by looking for its number " 1:", so the report
    // must have been written with numbering; otherwise start runs to the end and nothing is taken.
    std::size_t start = 0;
    while (start < lines.size() && lines[start].find(" 1:") == std::string::npos) ++start;
    int taken = 0;
    // The last line of a report is its end mark.
    for (std::size_t i = start; i + 1 < lines.size(); ++i) {
        std::string s = lines[i];
        // Each pass drops the text up to a colon, takes the bet behind it up to the next double
        // blank, and leaves the rest for the next pass. From "  1: 01 02 03 04 05 + 01 02      2:
        // ..." the first piece ends at position 22, and what remains leads to the colon after 2.
        for (std::size_t colon; (colon = s.find(':')) != std::string::npos;) {
            s = StrUtil::Trim(std::string_view(s).substr(colon + 1));
            std::size_t dbl = s.find("  ");
            std::string piece;
            // A double blank within the first four characters does not end the bet.
            if (dbl == std::string::npos || dbl < 4) {
                piece = s;
                s.clear();
            } else {
                piece = s.substr(0, dbl);
                s = s.substr(dbl);
            }
            piece = StrUtil::Trim(piece);
            if (TextCodec::CharCount(piece) < 7) continue;
            // Dashes used as the piece separator are removed, which joins the bet again: "01 02 03
            // 0-4 05 + 01 02" becomes "01 02 03 04 05 + 01 02".
            piece.erase(std::remove(piece.begin(), piece.end(), '-'), piece.end());
            (piece.find('(') != std::string::npos ? multiList : singleList).push_back(piece);
            ++taken;
        }
    }
    return taken;
}

int TChipStream::SaveToTxtFileWithFormat(const std::string& file, int singleColumns,
                                         int multiColumns, int blankRowStep, int pieceWidth,
                                         const std::string& separator, const std::string& info,
                                         bool numbered) {
    std::vector<std::string> all, multi, single;
    GetAllChipStr(all, false);
    // Five front and two back numbers take 14 + 3 + 5 = 22 characters, so a longer text holds more
    // numbers and goes to the multiple section.
    for (auto& t : all) (t.size() > 22 ? multi : single).push_back(std::move(t));
    std::size_t m = 7;
    for (const auto& t : multi) m = std::max(m, t.size());
    const int digits = static_cast<int>(std::to_string(std::max(head_.LineCount, 0)).size());
    auto number = [&](std::size_t index) {
        if (!numbered) return std::string();
        char b[32];
        // Numbers are padded to the width of the record count: with 120 records, 7 becomes "   7:
        // ". The leading blank and the colon are what LoadFromFormatTxtFile searches for.
        std::snprintf(b, sizeof b, " %*zu: ", digits, index);
        return std::string(b);
    };

    const TAppState& app = App();
    int before = 0;
    try {
        // A current bet that cannot be converted counts as 0, which prints "--" below instead of
        // dividing by zero. With 200 bets before and 50 now the ratio reads 25.00%.
        before = TAChipFunc::GetChipCount(app.CurChipFs);
    } catch (const EConvertError&) {
        before = 0;
    }
    TSystemClock systemClock;
    std::time_t now = static_cast<std::time_t>((clock_ ? clock_ : &systemClock)->NowSeconds());
    std::tm tm{};
    localtime_r(&now, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    char ratio[64];
    if (before > 0)
        std::snprintf(ratio, sizeof ratio, "%2.2f%%", head_.ChipCount * 100.0 / before);
    else
        std::snprintf(ratio, sizeof ratio, "--");

    TextFile::TWriter out(file);
    // Must stay the first line and contain kReportBrand, or LoadFromTxtFile would read the report
    // as plain text.
    out.Line("以下投注结果由《Zorvan超级大乐透》软件提供");
    out.Line("");
    out.Line("发布者：Zorvan 软件工作室");
    out.Line("联系方式：请见软件的帮助与关于窗口");
    out.Line("");
    out.Line("[投注结果信息]");
    out.Line("彩票名称：" + app.CurLotInfo.Name + "  第" + app.CurIssue + "期");
    out.Line("投注复式：" + app.CurChipFs);
    out.Line("处 理 前：" + std::to_string(before) + " 注");
    out.Line("处理后注数: " + std::to_string(head_.ChipCount) + " 注");
    // Widened before doubling, since 2147483647 * 2 does not fit 32 bits.
    out.Line("处理后资金: " + std::to_string(static_cast<std::int64_t>(head_.ChipCount) * 2) +
             " 元");
    out.Line(std::string("投注时间: ") + when);
    out.Line(std::string("投注优化比: ") + ratio);
    out.Line(info);
    out.Line("[投注处理结果]");

    auto section = [&](const std::vector<std::string>& items, int columns, auto&& cell) {
        const std::size_t c = static_cast<std::size_t>(std::max(columns, 1));
        // Rounds up, so 7 items in 3 columns take (7 + 2) / 3 = 3 rows, the last with one cell.
        // Items fill the rows from left to right.
        const std::size_t rows = (items.size() + c - 1) / c;
        for (std::size_t r = 0; r < rows; ++r) {
            std::string line;
            for (std::size_t i = r * c; i < std::min(items.size(), (r + 1) * c); ++i)
                line += cell(i);
            out.Line(line);
            if (blankRowStep > 0 && (r + 1) % static_cast<std::size_t>(blankRowStep) == 0)
                out.Line("");
        }
        out.Line("");
    };
    section(multi, multiColumns, [&](std::size_t i) {
        // m is at least the length of each multiple bet, so the cut leaves four or more blanks
        // behind the text; the report reader needs that double blank to see where the bet ends.
        return number(i + 1) + (multi[i] + Blanks(41)).substr(0, m + 4);
    });
    // Pieces are measured on the first single bet; every bet gets at least one piece.
    std::size_t pieces = 1;
    if (pieceWidth > 0 && !single.empty())
        pieces = std::max<std::size_t>(1, single[0].size() / static_cast<std::size_t>(pieceWidth));
    section(single, singleColumns, [&](std::size_t i) {
        const std::string& t = single[i];
        std::string cell = number(multi.size() + i + 1);
        const std::size_t w = pieceWidth > 0 ? static_cast<std::size_t>(pieceWidth) : t.size();
        for (std::size_t j = 0; j < pieces; ++j) {
            // Clamped because the piece count comes from the first single bet: a shorter text
            // would otherwise start past its end and make substr throw. With 22 characters and
            // width 10 there are 2 pieces, and the last one takes the remaining 12.
            std::size_t from = std::min(j * w, t.size());
            if (j > 0) cell += separator;
            cell += j + 1 < pieces ? t.substr(from, w) : t.substr(from, 200);
        }
        return cell + Blanks(4);
    });
    // Has to be the last line, because the report reader drops that line unread.
    out.Line("<打印结束>");
    out.Commit();
    return head_.LineCount;
}

} // namespace numsieve
