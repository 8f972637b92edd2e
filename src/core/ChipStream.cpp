/*
 * Stores bets in a file made of a 32-byte header and 7-byte records, and edits, sorts, shuffles,
 * splits and converts them to and from text. In memory a record is a 64-bit word with front number
 * x at bit x - 1 and back number y at bit 39 + y. Small edits write into the open file and then
 * update the header; whole rewrites build a replacement file, commit it and reopen by name. head_
 * is the copy of the header in memory that both ways must keep in step with the records, since its
 * LineCount decides how much is read.
 */
#include "core/ChipStream.h"

#include "core/AChipFunc.h"
#include "core/Combination.h"
#include "core/Errors.h"
#include "core/RandomSource.h"
#include "core/StrUtil.h"
#include "core/TextFile.h"
#include "core/UiServices.h"
#include "frame/Progress.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>

namespace numsieve {

static_assert(sizeof(TBinChipF) == 7, "records are read straight into TBinChipF arrays");
static_assert(std::endian::native == std::endian::little, "records are copied as words");

namespace {

constexpr std::uint64_t kZones = kFrontBits | kBackBits;
// A block holds whole records, so block reads never cut one in two.
constexpr std::size_t kBlockRecords = kIoBlock / 7;

void Put32(std::uint8_t* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int32_t Get32(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<std::int32_t>(u);
}

// Copies 7 bytes into a zeroed word. On a little-endian machine they become the low 56 bits and
// the top byte stays 0.
std::uint64_t LoadWord(const std::uint8_t* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, 7);
    return w;
}

// Lets the GUI run on time, not on every check.
class TPump {
public:
    TPump(IProgress& progress, int ms) : progress_(progress), ms_(ms) {}
    void Tick(long long position) {
        auto now = std::chrono::steady_clock::now();
        if (ms_ > 0 && now - last_ < std::chrono::milliseconds(ms_)) return;
        last_ = now;
        progress_.SetPosition(position);
    }

private:
    IProgress& progress_;
    int ms_;
    std::chrono::steady_clock::time_point last_{};
};

struct TReverseTable {
    std::uint8_t byte[256];
    constexpr TReverseTable() : byte{} {
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 1 << (7 - b);
            byte[i] = static_cast<std::uint8_t>(r);
        }
    }
};
constexpr TReverseTable kRev;

// Takes bytes from the low end and pushes them in at the low end of r, each one mirrored, so bit 0
// ends up as bit 63.
std::uint64_t Reverse64(std::uint64_t x) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i, x >>= 8) r = (r << 8) | kRev.byte[x & 0xFF];
    return r;
}

// Rank of a set of 1..u (bit x-1 for element x) in the order of ascending sequences with
// a prefix first: 0 for the empty set.
std::uint64_t SetRank(std::uint64_t set, int u) {
    // The formula below would put the empty set last, so it is handled apart.
    if (set == 0) return 0;
    // Reversed, element x sits at bit u - x, so smaller elements weigh more. For u = 3 the order
    // is {}, {1}, {1,2}, {1,2,3}, {1,3}, {2}, {2,3}, {3}. For {1,3} rev is 101 binary, or 5, with
    // lowest bit 1, and 8 + 2 - 5 - 1 gives rank 4.
    std::uint64_t rev = Reverse64(set) >> (64 - u);
    return (1ull << u) + static_cast<std::uint64_t>(std::popcount(set)) - rev - (rev & (~rev + 1));
}

// Inverse of SetRank, picking one element per turn, with a as the last one picked. For u = 3 and
// rank 4 the first turn picks 1 and leaves 3; the second picks 3 and leaves 0, which gives {1,3}.
std::uint64_t SetFromRank(std::uint64_t r, int u) {
    std::uint64_t set = 0;
    int a = 0;
    while (r > 0 && a < u) {
        // Steps over the set that ends here, which ranks before its own extensions.
        --r;
        std::uint64_t total = 1ull << (u - a);
        std::uint64_t s = total - r;
        // c is the base-2 logarithm of s, rounded up. Sequences whose next element is y fill half
        // of what is left at y, so c tells how many smaller elements were skipped.
        int c = s <= 1 ? 0 : 64 - std::countl_zero(s - 1);
        int y = a + 1 + (u - a - c);
        // Takes off the sequences that begin with the skipped elements, which leaves the rank
        // among those that begin with y.
        r -= total - (1ull << c);
        set |= 1ull << (y - 1);
        a = y;
    }
    return set;
}

// Back parts by their rank (at most 2^12 + 12).
std::uint64_t BackFromRank(std::uint64_t rank) {
    // Built once, at the first call, by ranking all 4096 back sets. The rank is used as an index
    // without a check.
    static const std::vector<std::uint64_t> table = [] {
        std::vector<std::uint64_t> t((1u << 12) + 13, 0);
        for (std::uint64_t set = 0; set < (1u << 12); ++set) t[SetRank(set, 12)] = set << 40;
        return t;
    }();
    return table[rank];
}

// LSD radix sort of keys below 2^55 in 11-bit digits; passes where every key shares the
// digit are skipped.
void RadixSort(std::vector<std::uint64_t>& keys) {
    constexpr int kBits = 11, kBuckets = 1 << kBits;
    std::vector<std::uint64_t> tmp(keys.size());
    // A bit differs between all_or and all_and just where the keys are not all alike, which is how
    // a digit shared by every key is found.
    std::uint64_t all_or = 0, all_and = ~0ull;
    for (auto k : keys) {
        all_or |= k;
        all_and &= k;
    }
    for (int shift = 0; shift < 64; shift += kBits) {
        if ((((all_or ^ all_and) >> shift) & (kBuckets - 1)) == 0) continue;
        std::vector<std::size_t> count(kBuckets + 1, 0);
        // Counts go one place up, so after the running sum count[d] is the first output slot of
        // digit d. Filling in input order keeps the pass stable, which the later digits rely on.
        for (auto k : keys) ++count[((k >> shift) & (kBuckets - 1)) + 1];
        for (int i = 0; i < kBuckets; ++i) count[i + 1] += count[i];
        for (auto k : keys) tmp[count[(k >> shift) & (kBuckets - 1)]++] = k;
        keys.swap(tmp);
    }
}

// The back parts a split record gets: every pair of its back numbers in ascending order
// when it has more than two, else its back part as it is.
struct TBackParts {
    // Twelve back numbers give 12 * 11 / 2 = 66 pairs, the largest case.
    std::uint64_t part[66];
    int count = 0;
    explicit TBackParts(std::uint64_t back) {
        if (std::popcount(back) <= 2) {
            part[count++] = back;
            return;
        }
        std::uint64_t bits[12];
        int n = 0;
        // b & (~b + 1) isolates the lowest set bit and b & (b - 1) clears it, so the numbers come
        // out in ascending order.
        for (std::uint64_t b = back; b; b &= b - 1) bits[n++] = b & (~b + 1);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) part[count++] = bits[i] | bits[j];
    }
};

// Number of single records the split makes of one record.
std::int64_t SplitOutCount(std::uint64_t w) {
    int f = FrontBitCount(w), b = BackBitCount(w);
    if (f < 5) return 0;
    std::int64_t pairs = b > 2 ? TAChipFunc::TotalListCount(b, 2, 0) : 1;
    if (f == 5) return pairs;
    return TAChipFunc::TotalListCount(f, 5, 0) * pairs;
}

// Buffered 7-byte records into a replace file.
class TRecordSink {
public:
    // Put copies 8 bytes but moves on by 7, so the next record overwrites the spare byte. The 8
    // extra bytes give the last copy in a full buffer its room.
    explicit TRecordSink(TReplaceFile& out) : out_(out), buf_(kBlockRecords * 7 + 8) {}
    void Put(std::uint64_t w) {
        std::memcpy(buf_.data() + used_, &w, 8);
        used_ += 7;
        if (used_ >= kBlockRecords * 7) Flush();
    }
    // There is no flush on destruction: the owner must call this after the last Put and before the
    // file is committed.
    void Flush() {
        out_.Append(buf_.data(), used_);
        used_ = 0;
    }

private:
    TReplaceFile& out_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

} // namespace

// --- header and tally

std::array<std::uint8_t, 32> TChipStreamHead::Encode() const {
    // Layout: ChipCount at 0, LineCount at 4, RecSize at 8, FsLineCount at 12, all little-endian,
    // then 16 reserved bytes that are carried through unchanged. Decode mirrors it.
    std::array<std::uint8_t, 32> b{};
    Put32(b.data(), ChipCount);
    Put32(b.data() + 4, LineCount);
    Put32(b.data() + 8, RecSize);
    Put32(b.data() + 12, FsLineCount);
    std::copy(Reserved.begin(), Reserved.end(), b.begin() + 16);
    return b;
}

TChipStreamHead TChipStreamHead::Decode(const std::uint8_t* p) {
    TChipStreamHead h;
    h.ChipCount = Get32(p);
    h.LineCount = Get32(p + 4);
    h.RecSize = Get32(p + 8);
    h.FsLineCount = Get32(p + 12);
    std::copy(p + 16, p + 32, h.Reserved.begin());
    return h;
}

namespace {
// Bet counts by the numbers of front and back bits, as TAChipFunc::GetChipCount gives them.
struct TCountTable {
    std::int32_t count[36][13];
    TCountTable() {
        for (int f = 0; f <= 35; ++f)
            for (int b = 0; b <= 12; ++b) {
                // Sets the lowest f front bits and the lowest b back bits as a sample of its
                // class.
                std::uint64_t w = ((1ull << f) - 1) | (((1ull << b) - 1) << 40);
                count[f][b] = TAChipFunc::GetChipCount(w);
            }
    }
};
const TCountTable& CountTable() {
    static const TCountTable table;
    return table;
}
} // namespace

int ChipCountOf(std::uint64_t word) {
    return CountTable().count[FrontBitCount(word)][BackBitCount(word)];
}

void TChipTally::Add(std::uint64_t word) {
    const int f = FrontBitCount(word), b = BackBitCount(word);
    ChipCount += CountTable().count[f][b];
    ++LineCount;
    // Counts records other than those with exactly five fronts and at most two backs.
    // UnCombineResult does nothing while this count is 0.
    if (f != 5 || b > 2) ++FsLineCount;
}

void TChipTally::Check() const {
    // The header fields are 32 bits wide, so callers check the sums before narrowing them.
    if (ChipCount > INT32_MAX || LineCount > INT32_MAX) throw EFileError(kMsgTooManyChips);
}

// --- TChipStreamBase

TChipStreamBase::TChipStreamBase(const std::string& fileName) : name_(fileName) {
    TChipStreamBase::Init();
    if (file_.OpenExisting(name_, true)) {
        std::uint64_t size = file_.Size();
        std::uint8_t raw[32];
        if (size >= 32) file_.ReadAt(0, raw, 32);
        // The size test comes first, so raw is not examined when it was not filled. The rest must
        // be whole 7-byte records: a file of 53 bytes holds 3, one of 54 is refused.
        if (size < 32 || Get32(raw + 8) != 7 || (size - 32) % 7 != 0 || (size - 32) / 7 > INT32_MAX)
            throw EFileError(kMsgBadResultFile + name_);
        head_ = TChipStreamHead::Decode(raw);
        // The file size overrides the stored line count, so records appended before a header
        // update are still counted.
        head_.LineCount = static_cast<std::int32_t>((size - 32) / 7);
    } else {
        file_.Create(name_);
        UpdateHead();
    }
}

TChipStreamBase::~TChipStreamBase() {
    try {
        // An exception must not leave a destructor, hence the catch around this last header write.
        if (file_.IsOpen()) UpdateHead();
    } catch (const EFileError&) {
        // Nothing to report to at this point; the records are on disk already.
    }
}

void TChipStreamBase::Init() {
    head_.ChipCount = 0;
    head_.LineCount = 0;
    head_.FsLineCount = 0;
    head_.RecSize = 7;
}

void TChipStreamBase::Clear() {
    // Truncating drops the header along with the records, so UpdateHead has to write it anew.
    file_.Truncate(0);
    head_.ChipCount = head_.LineCount = head_.FsLineCount = 0;
    UpdateHead();
}

void TChipStreamBase::UpdateHead() {
    auto b = head_.Encode();
    file_.WriteAt(0, b.data(), b.size());
}

void TChipStreamBase::SetChipID(std::int64_t i) {
    // LineCount itself is allowed: it is the position just past the last record.
    if (i < 0 || i > head_.LineCount) throw EFileError(kMsgChipIdRange);
    pos_ = i;
}

int TChipStreamBase::StatResultLineCount() {
    head_.LineCount = static_cast<std::int32_t>((file_.Size() - 32) / 7);
    return head_.LineCount;
}

bool TChipStreamBase::IsResultExists(bool warn) {
    // Goes by the bet count, not by the number of records.
    if (head_.ChipCount > 0) return true;
    if (warn && ui_) ui_->ShowWarn(kMsgResultEmpty);
    return false;
}

void TChipStreamBase::ReadChips(std::int64_t first, std::int64_t count, TBinChipF* out) const {
    if (count <= 0) return;
    if (first < 0 || first + count > head_.LineCount) throw EFileError(kMsgChipIdRange);
    file_.ReadAt(RecordOffset(first), out->data(), static_cast<std::size_t>(count) * 7);
}

void TChipStreamBase::ReopenAfterReplace() {
    // The replacement is a new file under the same name, so the old handle has to be closed and
    // the file opened again.
    file_.Close();
    if (!file_.OpenExisting(name_, true)) throw EFileError("cannot reopen " + name_);
    pos_ = 0;
}

// --- TChipStream: records

void TChipStream::ReadWords(std::vector<std::uint64_t>& words) const {
    const std::size_t n = static_cast<std::size_t>(head_.LineCount);
    words.resize(n);
    // Goes through a block buffer because records are 7 bytes and words are 8, so they can't be
    // read straight into the array.
    std::vector<std::uint8_t> block(std::min(n, kBlockRecords) * 7);
    for (std::size_t done = 0; done < n;) {
        std::size_t k = std::min(n - done, kBlockRecords);
        file_.ReadAt(RecordOffset(static_cast<std::int64_t>(done)), block.data(), k * 7);
        for (std::size_t i = 0; i < k; ++i) words[done + i] = LoadWord(block.data() + 7 * i);
        done += k;
    }
}

void TChipStream::ReplaceContent(const std::uint64_t* words, std::size_t n) {
    // The counts are needed first because the header precedes the records. Too many bets throw
    // here, before any file is written.
    TChipTally tally;
    for (std::size_t i = 0; i < n; ++i) tally.Add(words[i]);
    tally.Check();
    TChipStreamHead h = head_;
    h.ChipCount = static_cast<std::int32_t>(tally.ChipCount);
    h.LineCount = static_cast<std::int32_t>(tally.LineCount);
    h.FsLineCount = static_cast<std::int32_t>(tally.FsLineCount);
    h.RecSize = 7;
    {
        TReplaceFile out(name_);
        auto hb = h.Encode();
        out.Append(hb.data(), hb.size());
        TRecordSink sink(out);
        for (std::size_t i = 0; i < n; ++i) sink.Put(words[i]);
        sink.Flush();
        out.Commit();
    }
    // head_ changes only after Commit, so an exception on the way leaves it describing the old
    // file.
    head_ = h;
    ReopenAfterReplace();
}

int TChipStream::Add(const std::string& text) {
    TBinChipF chip;
    TAChipFunc::ChipStr2Bin(text, chip);
    const int count = TAChipFunc::GetChipCount(chip);
    // Adds in 64 bits, so the sum can't overflow before it is compared.
    if (static_cast<std::int64_t>(head_.ChipCount) + count > INT32_MAX ||
        head_.LineCount == INT32_MAX)
        throw EFileError(kMsgTooManyChips);
    file_.WriteAt(RecordOffset(head_.LineCount), chip.data(), 7);
    head_.ChipCount += count;
    head_.LineCount += 1;
    if (count > 1) head_.FsLineCount += 1;
    UpdateHead();
    return count;
}

// The position is not used; the record goes to the end.
int TChipStream::Insert(int, const std::string& text) {
    return Add(text);
}

// Removes records first to last, both included, and returns the number of bets they held. With 10
// records, Delete(2, 4) moves records 5 to 9 down to 2 to 6 and cuts the file to 7.
int TChipStream::Delete(std::int64_t first, std::int64_t last) {
    if (first > last) return 0;
    if (first < 0 || last >= head_.LineCount) throw EFileError(kMsgChipIdRange);
    SetChipID(first);
    std::int64_t removed = 0, multiples = 0;
    std::vector<std::uint8_t> block;
    // The bets are counted before the tail moves down, because the move overwrites these records.
    for (std::int64_t i = first; i <= last;) {
        std::int64_t k = std::min<std::int64_t>(last - i + 1, kBlockRecords);
        block.resize(static_cast<std::size_t>(k) * 7);
        file_.ReadAt(RecordOffset(i), block.data(), block.size());
        for (std::int64_t j = 0; j < k; ++j) {
            int c = ChipCountOf(LoadWord(block.data() + 7 * j));
            removed += c;
            if (c > 1) ++multiples;
        }
        i += k;
    }
    // Move the tail down in large blocks; the target lies below the source.
    std::int64_t src = last + 1, dst = first;
    while (src < head_.LineCount) {
        std::int64_t k = std::min<std::int64_t>(head_.LineCount - src, kBlockRecords);
        block.resize(static_cast<std::size_t>(k) * 7);
        file_.ReadAt(RecordOffset(src), block.data(), block.size());
        file_.WriteAt(RecordOffset(dst), block.data(), block.size());
        src += k;
        dst += k;
    }
    head_.FsLineCount -= static_cast<std::int32_t>(multiples);
    head_.ChipCount -= static_cast<std::int32_t>(removed);
    head_.LineCount -= static_cast<std::int32_t>(last - first + 1);
    UpdateHead();
    // Cuts at the new line count, so it has to follow the subtraction above.
    file_.Truncate(RecordOffset(head_.LineCount));
    return static_cast<int>(removed);
}

void TChipStream::GetAllChipBin(TArrBinChipF& out) const {
    out.resize(static_cast<std::size_t>(head_.LineCount));
    ReadChips(0, head_.LineCount, out.data());
}

int TChipStream::SetAllChipBin(const TArrBinChipF& chips, int) {
    std::vector<std::uint64_t> words(chips.size());
    // The records alone decide the counts in the new header; the int argument is ignored.
    for (std::size_t i = 0; i < chips.size(); ++i) words[i] = ChipWord(chips[i]);
    ReplaceContent(words.data(), words.size());
    return head_.LineCount;
}

void TChipStream::SetChip(std::int64_t i, const TBinChipF& chip) {
    // Only existing records: writing at LineCount would leave a record the header ignores.
    if (i < 0 || i >= head_.LineCount) throw EFileError(kMsgChipIdRange);
    SetChipID(i);
    file_.WriteAt(RecordOffset(i), chip.data(), 7);
}

void TChipStream::SetChipStr(std::int64_t i, const std::string& text) {
    TBinChipF chip;
    TAChipFunc::ChipStr2Bin(text, chip);
    SetChip(i, chip);
}

std::string TChipStream::GetChipCodeByResult() const {
    std::vector<std::uint64_t> words;
    ReadWords(words);
    // ORs the records together, so the text lists each number that occurs in the result once.
    std::uint64_t all = 0;
    for (auto w : words) all |= w;
    return TAChipFunc::ChipBin2Str(ChipFromWord(all));
}

// --- texts

std::string TChipStream::GetAllChipStr(const std::string& separator) {
    std::vector<std::uint64_t> words;
    ReadWords(words);
    const std::string sep = separator == "\r\n" ? std::string("\r\n") : separator;
    std::string out;
    out.reserve(words.size() * (24 + sep.size()));
    char buf[192];
    for (auto w : words) {
        out.append(buf, TAChipFunc::WordToText(w, buf));
        // The separator follows the last record too; SetAllChipStr drops the empty piece this
        // would leave.
        out += sep;
    }
    return out;
}

int TChipStream::GetAllChipStr(std::vector<std::string>& list, bool numbered) {
    std::vector<std::uint64_t> words;
    ReadWords(words);
    char buf[192];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string t(buf, TAChipFunc::WordToText(words[i], buf));
        list.push_back(numbered ? std::to_string(i + 1) + "=" + t : t);
    }
    // Items go to the end of list, so the returned size includes those it already held.
    return static_cast<int>(list.size());
}

void TChipStream::GetAllChipStr(std::vector<std::string>& shortList,
                                std::vector<std::string>& longList, int limit) {
    std::vector<std::uint64_t> words;
    ReadWords(words);
    char buf[192];
    for (auto w : words) {
        std::size_t n = TAChipFunc::WordToText(w, buf);
        (static_cast<int>(n) > limit ? longList : shortList).emplace_back(buf, n);
    }
}

void TChipStream::GetChipStrByPage(std::vector<std::string>& list, int page) {
    list.clear();
    // Pages start at 1 and hold 1000 records: page 3 starts at index 2000, shown as 2001.
    // SetChipID throws for page 0 and for a page that starts beyond the end.
    const std::int64_t first = (static_cast<std::int64_t>(page) - 1) * 1000;
    SetChipID(first);
    const std::int64_t n = std::min<std::int64_t>(1000, head_.LineCount - first);
    if (n <= 0) return;
    TBinChipF chips[1000];
    ReadChips(first, n, chips);
    char buf[192];
    list.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        char head[24];
        int h = std::snprintf(head, sizeof head, " %lld=", static_cast<long long>(first + i + 1));
        std::string line(head, static_cast<std::size_t>(h));
        line.append(buf, TAChipFunc::WordToText(ChipWord(chips[i]), buf));
        list.push_back(std::move(line));
    }
    while (!list.empty() && list.back().size() < 4) list.pop_back();
}

void TChipStream::SetAllChipStr(const std::string& text, int total, const std::string& separator) {
    std::vector<std::string> lines;
    if (separator.empty() || separator == "\r\n") {
        // Line breaks as a string list reads them: CR LF, LF or CR.
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t e = text.find_first_of("\r\n", i);
            if (e == std::string::npos) e = text.size();
            lines.push_back(text.substr(i, e - i));
            // CR LF counts as one break. A break at the very end leaves i at the text's size, so
            // no empty line follows.
            if (e + 1 < text.size() && text[e] == '\r' && text[e + 1] == '\n') ++e;
            i = e + 1;
        }
    } else {
        for (std::size_t i = 0;;) {
            std::size_t e = text.find(separator, i);
            if (e == std::string::npos) {
                lines.push_back(text.substr(i));
                break;
            }
            lines.push_back(text.substr(i, e - i));
            i = e + separator.size();
        }
        // A closing separator ends the last line; it starts no empty one.
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
    }
    SetAllChipStr(lines, total);
}

int TChipStream::SetAllChipStr(const std::vector<std::string>& list, int total) {
    TArrBinChipF chips(list.size());
    // The whole list is converted before the store is replaced, so an exception from a line leaves
    // the old result in place.
    for (std::size_t i = 0; i < list.size(); ++i) TAChipFunc::ChipStr2Bin(list[i], chips[i]);
    return SetAllChipBin(chips, total);
}

// --- sorting

std::uint64_t ChipTextOrderKey(std::uint64_t w) {
    return (SetRank(w & kFrontBits, 35) << 13) | SetRank((w & kBackBits) >> 40, 12);
}

std::uint64_t ChipFromTextOrderKey(std::uint64_t key) {
    return SetFromRank(key >> 13, 35) | (SetFromRank(key & 0x1FFF, 12) << 40);
}

// Mode 1 sorts by rising bet count, mode 2 by falling; other modes leave the order alone. The
// result is the largest bet count, or 0 for an empty list.
int SortResultByChipCount(TArrBinChipF& chips, int mode) {
    // Bet counts depend only on the numbers of front and back bits: 36 x 13 classes.
    std::vector<int> counts(chips.size());
    int largest = 0;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        counts[i] = ChipCountOf(ChipWord(chips[i]));
        largest = std::max(largest, counts[i]);
    }
    if (mode != 1 && mode != 2) return largest;
    std::vector<int> distinct(counts);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (mode == 2) std::reverse(distinct.begin(), distinct.end());
    auto bucketOf = [&](int c) {
        auto it = mode == 1
                      ? std::lower_bound(distinct.begin(), distinct.end(), c)
                      : std::lower_bound(distinct.begin(), distinct.end(), c, std::greater<int>());
        return static_cast<std::size_t>(it - distinct.begin());
    };
    // A counting sort keeps equal counts in their order.
    std::vector<std::size_t> start(distinct.size() + 1, 0);
    std::vector<std::size_t> bucket(chips.size());
    for (std::size_t i = 0; i < chips.size(); ++i) {
        bucket[i] = bucketOf(counts[i]);
        // Counted one slot up so the running sum gives bucket starts. Counts 6, 1, 6 in mode 1
        // give starts 0 and 1, so the 1 goes to slot 0 and the sixes to slots 1 and 2.
        ++start[bucket[i] + 1];
    }
    for (std::size_t b = 0; b < distinct.size(); ++b) start[b + 1] += start[b];
    TArrBinChipF out(chips.size());
    for (std::size_t i = 0; i < chips.size(); ++i) out[start[bucket[i]]++] = chips[i];
    chips.swap(out);
    return largest;
}

bool TChipStream::Sort(int mode) {
    if (mode == 1) {
        // As a round trip through the texts: bits outside the zones are dropped.
        std::vector<std::uint64_t> keys;
        ReadWords(keys);
        for (auto& k : keys) k = ChipTextOrderKey(k & kZones);
        RadixSort(keys);
        // Sorted keys come in runs of one front: decode each front once.
        std::uint64_t lastRank = ~0ull, lastFront = 0;
        for (auto& k : keys) {
            if ((k >> 13) != lastRank) {
                lastRank = k >> 13;
                lastFront = SetFromRank(lastRank, 35);
            }
            k = lastFront | BackFromRank(k & 0x1FFF);
        }
        ReplaceContent(keys.data(), keys.size());
        return true;
    }
    TArrBinChipF chips;
    GetAllChipBin(chips);
    // Mode 1 was handled above as text order, so rising bet count is reached through values such
    // as 11, and falling through 2 or 12.
    SortResultByChipCount(chips, mode % 10);
    SetAllChipBin(chips, -1);
    return true;
}

bool TChipStream::RandSort() {
    std::vector<std::uint64_t> words;
    ReadWords(words);
    // Bits outside the two zones are dropped, as in the text sort.
    for (auto& w : words) w &= kZones;
    TSystemRandom own;
    UnbiasedShuffle(words, random_ ? *random_ : own);
    ReplaceContent(words.data(), words.size());
    return true;
}

// --- split of multiple bets

void TChipStream::UnCombineResult() {
    if (head_.FsLineCount == 0) return;
    std::vector<std::uint64_t> words;
    ReadWords(words);
    // Sizes the output beforehand, so a split too large for the header is refused before the
    // progress window opens.
    std::int64_t total = 0;
    for (auto w : words) total += SplitOutCount(w);
    if (total > INT32_MAX) throw EFileError(kMsgTooManyChips);

    IProgressPtr progress = NewfrmProgress();
    progress->SetLabel(kMsgSplitLabel);
    progress->SetMax(head_.LineCount);
    progress->SetPosition(0);
    SetProgressCanceled(false);
    TPump pump(*progress, pump_ms_);

    // Front combinations by front size: rows of positions among the record's front numbers.
    std::map<int, std::vector<std::uint8_t>> rowsBySize;
    // Makes the five-number combinations once for each front count met. References into a std::map
    // survive later inserts, so a returned row list stays valid.
    auto rowsFor = [&](int f) -> const std::vector<std::uint8_t>& {
        auto it = rowsBySize.find(f);
        if (it != rowsBySize.end()) return it->second;
        TCombination comb(f, 0, 5);
        comb.GenerateCombination(0);
        std::vector<std::uint8_t> rows(comb.Row(0), comb.Row(0) + 5 * comb.Count());
        return rowsBySize.emplace(f, std::move(rows)).first->second;
    };

    TChipStreamHead h = head_;
    // Each record written is a single bet, so both counts equal the total and no multiples remain.
    h.ChipCount = h.LineCount = static_cast<std::int32_t>(total);
    h.FsLineCount = 0;
    bool cancelled = false;
    {
        TReplaceFile out(name_);
        auto hb = h.Encode();
        out.Append(hb.data(), hb.size());
        TRecordSink sink(out);
        std::uint64_t frontBit[35];
        for (std::size_t i = 0; i < words.size() && !cancelled; ++i) {
            if (i % 50 == 1) {
                pump.Tick(static_cast<long long>(i));
                if (ProgressCanceled()) break;
            }
            const std::uint64_t w = words[i] & kZones;
            const int f = FrontBitCount(w);
            const std::uint64_t front = w & kFrontBits, back = w & kBackBits;
            // Skipped just as SplitOutCount counts them as 0, so the records written match the
            // total in the header.
            if (f < 5) continue;
            const TBackParts pairs(back);
            if (f == 5) {
                for (int p = 0; p < pairs.count; ++p) sink.Put(front | pairs.part[p]);
                continue;
            }
            int nb = 0;
            for (std::uint64_t x = front; x; x &= x - 1) frontBit[nb++] = x & (~x + 1);
            const std::vector<std::uint8_t>& rows = rowsFor(f);
            std::uint64_t sinceCheck = 0;
            for (std::size_t r = 0; r < rows.size(); r += 5) {
                // Row entries are 1-based positions, hence the - 1. With six fronts the row 1 2 3
                // 4 6 leaves out the fifth-lowest number.
                const std::uint64_t fw = frontBit[rows[r] - 1] | frontBit[rows[r + 1] - 1] |
                                         frontBit[rows[r + 2] - 1] | frontBit[rows[r + 3] - 1] |
                                         frontBit[rows[r + 4] - 1];
                for (int p = 0; p < pairs.count; ++p) sink.Put(fw | pairs.part[p]);
                // A large record is a long pass of its own: keep the GUI and cancel alive.
                if ((sinceCheck += static_cast<std::uint64_t>(pairs.count)) >= (1u << 20)) {
                    sinceCheck = 0;
                    pump.Tick(static_cast<long long>(i));
                    if (ProgressCanceled()) {
                        cancelled = true;
                        break;
                    }
                }
            }
        }
        // The break at the periodic check leaves cancelled false, so the flag is read once more;
        // otherwise a partial output would be committed.
        if (ProgressCanceled()) cancelled = true;
        if (!cancelled) {
            sink.Flush();
            out.Commit();
        }
    }
    // On a cancel nothing was committed, and head_ and the open file stay as they were.
    if (cancelled) return;
    head_ = h;
    ReopenAfterReplace();
}

} // namespace numsieve
