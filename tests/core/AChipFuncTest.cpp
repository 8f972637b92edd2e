/*
 * Checks the bet arithmetic that the rest of the program builds on, mostly by running tables of
 * literal inputs through TAChipFunc and comparing readable results. A bet exists in three shapes
 * here: a text, a seven-byte mask with one bit per number, and an array of seven numbers; the
 * tests convert between them in both directions. Two small helpers turn masks and arrays into
 * strings, so a failure prints values that can be compared by eye. The tests share no state and
 * may run in any order.
 */
#include "core/AChipFunc.h"
#include "core/Errors.h"

#include <gtest/gtest.h>
#include <set>

namespace numsieve {
namespace {

// Two hex digits per byte, in storage order. The first five groups hold the front numbers and the
// last two the back numbers, low bit first: number 35 is bit 34, which is bit 2 of the fifth byte
// and prints as 04.
std::string Hex(const TBinChipF& c) {
    std::string s;
    char b[4];
    for (auto x : c) {
        std::snprintf(b, sizeof b, "%02X", x);
        if (!s.empty()) s += ' ';
        s += b;
    }
    return s;
}

// Empty slots print as 0, so the expected strings in the tables have seven entries even for short
// bets.
std::string Numbers(const TBinChipD& d) {
    std::string s;
    for (auto x : d) {
        if (!s.empty()) s += ' ';
        s += std::to_string(x);
    }
    return s;
}

// One text with its expected mask, bet count and normalised text. A null back skips the reverse
// conversion for that case.
struct TextCase {
    const char* name;
    const char* text;
    const char* mask;
    int count;
    const char* back; // text from ChipBin2Str
};

// The count is C(front, 5) times C(back, 2), but a back part of two or fewer numbers multiplies by
// 1. So 6+3 gives 6 * 3 = 18, 6+1 and 6+2 both give 6, and fewer than five front numbers give 0.
// The full space gives 324632 * 66 = 21425712.
TEST(AChipFunc, TextToMaskCountAndBack) {
    const TextCase cases[] = {
        {"single bet", "01 02 03 04 05 + 01 02", "1F 00 00 00 00 03 00", 1,
         "01 02 03 04 05 + 01 02"},
        {"top numbers", "35 + 12", "00 00 00 00 04 00 08", 0, "35 + 12"},
        {"6+3", "01 02 03 04 05 06 + 01 02 03", "3F 00 00 00 00 07 00", 18,
         "01 02 03 04 05 06 + 01 02 03"},
        {"6+1", "01 02 03 04 05 06 + 01", "3F 00 00 00 00 01 00", 6, "01 02 03 04 05 06 + 01"},
        {"6+2", "01 02 03 04 05 06 + 01 02", "3F 00 00 00 00 03 00", 6,
         "01 02 03 04 05 06 + 01 02"},
        {"front only", "01 02 03 04 05", "1F 00 00 00 00 00 00", 1, "01 02 03 04 05"},
        {"out of range codes", "36 00 01 + 13 00 12", "01 00 00 00 00 00 08", 0, "01 + 12"},
        {"unsorted, extra blanks", "  05 04 03 02 01+ 02 01 ", "1F 00 00 00 00 03 00", 1,
         "01 02 03 04 05 + 01 02"},
        {"blank", "   ", "00 00 00 00 00 00 00", 0, ""},
        {"full space",
         "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 "
         "25 26 27 28 29 30 31 32 33 34 35 + 01 02 03 04 05 06 07 08 09 10 11 12",
         "FF FF FF FF 07 FF 0F", 21425712, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBinChipF m;
        // The comparison covers seven bytes, zeros included, so ChipStr2Bin has to set the bytes
        // that receive no number as well. Codes outside 01-35 or 01-12 are dropped without an
        // error.
        TAChipFunc::ChipStr2Bin(c.text, m);
        EXPECT_EQ(Hex(m), c.mask);
        EXPECT_EQ(TAChipFunc::GetChipCount(m), c.count);
        // The overload that takes the text must agree with the one that takes the mask, also on
        // unsorted and blank input.
        EXPECT_EQ(TAChipFunc::GetChipCount(std::string_view(c.text)), c.count);
        if (c.back) {
            EXPECT_EQ(TAChipFunc::ChipBin2Str(m), c.back);
        }
    }
}

// Text that is not two ASCII digits in a code field must raise EConvertError, unlike an
// out-of-range code, which is skipped. "1 2 3 4 5" fails because its first field is read as "1 ",
// and full-width digits are not accepted as digits.
TEST(AChipFunc, MalformedTextsRaiseConversionError) {
    const char* bad[] = {"0a 02 03", "01 02 + x1", "1 2 3 4 5", "01 02 03 04 05 + 1x", "０１ 02"};
    for (const char* t : bad) {
        TBinChipF m;
        EXPECT_THROW(TAChipFunc::ChipStr2Bin(t, m), EConvertError) << t;
    }
    // Fields are read at fixed places: the separator is not examined, and a short last field
    // is not a code (nothing is read beyond the text).
    const char* fixed[][2] = {
        {"01,02,03", "01 02 03"}, {"01 02 3", "01 02"}, {"01 02 03 04 0", "01 02 03 04"}};
    for (const auto& c : fixed) {
        TBinChipF m;
        TAChipFunc::ChipStr2Bin(c[0], m);
        EXPECT_EQ(TAChipFunc::ChipBin2Str(m), c[1]) << c[0];
    }
    // An empty string means the text is valid. Otherwise the message repeats the text and names
    // only the first illegal character: the comma wins over the later 号, and a multi-byte
    // character is reported whole.
    EXPECT_EQ(TAChipFunc::ValidateChip("01 02 + 03"), "");
    EXPECT_EQ(TAChipFunc::ValidateChip("01,02 号"), "01,02 号 包含非法字符：,");
    EXPECT_EQ(TAChipFunc::ValidateChip("01 号"), "01 号 包含非法字符：号");
}

// Front numbers fill the slots from 0 upwards, then back numbers go into slots 5 and 6 over what
// is there: 7+2 gives 1 2 3 4 5 1 2. With eight front numbers the first seven take the array and
// the back part is not stored.
TEST(AChipFunc, MaskToNumbers) {
    struct {
        const char* text;
        const char* numbers;
    } cases[] = {
        {"02 09 17 25 33 + 04 11", "2 9 17 25 33 4 11"},
        {"01 02 03 04 05 06", "1 2 3 4 5 6 0"},
        {"01 02 03 04 05 06 07", "1 2 3 4 5 6 7"},
        {"01 02 03 04 05 06 07 + 01 02", "1 2 3 4 5 1 2"},
        {"01 02 03 04 05 06 + 09", "1 2 3 4 5 9 0"},
        {"01 02 03 04 05 06 07 08 + 01 02", "1 2 3 4 5 6 7"},
        {"+ 03", "0 0 0 0 0 3 0"},
    };
    for (const auto& c : cases) {
        TBinChipF m;
        TBinChipD d;
        TAChipFunc::ChipStr2Bin(c.text, m);
        TAChipFunc::ChipBin2DS(m, d);
        EXPECT_EQ(Numbers(d), c.numbers) << c.text;
        // The route over the 64-bit word must give the same array as the route over the bytes.
        TAChipFunc::WordToNumbers(ChipWord(m), d);
        EXPECT_EQ(Numbers(d), c.numbers) << c.text;
    }
    TBinChipD d = {2, 9, 17, 25, 33, 4, 11};
    TBinChipF f;
    TAChipFunc::ChipBin2FS(d, f);
    EXPECT_EQ(TAChipFunc::ChipBin2Str(f), "02 09 17 25 33 + 04 11");
    // Back number 4 is bit 3 of the sixth byte (08), and 11 is bit 10 of the back part, so bit 2
    // of the seventh byte (04).
    EXPECT_EQ(f[5], 0x08);
    EXPECT_EQ(f[6], 0x04);
}

// Ranks start at 1. C(34, 4) = 46376 sets begin with 1, so 2 3 4 5 6 has rank 46377, and the last
// set has rank C(35, 5) = 324632.
TEST(AChipFunc, FastCalcChipIdIsTheLexicographicRank) {
    const std::uint8_t first[5] = {1, 2, 3, 4, 5}, second[5] = {2, 3, 4, 5, 6},
                       last[5] = {31, 32, 33, 34, 35};
    EXPECT_EQ(TAChipFunc::FastCalcChipID(first), 1);
    EXPECT_EQ(TAChipFunc::FastCalcChipID(second), 46377);
    EXPECT_EQ(TAChipFunc::FastCalcChipID(last), 324632);
    // Every front set in lexicographic order gets the next rank.
    int expected = 0;
    std::uint8_t c[5];
    // Each upper bound leaves room for the larger numbers still to be chosen, so the loops produce
    // strictly rising sets without a further check.
    for (c[0] = 1; c[0] <= 31; ++c[0])
        for (c[1] = c[0] + 1; c[1] <= 32; ++c[1])
            for (c[2] = c[1] + 1; c[2] <= 33; ++c[2])
                for (c[3] = c[2] + 1; c[3] <= 34; ++c[3])
                    for (c[4] = c[3] + 1; c[4] <= 35; ++c[4]) {
                        ++expected;
                        std::uint64_t w = 0;
                        for (int i = 0; i < 5; ++i) w |= 1ull << (c[i] - 1);
                        ASSERT_EQ(TAChipFunc::FastCalcChipID(c), expected);
                        ASSERT_EQ(TAChipFunc::FastCalcChipIDFromWord(w), expected);
                    }
    EXPECT_EQ(expected, 324632);
}

// Replacing one of five numbers by one of the 30 others gives 5 * 30 = 150 sets. The last number
// is replaced first, so entries 0 to 29 run from 1 2 3 4 6 to 1 2 3 4 35, and entry 30 starts the
// replacements of the 4.
TEST(AChipFunc, NearFrontSets) {
    const std::uint8_t given[5] = {1, 2, 3, 4, 5};
    TArrBinChipD out;
    TAChipFunc::Get2BounsChip(given, out);
    ASSERT_EQ(out.size(), 150u);
    auto front = [](const TBinChipD& d) {
        std::string s;
        for (int i = 0; i < 5; ++i) {
            if (i) s += ' ';
            s += std::to_string(d[i]);
        }
        s += '|';
        s += std::to_string(d[5]);
        s += std::to_string(d[6]);
        return s;
    };
    EXPECT_EQ(front(out[0]), "1 2 3 4 6|00");
    EXPECT_EQ(front(out[29]), "1 2 3 4 35|00");
    EXPECT_EQ(front(out[30]), "1 2 3 5 6|00");
    // Each entry shares exactly four numbers with the given set, and none repeats.
    const std::uint8_t other[5] = {3, 11, 17, 28, 35};
    // The same vector is passed again, so a size of 150 also shows that old entries are replaced
    // and not added to.
    TAChipFunc::Get2BounsChip(other, out);
    ASSERT_EQ(out.size(), 150u);
    std::set<std::string> seen;
    for (const auto& d : out) {
        int shared = 0;
        for (int i = 0; i < 5; ++i) {
            if (i) {
                // Strictly rising numbers rule out repeats inside an entry; the set below rules
                // out repeated entries.
                EXPECT_LT(d[i - 1], d[i]);
            }
            for (int j = 0; j < 5; ++j) shared += d[i] == other[j];
        }
        EXPECT_EQ(shared, 4);
        seen.insert(front(d));
    }
    EXPECT_EQ(seen.size(), 150u);
}

// One notation puts several digits of a position in brackets, the other separates positions by
// commas. An empty field becomes "#" on the way to brackets, while a trailing comma adds no
// position. Text already in the target notation comes back unchanged.
TEST(AChipFunc, FormatConversions) {
    struct {
        const char* in;
        const char* kh2dh;
        const char* dh2kh;
    } cases[] = {
        {"1(23)4", "1,23,4", "1(23)4"},     {"1,23,,4", "1,23,,4", "1(23)#4"},
        {"1,23,4,", "1,23,4,", "1(23)4"},   {"#*5", "#,*,5", "#*5"},
        {"1 (2 3) x", "1,23", "1 (2 3) x"}, {"7", "7", "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TAChipFunc::ChangeFormatKH2DH(c.in), c.kh2dh) << c.in;
        EXPECT_EQ(TAChipFunc::ChangeFormatDH2KH(c.in), c.dh2kh) << c.in;
    }
    EXPECT_EQ(TAChipFunc::StrChip2StrArr("1(23)4"), (std::vector<std::string>{"1", "23", "4"}));
    EXPECT_EQ(TAChipFunc::GetChipCount(std::string_view("")), 0);
}

TEST(AChipFunc, CodeTexts) {
    EXPECT_EQ(TAChipFunc::GetCodeCount(" 03 07 12 "), 3);
    EXPECT_EQ(TAChipFunc::GetCodeCount(""), 0);
    EXPECT_EQ(TAChipFunc::GetCodeFromChip("03 07 12", 2), "07");
    EXPECT_EQ(TAChipFunc::GetCodeFromChip("03 07 12", 4), "");
    EXPECT_EQ(TAChipFunc::GetCorporaChip(3, 6), "03 04 05 06");
    EXPECT_EQ(TAChipFunc::GetCorporaChip(6, 3), "");
    std::string s = "12 03 07 03 36";
    EXPECT_TRUE(TAChipFunc::SortChipCode(s));
    EXPECT_EQ(s, "03 07 12");
    EXPECT_EQ(TAChipFunc::StrChipAdd("01 05", "05 09"), "01 05 09");
    EXPECT_EQ(TAChipFunc::StrChipSubtract("01 05 09", "05"), "01 09");
    // The first five comma fields form the front part and the later ones the back part. The empty
    // third field still counts as a field, which is why "20 21" is the last front group.
    EXPECT_EQ(TAChipFunc::GetChipByBitStr("01 02,05 06,,10,20 21,03,04 05"),
              "01 02 05 06 10 20 21 + 03 04 05");
    EXPECT_EQ(TAChipFunc::GetChipByBitStr("01,02"), "01 02");
    TChipFlags flags;
    TAChipFunc::ChipStr2Bool("35 01 40", flags);
    EXPECT_EQ(TAChipFunc::ChipBool2Str(flags), "01 35");

    const TBinChipD d = {2, 9, 17, 25, 33, 4, 11};
    EXPECT_TRUE(TAChipFunc::IsIncludeCode(d, 11));
    // A zero slot means "no number", so looking for 0 in an empty array must fail.
    EXPECT_FALSE(TAChipFunc::IsIncludeCode(TBinChipD{}, 0));
    // The index counts from 1. The 11 stands in a back slot of this array and still yields -1.
    EXPECT_EQ(TAChipFunc::GetCodeIndex(d, 17), 3);
    EXPECT_EQ(TAChipFunc::GetCodeIndex(d, 11), -1);
    EXPECT_EQ(TAChipFunc::GetChipInfo(std::string_view("01 02 03 04 05 06 + 01 02 03")),
              "6 个前区号码，3 个后区号码，共 18 注");
}

// The number of k-sets out of n that contain d fixed numbers, C(n - d, k - d): 35, 5, 2 gives
// C(33, 3) = 5456. The last case exceeds 32 bits, so the result type must be wider.
TEST(AChipFunc, TotalListCount) {
    struct {
        int n, k, d;
        long long expected;
    } cases[] = {
        {35, 5, 0, 324632}, {35, 5, 2, 5456},         {12, 2, 2, 1}, {4, 5, 0, 0}, {12, 2, 0, 66},
        {5, 3, 5, 1},       {35, 17, 0, 4537567650LL}};
    for (const auto& c : cases)
        EXPECT_EQ(TAChipFunc::TotalListCount(c.n, c.k, c.d), c.expected) << c.n << " " << c.k;
}

// One digit per slot. The Gw variants work on the last digit of the number: 13 is treated as 3 and
// 25 as 5. So 25 is not prime itself but its last digit is, and 1 counts as prime in both
// variants.
TEST(AChipFunc, FeatureStrings) {
    const TBinChipD d = {1, 6, 13, 25, 30, 4, 12};
    EXPECT_EQ(TAChipFunc::GetChipOddEigen(d), "1011000");
    EXPECT_EQ(TAChipFunc::GetChipGwBigEigen(d), "0101000");
    EXPECT_EQ(TAChipFunc::GetChipPrimeEigen(d), "1010000");
    EXPECT_EQ(TAChipFunc::GetChipGwPrimeEigen(d), "1011001");
    EXPECT_EQ(TAChipFunc::GetChip012Eigen(d), "1011010");
    EXPECT_EQ(TAChipFunc::GetChipGw012Eigen(d), "1002012");
    EXPECT_EQ(TAChipFunc::GetChipGwYinYangEigen(d), "0110110");
}

} // namespace
} // namespace numsieve
