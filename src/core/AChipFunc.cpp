/*
 * Converts a bet between text such as "01 02 03 04 05 + 06 07", a bit mask and seven number bytes,
 * and derives counts, ranks, neighbouring sets and feature strings from these forms. In the mask,
 * front numbers 1-35 occupy bits 0-34 and back numbers 1-12 bits 40-51. The number bytes hold the
 * front in slots 0-4 and the back in slots 5-6, with 0 for an empty slot. Bet text is parsed by
 * CodeValues and collected as bits or flags, so text written back from them is ascending and
 * without duplicates.
 */
#include "core/AChipFunc.h"

#include "core/Errors.h"
#include "core/LotFuncBase.h"
#include "core/LotteryInit.h"
#include "core/ShareFunc.h"
#include "core/StrUtil.h"
#include "core/TextCodec.h"

#include <cstdio>
#include <cstring>

namespace numsieve {
namespace {

constexpr int kFrontMax = 35;
constexpr int kBackMax = 12;

constexpr std::int64_t Binom(int n, int k) {
    if (k < 0 || n < k) return 0;
    std::int64_t r = 1;
    // Multiplying before dividing keeps each step exact, since r becomes C(n, i + 1): for n = 5, k
    // = 2 it goes 1, 5, 10.
    for (int i = 0; i < k; ++i) r = r * (n - i) / (i + 1);
    return r;
}

// Cum[i][x] = sum over v = 1..x of C(35 - v, 4 - i): the sets that start below x at place i.
struct RankTable {
    std::int32_t cum[5][36]{};
    constexpr RankTable() {
        for (int i = 0; i < 5; ++i) {
            cum[i][0] = 0;
            for (int v = 1; v <= 35; ++v)
                cum[i][v] = cum[i][v - 1] + static_cast<std::int32_t>(Binom(35 - v, 4 - i));
        }
    }
};
constexpr RankTable kRank;

// A two-character field read as an integer: leading blanks, an optional sign, digits.
int FieldToInt(std::string_view f) {
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    bool neg = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
    // A field of blanks or a lone sign ends here. Trailing blanks fail in the loop below, so "5 "
    // throws while " 5" gives 5.
    if (i >= f.size()) throw EConvertError("'" + std::string(f) + "' is not a valid integer value");
    int v = 0;
    for (; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9')
            throw EConvertError("'" + std::string(f) + "' is not a valid integer value");
        v = v * 10 + (f[i] - '0');
    }
    return neg ? -v : v;
}

void AppendCode(std::string& out, int n) {
    if (!out.empty()) out += ' ';
    char b[12];
    std::snprintf(b, sizeof b, "%02d", n);
    out += b;
}

std::string FlagsText(const bool* flags, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        if (flags[i]) AppendCode(out, i + 1);
    return out;
}

// Numbers 1-35 of a code text as flags; out-of-range codes ignored.
void MarkCodes(std::string_view codes, bool* flags) {
    for (int c : TAChipFunc::CodeValues(codes))
        if (c >= 1 && c <= kFrontMax) flags[c - 1] = true;
}

template <class F> std::string Eigen(const TBinChipD& chip, F f) {
    std::string s(7, '0');
    for (int i = 0; i < 7; ++i) s[i] = f(static_cast<int>(chip[i]));
    return s;
}

} // namespace

// The count comes from the length alone: "01 02 03" has 8 characters, and (8 + 1) / 3 = 3. The
// character between two fields is not looked at, so a comma serves as well as a blank, but each
// number needs its two characters.
std::vector<int> TAChipFunc::CodeValues(std::string_view codes) {
    std::string_view t = StrUtil::TrimView(codes);
    const int n = static_cast<int>((t.size() + 1) / 3);
    std::vector<int> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(FieldToInt(t.substr(3 * i, 2)));
    return out;
}

bool TAChipFunc::Result2BaseSpec(std::string_view text, std::string& front, std::string& back) {
    front.clear();
    back.clear();
    if (StrUtil::TrimView(text).empty()) return false;
    std::size_t p = text.find('+');
    if (p == std::string_view::npos) {
        front = StrUtil::Trim(text);
        return true;
    }
    front = StrUtil::Trim(text.substr(0, p));
    back = StrUtil::Trim(text.substr(p + 1, 500));
    return true;
}

void TAChipFunc::ChipStr2Bin(std::string_view text, TBinChipF& chip) {
    // Cleared before parsing and assigned at the end, so blank text, or a field that makes
    // CodeValues throw, leaves an empty mask.
    chip.fill(0);
    std::string front, back;
    if (!Result2BaseSpec(text, front, back)) return;
    std::vector<int> f = CodeValues(front);
    std::vector<int> b = CodeValues(back);
    std::uint64_t w = 0;
    for (int c : f)
        if (c >= 1 && c <= kFrontMax) w |= 1ull << (c - 1);
    for (int c : b)
        if (c >= 1 && c <= kBackMax) w |= 1ull << (40 + c - 1);
    chip = ChipFromWord(w);
}

// Taking the lowest set bit each round gives ascending codes. The longest text has 35 * 3 - 1 =
// 104 front characters and 2 + 12 * 3 = 38 for the back, 142 in all. No terminating zero is
// written, so callers need the returned length.
std::size_t TAChipFunc::WordToText(std::uint64_t word, char* out) {
    char* p = out;
    std::uint64_t f = word & kFrontBits;
    while (f) {
        const char* code = ChipCodeStr[__builtin_ctzll(f)];
        if (p != out) *p++ = ' ';
        *p++ = code[0];
        *p++ = code[1];
        f &= f - 1;
    }
    std::uint64_t b = word & kBackBits;
    if (b) {
        *p++ = ' ';
        *p++ = '+';
        while (b) {
            // The table is indexed by bit position without subtracting 40, so back number 1 is
            // read from entry 40.
            const char* code = ChipCodeStr[__builtin_ctzll(b)];
            *p++ = ' ';
            *p++ = code[0];
            *p++ = code[1];
            b &= b - 1;
        }
        // A mask with back numbers only gives " + 01": trim the front blank as BaseSpec2Result.
        if (out[0] == ' ') {
            std::size_t len = static_cast<std::size_t>(p - out) - 1;
            std::memmove(out, out + 1, len);
            return len;
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::string TAChipFunc::ChipBin2Str(const TBinChipF& chip) {
    char buf[192];
    std::size_t n = WordToText(ChipWord(chip), buf);
    return std::string(buf, n);
}

void TAChipFunc::WordToNumbersSlow(std::uint64_t word, TBinChipD& out) {
    out.fill(0);
    int n = 0;
    std::uint64_t f = word & kFrontBits;
    while (f) {
        if (++n > 7) return; // more than seven front numbers: the conversion stops
        out[n - 1] = static_cast<std::uint8_t>(__builtin_ctzll(f) + 1);
        f &= f - 1;
    }
    // Back numbers start at slot 5 whatever the front count was. A sixth or seventh front number
    // sits in slots 5 and 6 until back numbers overwrite it; with fewer than five, the unused
    // front slots stay 0.
    n = 5;
    std::uint64_t b = word & kBackBits;
    while (b) {
        if (++n > 7) return;
        out[n - 1] = static_cast<std::uint8_t>(__builtin_ctzll(b) - 40 + 1);
        b &= b - 1;
    }
}

void TAChipFunc::ChipBin2DS(const TBinChipF& chip, TBinChipD& out) {
    // Bits outside the zones (bits 3-7 of byte 4, 4-7 of byte 6) are read as the bytes say.
    std::uint64_t w = ChipWord(chip);
    std::uint64_t zones = w & (kFrontBits | kBackBits);
    // Without stray bits the word routine does the work. Otherwise the bytes are walked one by one
    // and a stray bit counts as a number: bit 3 of byte 4 gives 4 * 8 + 3 + 1 = 36.
    if (zones == w) {
        WordToNumbers(w, out);
        return;
    }
    out.fill(0);
    int n = 0;
    for (int byte = 0; byte < 5; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (chip[byte] & (1 << bit)) {
                if (++n > 7) return;
                out[n - 1] = static_cast<std::uint8_t>(byte * 8 + bit + 1);
            }
    n = 5;
    for (int byte = 5; byte < 7; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (chip[byte] & (1 << bit)) {
                if (++n > 7) return;
                out[n - 1] = static_cast<std::uint8_t>((byte - 5) * 8 + bit + 1);
            }
}

void TAChipFunc::ChipStr2BinD(std::string_view text, TBinChipD& chip) {
    TBinChipF f;
    ChipStr2Bin(text, f);
    ChipBin2DS(f, chip);
}

void TAChipFunc::ChipBin2FS(const TBinChipD& chip, TBinChipF& out) {
    std::uint64_t w = 0;
    for (int i = 0; i < 5; ++i)
        if (chip[i] >= 1 && chip[i] <= kFrontMax) w |= 1ull << (chip[i] - 1);
    for (int i = 5; i < 7; ++i)
        if (chip[i] >= 1 && chip[i] <= kBackMax) w |= 1ull << (40 + chip[i] - 1);
    out = ChipFromWord(w);
}

std::vector<std::string> TAChipFunc::StrChip2StrArr(std::string_view text) {
    std::string t(text);
    if (t.find(',') == std::string::npos) t = ChangeFormatKH2DH(t);
    if (t.empty()) return {};
    return StrUtil::Split(t, ',');
}

std::int64_t TAChipFunc::TotalListCount(int n, int k, int fixed) {
    return TShareFunc::TotalListCount(n, k, fixed);
}

int TAChipFunc::GetChipCount(std::uint64_t word) {
    std::int64_t f = TotalListCount(FrontBitCount(word), 5, 0);
    std::int64_t b = TotalListCount(BackBitCount(word), 2, 0);
    // A back factor below 2 is left out, so a factor of 0 does not cancel the front count.
    return static_cast<int>(b >= 2 ? f * b : f);
}

int TAChipFunc::GetChipCount(const TBinChipF& chip) { return GetChipCount(ChipWord(chip)); }

int TAChipFunc::GetChipCount(std::string_view text) {
    std::string t(text);
    // Bracketed text becomes comma-separated, "(01)(02)" giving "01,02", which CodeValues can read
    // because it skips every third character.
    if (t.find('(') != std::string::npos) t = ChangeFormatKH2DH(t);
    TBinChipF chip;
    ChipStr2Bin(t, chip);
    return GetChipCount(chip);
}

std::string TAChipFunc::GetChipInfo(const TBinChipF& chip) {
    const std::uint64_t w = ChipWord(chip);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d 个前区号码，%d 个后区号码，共 %d 注", FrontBitCount(w),
                  BackBitCount(w), GetChipCount(w));
    return buf;
}

std::string TAChipFunc::GetChipInfo(std::string_view text) {
    TBinChipF chip;
    ChipStr2Bin(text, chip);
    return GetChipInfo(chip);
}

void TAChipFunc::BinChipAdd(const TBinChipF& a, const TBinChipF& b, TBinChipF& c) {
    for (int i = 0; i < 7; ++i) c[i] = a[i] | b[i];
}

std::string TAChipFunc::ValidateChip(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == ' ' || ch == '+' || (ch >= '0' && ch <= '9')) continue;
        // The UTF-8 lead byte gives the length, so the message quotes a whole character and not a
        // broken piece of one.
        std::size_t len = 1;
        unsigned char u = static_cast<unsigned char>(ch);
        if (u >= 0xF0) len = 4;
        else if (u >= 0xE0) len = 3;
        else if (u >= 0xC0) len = 2;
        return std::string(text) + " 包含非法字符：" + std::string(text.substr(i, len));
    }
    return {};
}

std::string TAChipFunc::BaseSpec2Result(std::string_view front, std::string_view back) {
    std::string f = StrUtil::Trim(front);
    std::string_view b = StrUtil::TrimView(back);
    if (b.empty()) return f;
    return f + " + " + std::string(b);
}

// A digit, # or * outside brackets is an item of its own, and a bracketed run is one item:
// "1(23)4" becomes "1,23,4". Text that already has a comma is returned unchanged.
std::string TAChipFunc::ChangeFormatKH2DH(std::string_view text) {
    if (text.find(',') != std::string_view::npos) return std::string(text);
    std::string out;
    bool inBracket = false;
    for (char ch : text) {
        if (ch == '#' || ch == '*' || (ch >= '0' && ch <= '9')) {
            out += ch;
            if (!inBracket) out += ',';
        } else if (ch == '(') {
            inBracket = true;
        } else if (ch == ')') {
            inBracket = false;
            out += ',';
        }
    }
    if (out.size() > 1) out.pop_back();
    return out;
}

// Reverses ChangeFormatKH2DH: "1,23,4" becomes "1(23)4". An empty item is written as # to hold its
// place, except one after a trailing comma.
std::string TAChipFunc::ChangeFormatDH2KH(std::string_view text) {
    if (text.find(',') == std::string_view::npos) return std::string(text);
    std::vector<std::string> items = StrUtil::Split(text, ',');
    if (!items.empty() && items.back().empty()) items.pop_back();
    std::string out;
    for (const auto& raw : items) {
        std::string item = StrUtil::Trim(raw);
        if (item.empty())
            out += '#';
        else if (TextCodec::CharCount(item) > 1)
            out += "(" + item + ")";
        else
            out += item;
    }
    return out;
}

std::string TAChipFunc::GetOverlayIDs(const std::vector<std::int32_t>& counts, int mode,
                                      std::int64_t coverage) {
    return TLotFuncBase::GetOverlayIDs(counts, mode, coverage);
}

// Counts the sets that come earlier, place by place: the table difference covers the values
// skipped between prev and v. 1 2 3 4 5 skips none and ranks 1; 1 2 3 4 6 skips one value at the
// last place and ranks 2. The input must ascend strictly, or a difference can turn negative.
int TAChipFunc::FastCalcChipID(const std::uint8_t* c) {
    int rank = 0, prev = 0;
    for (int i = 0; i < 5; ++i) {
        int v = c[i];
        // The clamp keeps v - 1 and prev inside columns 0-35 of the table, even for an empty slot
        // of 0.
        if (v < 1) v = 1;
        if (v > 35) v = 35;
        rank += kRank.cum[i][v - 1] - kRank.cum[i][prev];
        prev = v;
    }
    return rank + 1;
}

int TAChipFunc::FastCalcChipIDFromWord(std::uint64_t word) {
    // The word should hold exactly five front numbers: missing ones stay 0 and are clamped to 1 by
    // FastCalcChipID, and of a longer set the lowest five are ranked.
    std::uint8_t c[5] = {};
    std::uint64_t f = word & kFrontBits;
    for (int i = 0; i < 5 && f; ++i) {
        c[i] = static_cast<std::uint8_t>(__builtin_ctzll(f) + 1);
        f &= f - 1;
    }
    return FastCalcChipID(c);
}

std::string TAChipFunc::ChipBool2Str(const TChipFlags& flags) { return FlagsText(flags.data(), 35); }

void TAChipFunc::ChipStr2Bool(std::string_view codes, TChipFlags& flags) {
    flags.fill(false);
    MarkCodes(codes, flags.data());
}

int TAChipFunc::GetCodeCount(std::string_view codes) {
    return static_cast<int>((StrUtil::TrimView(codes).size() + 1) / 3);
}

std::string TAChipFunc::GetCodeFromChip(std::string_view codes, int i) {
    if (i < 1) return {};
    // i counts from 1: the second code starts at 3 * 2 - 3 = 3. The text is not trimmed here, so a
    // leading blank shifts the fields.
    std::size_t pos = static_cast<std::size_t>(3 * i - 3);
    if (pos >= codes.size()) return {};
    return std::string(codes.substr(pos, 2));
}

std::string TAChipFunc::GetCorporaChip(int first, int last) {
    std::string out;
    for (int n = first; n <= last; ++n) AppendCode(out, n);
    return out;
}

bool TAChipFunc::IsIncludeCode(const TBinChipD& chip, int code) {
    if (code == 0) return false;
    for (auto b : chip)
        if (b == code) return true;
    return false;
}

bool TAChipFunc::SortChipCode(std::string& codes) {
    TChipFlags flags;
    // The flags sort, merge duplicates and drop numbers above 35. A bad field throws before codes
    // is assigned, so the caller's text survives.
    ChipStr2Bool(codes, flags);
    codes = ChipBool2Str(flags);
    return true;
}

std::string TAChipFunc::StrChipAdd(std::string_view a, std::string_view b) {
    bool flags[35] = {};
    MarkCodes(a, flags);
    MarkCodes(b, flags);
    return FlagsText(flags, 35);
}

std::string TAChipFunc::StrChipSubtract(std::string_view a, std::string_view b) {
    bool fa[35] = {}, fb[35] = {};
    MarkCodes(a, fa);
    MarkCodes(b, fb);
    for (int i = 0; i < 35; ++i) fa[i] = fa[i] && !fb[i];
    return FlagsText(fa, 35);
}

std::string TAChipFunc::GetChipByBitStr(std::string_view positions) {
    std::vector<std::string> items = StrUtil::Split(positions, ',');
    std::string front, back;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < 5)
            front = StrChipAdd(front, items[i]);
        else
            back = StrChipAdd(back, items[i]);
    }
    return BaseSpec2Result(front, back);
}

int TAChipFunc::GetCodeIndex(const TBinChipD& chip, int code) {
    for (int i = 0; i < 5; ++i)
        if (chip[i] == code) return i + 1;
    return -1;
}

// Lists the sets that share exactly four numbers with the given ascending five. Each dropped
// number has 35 - 5 = 30 replacements, so 5 * 30 = 150 sets result, the reserved size. Slots 5 and
// 6 stay 0.
void TAChipFunc::Get2BounsChip(const std::uint8_t* given, TArrBinChipD& out) {
    out.clear();
    out.reserve(150);
    // Kept four-position subsets in order: drop position 5, 4, 3, 2, 1.
    for (int drop = 4; drop >= 0; --drop) {
        int kept[4];
        for (int i = 0, k = 0; i < 5; ++i)
            if (i != drop) kept[k++] = given[i];
        for (int s = 0; s < 5; ++s) {
            TBinChipD d{};
            for (int i = 0, k = 0; i < 5; ++i)
                if (i != s) d[i] = static_cast<std::uint8_t>(kept[k++]);
            // The new number must lie strictly between its neighbours; an empty range adds
            // nothing. For 1 2 3 4 5 with 5 dropped, the last slot alone is open, from 5 to 35.
            int lo = s == 0 ? 1 : d[s - 1] + 1;
            int hi = s == 4 ? 35 : d[s + 1] - 1;
            for (int v = lo; v <= hi; ++v) {
                // Putting the dropped number back would rebuild the given set. This happens where
                // s equals drop; in the other slots given[s] lies outside lo..hi.
                if (v == given[s]) continue;
                d[s] = static_cast<std::uint8_t>(v);
                out.push_back(d);
            }
        }
    }
}

std::string TAChipFunc::GetChipOddEigen(const TBinChipD& c) {
    return Eigen(c, [](int n) { return n % 2 ? '1' : '0'; });
}
std::string TAChipFunc::GetChipGwBigEigen(const TBinChipD& c) {
    return Eigen(c, [](int n) { return n % 10 >= 5 ? '1' : '0'; });
}
std::string TAChipFunc::GetChipPrimeEigen(const TBinChipD& c) {
    return Eigen(c, [](int n) { return IsPrimeCode(n) ? '1' : '0'; });
}
std::string TAChipFunc::GetChipGwPrimeEigen(const TBinChipD& c) {
    return Eigen(c, [](int n) {
        int t = n % 10;
        return (t == 1 || t == 2 || t == 3 || t == 5 || t == 7) ? '1' : '0';
    });
}
std::string TAChipFunc::GetChip012Eigen(const TBinChipD& c) {
    return Eigen(c, [](int n) { return static_cast<char>('0' + n % 3); });
}
std::string TAChipFunc::GetChipGw012Eigen(const TBinChipD& c) {
    // The last digit is taken first, so 14 gives 4 % 3 = 1 where GetChip012Eigen gives 14 % 3 = 2.
    return Eigen(c, [](int n) { return static_cast<char>('0' + (n % 10) % 3); });
}
std::string TAChipFunc::GetChipGwYinYangEigen(const TBinChipD& c) {
    return Eigen(c, [](int n) {
        int t = n % 10;
        // A last digit of 0 is in the set, so an empty slot also gives 1.
        return (t == 0 || t == 3 || t == 4 || t == 6 || t == 7) ? '1' : '0';
    });
}

} // namespace numsieve
