/*
 * Computes the filter values of a bet and counts how far a bet meets conditions made of several
 * parts. An item id selects the value: GetCommFltItemVal reads the leading bytes, GetSupFltItemVal
 * the bytes a position mask selects. Both usually copy the numbers into a TSeq and pass it to
 * small helpers, which the single-value methods share, so a change to one helper reaches all its
 * callers. Methods on packed bets compare bit words instead, and the counters near the end test a
 * bet against sets, miss counts or position rules given by the caller. The only data kept here are
 * constant tables.
 */
#include "core/LotFunc.h"

#include "core/AChipFunc.h"
#include "core/StrUtil.h"
#include "core/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace numsieve {
namespace {

// The mapping runs one way: two different names give 672, so an id does not lead back to a single
// name.
struct TFltName {
    const char* Name;
    int Id;
};

// Tried in this order, the first match wins; some names repeat with the same id.
constexpr TFltName kFltNames[] = {
    {"奇号个数", 1},
    {"偶号个数", 2},
    {"质号个数", 3},
    {"大号个数", 4},
    {"小号个数", 5},
    {"大奇号个数", 6},
    {"小奇号个数", 7},
    {"大偶号个数", 8},
    {"小偶号个数", 9},
    {"号码和值", 21},
    {"尾数和值", 27},
    {"奇号和值", 22},
    {"偶号和值", 23},
    {"质号和值", 24},
    {"大号和值", 26},
    {"小号和值", 25},
    {"邻号间距和", 28},
    {"一区和值", 31},
    {"二区和值", 32},
    {"三区和值", 33},
    {"四区和值", 34},
    {"五区和值", 35},
    {"除3余数和", 36},
    {"除4余数和", 37},
    {"除5余数和", 38},
    {"除6余数和", 39},
    {"除7余数和", 40},
    {"除8余数和", 41},
    {"除9余数和", 42},
    {"首位和值", 20},
    {"尾号位积和", 29},
    {"号码和值尾", 30},
    {"尾数最大值", 91},
    {"尾数最小值", 92},
    {"尾数跨度值", 93},
    {"奇号和值尾", 94},
    {"偶号和值尾", 95},
    {"大号和值尾", 96},
    {"小号和值尾", 97},
    {"质号和值尾", 98},
    {"邻号间距和尾", 99},
    {"连号个数", 51},
    {"连号组数", 52},
    {"奇连号个数", 53},
    {"偶连号个数", 54},
    {"质连号个数", 55},
    {"最大升序连号", 56},
    {"最大奇号连续", 57},
    {"最大偶号连续", 58},
    {"最大质号连续", 59},
    {"奇偶断点", 103},
    {"数字奇偶特征", 71},
    {"数字质合特征", 72},
    {"数字012路特征", 73},
    {"尾号质合特征", 74},
    {"尾号大小特征", 75},
    {"尾号012路特征", 76},
    {"尾号阴阳特征", 77},
    {"最大邻号间距", 61},
    {"最小邻号间距", 62},
    {"AC值", 64},
    {"最大号码", 65},
    {"最小号码", 66},
    {"极号间距", 67},
    {"尾数组数", 68},
    {"号码散度", 81},
    {"号码偏度", 82},
    {"常用过滤", 501},
    {"分组号码过滤", 505},
    {"号码和值过滤", 506},
    {"连续号码过滤", 507},
    {"号码间隔过滤", 508},
    {"号码组合过滤", 601},
    {"号码尾数过滤", 509},
    {"定位过滤", 602},
    {"断点过滤", 603},
    {"胜负赔率过滤", 604},
    {"号码匹配过滤", 605},
    {"冷号过滤", 606},
    {"交集滤除", 611},
    {"交集保留", 612},
    {"开奖历史过滤", 621},
    {"号码遗传过滤", 622},
    {"超级媒体过滤", 631},
    {"平均命中过滤", 632},
    {"数字特征过滤", 633},
    {"特征串过滤", 634},
    {"历史指标排除过滤", 624},
    {"超级媒体对比过滤", 623},
    {"和值奇偶过滤", 641},
    {"余数个数过滤", 642},
    {"号码区间过滤", 643},
    {"号码等级和过滤", 644},
    {"遗漏总值过滤", 646},
    {"遗漏区间过滤", 647},
    {"冷温热号过滤", 648},
    {"散度偏度过滤", 649},
    {"号码生克过滤", 661},
    {"号码搭配过滤", 662},
    {"行列组合过滤", 671},
    {"江恩螺旋过滤", 672},
    {"衡值轮盘阵过滤", 673},
    {"尾数匹配过滤", 676},
    {"高级常规过滤", 677},
    {"尾数类型", 814},
    {"余数比例", 813},
    {"位势号码", 812},
    {"尾数个数", 810},
    {"历史媒体平均命中统计", 855},
    {"过滤指标尾数类型", 857},
    {"位势间距走势", 856},
    {"邻号间距个数过滤", 801},
    {"定位余数", 802},
    {"号码和值组合过滤", 803},
    {"号码差值组合过滤", 804},
    {"号码和值组合统计", 853},
    {"号码差值组合统计", 854},
    {"自由分组过滤", 805},
    {"数字对过滤", 806},
    {"同位匹配过滤", 807},
    {"间隔和值", 809},
    {"尾数个数", 810},
    {"必选余数过滤", 674},
    {"位势间距", 678},
    {"位势号码", 812},
    {"余数比例", 813},
    {"尾数类型", 814},
    {"限位匹配", 815},
    {"蓝球常规智能选号", 901},
    {"Zorvan幸运蓝球", 902},
    {"红球黄金分割选号", 903},
    {"江恩螺旋热线码选号", 672},
    {"号码走势", 1001},
    {"尾数走势", 1002},
    {"奇偶走势", 1003},
    {"大小走势", 1004},
    {"质合走势", 1005},
    {"012路走势", 1006},
    {"尾数大小", 1007},
    {"第1位号码(前1)", 201},
    {"第2位号码(前2)", 202},
    {"第3位号码(前3)", 203},
    {"第4位号码(前4)", 204},
    {"第5位号码(前5)", 205},
    {"第6位号码(后1)", 206},
    {"第7位号码(后2)", 207},
    {"奇偶", 1010},
    {"大小", 1011},
    {"质合", 1012},
    {"阴阳", 1013},
    {"012路", 1014},
    {"大中小号", 1015},
};

// The numbers a value reads, in byte order, with their 1-based positions.
struct TSeq {
    // Only the first n entries of v and pos are filled; the rest are uninitialised, so loops must
    // stop at n.
    int v[7];
    int pos[7];
    int n = 0;
};

// n may be at most 7, the size of the arrays.
TSeq FirstN(const TBinChipD& chip, int n) {
    TSeq s;
    for (int i = 0; i < n; ++i) {
        s.v[i] = chip[i];
        s.pos[i] = i + 1;
    }
    s.n = n;
    return s;
}

// The argument's type picks the overload: FirstN(chip, 5) takes five numbers, while a bool lets
// GetFltMaxBitID decide how many.
TSeq FirstN(const TBinChipD& chip, bool includeBack) {
    return FirstN(chip, TLotFunc::GetFltMaxBitID(chip, includeBack));
}

// pos keeps the place in the bet, not in the selection: a mask with only places 2 and 6 set gives
// n = 2 and pos 2, 6. A selected zero byte is kept as a value.
TSeq Masked(const TBinChipD& chip, const TPosMask& mask) {
    TSeq s;
    for (int i = 0; i < 7; ++i)
        if (mask[i]) {
            s.v[s.n] = chip[i];
            s.pos[s.n++] = i + 1;
        }
    return s;
}

const TPosMask& BackMask(bool includeBack) { return includeBack ? kMaskAll : kMaskFront; }

int Tail(int c) { return c % 10; }

int TypeCount(const TSeq& s, int type) {
    int k = 0;
    for (int i = 0; i < s.n; ++i)
        if (TLotFunc::IsThisType(s.v[i], type)) ++k;
    return k;
}

int TypeSum(const TSeq& s, int type) {
    int k = 0;
    for (int i = 0; i < s.n; ++i)
        if (TLotFunc::IsThisType(s.v[i], type)) k += s.v[i];
    return k;
}

int Sum(const TSeq& s) {
    int k = 0;
    for (int i = 0; i < s.n; ++i) k += s.v[i];
    return k;
}

int TailSum(const TSeq& s) {
    int k = 0;
    for (int i = 0; i < s.n; ++i) k += Tail(s.v[i]);
    return k;
}

int TensSum(const TSeq& s) {
    int k = 0;
    for (int i = 0; i < s.n; ++i) k += s.v[i] / 10;
    return k;
}

// Weights each last digit by its place in the bet: 12 in place 2 adds 2 * 2 = 4, and 35 in place 5
// adds 5 * 5 = 25.
int PosTailSum(const TSeq& s) {
    int k = 0;
    for (int i = 0; i < s.n; ++i) k += Tail(s.v[i]) * s.pos[i];
    return k;
}

int ModSum(const TSeq& s, int m) {
    int k = 0;
    for (int i = 0; i < s.n; ++i) k += s.v[i] % m;
    return k;
}

// Zones are seven numbers wide: zone 1 is 1 to 7 and zone 5 is 29 to 35. For 3 9 14 20 33, zone 2
// (8 to 14) gives 9 + 14 = 23. Back numbers count by the same borders when they are in the
// sequence.
int SecSum(const TSeq& s, int zone) {
    if (zone < 1 || zone > 5) return 0;
    const int lo = (zone - 1) * 7 + 1, hi = zone * 7;
    int k = 0;
    for (int i = 0; i < s.n; ++i)
        if (s.v[i] >= lo && s.v[i] <= hi) k += s.v[i];
    return k;
}

// Neighbour distances of consecutive numbers.
int AdjDisSum(const TSeq& s) {
    // The absolute value matters at the step from front to back, which may go down. For 3 9 14 20
    // 33 + 4 8 the distances are 6, 5, 6, 13, 29 and 4, together 63.
    int k = 0;
    for (int i = 1; i < s.n; ++i) k += std::abs(s.v[i] - s.v[i - 1]);
    return k;
}

// The same walked over selected bytes: a 0 before a number adds nothing.
int WalkDisSum(const TSeq& s) {
    // A zero byte after a number still counts as a distance, but then restarts the walk. The
    // values 5, 0, 9 give 5, where AdjDisSum would give 5 + 9 = 14.
    int k = 0, prev = 0;
    for (int i = 0; i < s.n; ++i) {
        if (prev != 0) k += std::abs(s.v[i] - prev);
        prev = s.v[i];
    }
    return k;
}

// Runs of consecutive numbers: links, groups and the longest run.
int SeqLinks(const TSeq& s) {
    // prev starts far below any number so the first one cannot link; starting at 0 would make a
    // leading 1 a link. For 7 8 9 20 21 there are 3 links.
    int k = 0, prev = -100;
    for (int i = 0; i < s.n; ++i) {
        if (s.v[i] == prev + 1) ++k;
        prev = s.v[i];
    }
    return k;
}

int SeqGroups(const TSeq& s) {
    int k = 0, prev = -100;
    bool inRun = false;
    for (int i = 0; i < s.n; ++i) {
        const bool link = s.v[i] == prev + 1;
        // A group is counted at its first link only: 7 8 9 20 21 counts at 8 and at 21, giving 2.
        if (link && !inRun) ++k;
        inRun = link;
        prev = s.v[i];
    }
    return k;
}

int SeqMax(const TSeq& s) {
    // best starts at 1, so a bet without consecutive numbers gives 1, not 0.
    int best = 1, run = 1, prev = -100;
    for (int i = 0; i < s.n; ++i) {
        run = s.v[i] == prev + 1 ? run + 1 : 1;
        best = std::max(best, run);
        prev = s.v[i];
    }
    return best;
}

// Counts neighbours in the sequence that are both of the type, whatever the distance between them.
// For 3 5 8 11 13 and odd numbers, the pairs 3-5 and 11-13 give 2.
int TypePairs(const TSeq& s, int type) {
    int k = 0;
    for (int i = 1; i < s.n; ++i)
        if (TLotFunc::IsThisType(s.v[i], type) && TLotFunc::IsThisType(s.v[i - 1], type)) ++k;
    return k;
}

// Unlike SeqMax this starts at 0, so a bet with no number of the type gives 0.
int TypeRunMax(const TSeq& s, int type) {
    int best = 0, run = 0;
    for (int i = 0; i < s.n; ++i) {
        run = TLotFunc::IsThisType(s.v[i], type) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Counts the different distances between any two numbers, less n - 1. For 3 9 14 20 33 the ten
// distances hold 8 different ones (5, 6, 11, 13, 17, 19, 24, 30), so the value is 8 - 4 = 4; 1 2 3
// 4 5 gives 4 - 4 = 0.
int Ac(const TSeq& s) {
    bool marked[35] = {};
    int k = 0;
    for (int i = 0; i < s.n; ++i)
        for (int j = i + 1; j < s.n; ++j) {
            const int d = std::abs(s.v[i] - s.v[j]);
            // Numbers from 1 to 35 differ by at most 34, the last index of marked; the test keeps
            // anything larger out of the array.
            if (d < 35 && !marked[d]) {
                marked[d] = true;
                ++k;
            }
        }
    return k - (s.n - 1);
}

// One bit per last digit, so 3, 13 and 23 set the same bit and count once.
int DistinctTails(const TSeq& s) {
    unsigned seen = 0;
    for (int i = 0; i < s.n; ++i) seen |= 1u << Tail(s.v[i]);
    return __builtin_popcount(seen);
}

// Stands for "nothing to compare with" and is above any distance two bytes can have. It becomes
// the result when b is empty, or when a single number is compared with itself left out.
constexpr int kNoOther = 1000;

// Largest distance from a number of a to its nearest number of b (skipping itself when b is a).
int FarthestNearest(const TSeq& a, const TSeq& b, bool self) {
    // For 3 9 14 20 33 against itself the nearest distances are 6, 5, 5, 6 and 13, so the result
    // is 13. The index, not the value, decides what "itself" is, so a repeated number has distance
    // 0.
    int worst = 0;
    for (int i = 0; i < a.n; ++i) {
        int nearest = kNoOther;
        for (int j = 0; j < b.n; ++j)
            if (!self || i != j) nearest = std::min(nearest, std::abs(a.v[i] - b.v[j]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

int TailMax(const TSeq& s) {
    int m = 0;
    for (int i = 0; i < s.n; ++i) m = std::max(m, Tail(s.v[i]));
    return m;
}

int TailMin(const TSeq& s) {
    // Starts at the largest possible last digit, so every digit can lower it.
    int m = 9;
    for (int i = 0; i < s.n; ++i) m = std::min(m, Tail(s.v[i]));
    return m;
}

// Breakpoints of consecutive values under a key (number, parity, size).
template <class Key> int Changes(const TSeq& s, Key key) {
    // Compares each value with the one just before it: 3 5 8 10 11 under parity changes at 8 and
    // at 11, giving 2.
    int k = 0;
    for (int i = 1; i < s.n; ++i)
        if (key(s.v[i]) != key(s.v[i - 1])) ++k;
    return k;
}

int WalkNumberChanges(const TSeq& s) {
    // A zero byte after a number counts as a change and restarts the walk, and the number after it
    // is then taken without counting. The values 5, 0, 9 give 1, where Changes with Same gives 2.
    int k = 0, prev = 0;
    for (int i = 0; i < s.n; ++i) {
        if (prev == 0)
            prev = s.v[i];
        else if (s.v[i] != prev) {
            ++k;
            prev = s.v[i];
        }
    }
    return k;
}

int Parity(int c) { return c % 2; }
// The border at 18 is the same as for types 2 and 3 in IsThisType; the two must move together.
int Size(int c) { return c >= 18 ? 1 : 0; }
int Same(int c) { return c; }

// Item ids 1-9 and 22-26 name these number types.
constexpr int kCountType[10] = {-1, 0, 1, 6, 2, 3, 8, 9, 10, 11};
// Indexed by id - 22. The last two entries are swapped on purpose of the ids: 25 sums the numbers
// below 18 and 26 those from 18 up.
constexpr int kSumType[5] = {0, 1, 6, 3, 2};
// Indexed by id - 94. The order differs from kSumType, with prime last instead of third, so one
// table cannot serve both id ranges.
constexpr int kTailSumType[5] = {0, 1, 2, 3, 6};

// Reads the five front bytes and relies on them ascending, since the differences are signed. For 3
// 9 14 20 33 the gaps are 6, 5, 6 and 13: 13 when largest is set, otherwise 5.
int MaxOfNeighbourGaps(const TBinChipD& c, bool largest) {
    int m = c[1] - c[0];
    for (int i = 2; i < 5; ++i) m = largest ? std::max(m, c[i] - c[i - 1]) : std::min(m, c[i] - c[i - 1]);
    return m;
}

// Rows of the balance turntable; a circle covers its row and the next.
constexpr std::uint8_t kTurntable[16][4] = {
    {1, 31, 13, 21}, {11, 27, 7, 17}, {32, 2, 20, 12}, {22, 6, 26, 16},
    {15, 19, 3, 29}, {5, 23, 9, 25},  {18, 14, 30, 4}, {28, 10, 24, 8},
    {18, 15, 32, 1}, {11, 22, 5, 28}, {14, 19, 2, 31}, {27, 6, 23, 10},
    {30, 3, 20, 13}, {24, 9, 26, 7},  {4, 29, 12, 21}, {8, 25, 16, 17},
};

// Row is 1-based, so the table lookup subtracts 1. Rows 1 to 8 belong to circles, two each, and
// rows 9 to 16 to one line each.
struct TLineName {
    const char* Name;
    int Row;
};
constexpr TLineName kLineNames[] = {
    {"A圈", 1},   {"B圈", 3},   {"C圈", 5},   {"D圈", 7},   {"a1线", 9},  {"a2线", 10},
    {"b1线", 11}, {"b2线", 12}, {"c1线", 13}, {"c2线", 14}, {"d1线", 15}, {"d2线", 16},
};

// Gathers the numbers of all named circles and lines as bits, number c at bit c - 1, so a number
// lying on several of them counts once. "A圈+a1线" takes rows 1, 2 and 9, which share the number 1,
// giving 11 numbers and not 12.
std::uint64_t TurntableMask(std::string_view names) {
    std::uint64_t marked = 0;
    if (StrUtil::TrimView(names).empty()) return 0;
    for (const std::string& raw : StrUtil::Split(names, '+')) {
        const std::string name = StrUtil::Trim(raw);
        const int row = TLotFunc::GetLineIdByName(name);
        // An unknown name adds nothing, and the names after it still count.
        if (row < 1) continue;
        const bool circle = row <= 8;
        for (int r = row; r <= (circle ? row + 1 : row); ++r)
            for (int c : kTurntable[r - 1]) marked |= 1ull << (c - 1);
    }
    return marked;
}

// The byte length of the first count characters of a UTF-8 text.
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
    // Bytes of the form 10xxxxxx continue a character, so the cut never falls inside one: two
    // characters of three bytes each give 6.
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

} // namespace

// --- ids and ranges

int TLotFunc::GetFltIdByName(std::string_view name) {
    // The comparison is byte for byte, so a name with extra blanks or another form of brackets
    // gives -1.
    for (const auto& e : kFltNames)
        if (name == e.Name) return e.Id;
    return -1;
}

int TLotFunc::FltNameCount() { return static_cast<int>(std::size(kFltNames)); }

std::string_view TLotFunc::FltNameAt(int index, int& id) {
    if (index < 0 || index >= FltNameCount()) {
        id = -1;
        return {};
    }
    // Walks the raw list, so names entered twice come up twice.
    id = kFltNames[index].Id;
    return kFltNames[index].Name;
}

bool TLotFunc::GetFltValBound(int id, bool flag, int& min, int& max) {
    // min and max stay untouched here, so the caller must check the result. Any other id without a
    // branch below gets the range 0 to 7 and true.
    if (id < 1) return false;
    min = 0;
    max = 7;
    if (id == 20) {
        // Five front numbers from 31 to 35 have tens digit 3 and the back pair 11 12 has 1 each:
        // 15 + 2 = 17.
        max = 17;
    } else if ((id >= 21 && id <= 26) || (id >= 31 && id <= 35)) {
        min = flag ? 21 : 0;
        max = 199;
    } else if (id == 27) {
        min = flag ? 3 : 0;
        // The largest last digits are 9 9 9 8 8 in front and 9 8 in the back: 43 + 17 = 60.
        max = 60;
    } else if (id == 28) {
        max = 64;
    } else if (id == 29) {
        max = 219;
    } else if (id == 30) {
        max = 9;
    } else if (id >= 36 && id <= 42) {
        // The modulus is id - 33, so the largest remainder is id - 34, and seven numbers can each
        // have it.
        max = (id - 34) * 7; // 14 for mod 3 .. 56 for mod 9
    } else if (id == 61 || id == 62) {
        min = 1;
        max = 29;
    } else if (id == 64) {
        min = flag ? 1 : 0;
        max = 35;
    } else if (id == 65 || id == 66) {
        min = 1;
        max = 35;
    } else if (id == 67 || id == 81 || id == 82) {
        max = 34;
    } else if (id >= 91 && id <= 99) {
        max = 9;
    } else if (id >= 101 && id <= 104) {
        // Seven numbers have six places where neighbours can differ.
        max = 6;
    } else if (id == 646) {
        max = 180;
    }
    return true;
}

// --- item values

bool TLotFunc::IsThisType(int c, int type) {
    // The last digit is used by types 12 and 13 only. Types 14 to 21 compare c itself, so they
    // expect a value already cut to one digit, as GetGwTypeVal passes it.
    const int t = c % 10;
    switch (type) {
    case 0: return c % 2 != 0;
    // A zero byte is even and also below 18, so it counts for types 1, 3 and 11 when it is in the
    // sequence.
    case 1: return c % 2 == 0;
    case 2: return c >= 18;
    case 3: return c < 18;
    case 4: return c > 6;
    case 5: return c < 7;
    case 6: return IsPrimeCode(c);
    case 7: return false;
    case 8: return c % 2 != 0 && c >= 18;
    case 9: return c % 2 != 0 && c < 18;
    case 10: return c % 2 == 0 && c >= 18;
    case 11: return c % 2 == 0 && c < 18;
    case 12: return t == 0 || t == 3 || t == 4 || t == 6 || t == 7;
    case 13: return t == 1 || t == 2 || t == 5 || t == 8 || t == 9;
    // The digit types below come in sets that split 0 to 9 without overlap: 14 to 16 into three
    // ranges, 17 to 19 by remainder modulo 3, and 20 and 21 into halves.
    case 14: return c >= 7 && c <= 9;
    case 15: return c >= 3 && c <= 6;
    case 16: return c <= 2;
    case 17: return c == 0 || c == 3 || c == 6 || c == 9;
    case 18: return c == 1 || c == 4 || c == 7;
    case 19: return c == 2 || c == 5 || c == 8;
    case 20: return c >= 5 && c <= 9;
    case 21: return c <= 4;
    default: return false;
    }
}

int TLotFunc::GetCommFltItemVal(int id, const TBinChipD& chip, bool includeBack) {
    if (id >= 1 && id <= 9) return TypeCount(FirstN(chip, includeBack), kCountType[id]);
    if (id >= 22 && id <= 26) return TypeSum(FirstN(chip, includeBack), kSumType[id - 22]);
    if (id >= 31 && id <= 35) return SecSum(Masked(chip, BackMask(includeBack)), id - 30);
    if (id >= 36 && id <= 42) return ModSum(Masked(chip, BackMask(includeBack)), id - 33);
    // Ids 91 to 99 have no case here and give 0; only the masked form computes them.
    switch (id) {
    case 20: return TensSum(Masked(chip, BackMask(includeBack)));
    case 21: return Sum(FirstN(chip, includeBack));
    case 27: return TailSum(FirstN(chip, includeBack));
    case 28: return AdjDisSum(FirstN(chip, includeBack));
    case 29: return PosTailSum(FirstN(chip, includeBack));
    case 30: return Sum(FirstN(chip, includeBack)) % 10;
    // The run items 51, 52 and 56 stay within the front zone whatever includeBack says, so a last
    // front 5 and a first back 6 do not link here.
    case 51: return SeqLinks(FirstN(chip, 5));
    case 52: return SeqGroups(FirstN(chip, 5));
    case 53: return TypePairs(FirstN(chip, includeBack), 0);
    case 54: return TypePairs(FirstN(chip, includeBack), 1);
    case 55: return TypePairs(FirstN(chip, includeBack), 6);
    case 56: return SeqMax(FirstN(chip, 5));
    case 57: return TypeRunMax(FirstN(chip, includeBack), 0);
    case 58: return TypeRunMax(FirstN(chip, includeBack), 1);
    case 59: return TypeRunMax(FirstN(chip, includeBack), 6);
    case 61: return MaxDisOfNear(chip);
    case 62: return MinDisOfNear(chip);
    case 64: return ACSumD(chip, includeBack);
    case 65: return MaxCodeD(chip, includeBack);
    case 66: return MinCodeD(chip, includeBack);
    case 67: return GetMaxDis(chip, includeBack);
    case 68: return DistinctTails(FirstN(chip, includeBack));
    case 81: return GetDesperseVal(chip, includeBack);
    // The breakpoint items 101, 103 and 104 read all seven bytes, with or without includeBack.
    case 101: return Changes(FirstN(chip, 7), Same);
    case 103: return Changes(FirstN(chip, 7), Parity);
    case 104: return Changes(FirstN(chip, 7), Size);
    default: return 0;
    }
}

int TLotFunc::GetSupFltItemVal(int id, const TBinChipD& chip, const TPosMask& mask) {
    // Reads one place directly; the mask has no say here.
    if (id >= 201 && id <= 207) return chip[id - 201];
    // Only the last mask place matters for this id: it decides whether the back zone is read, and
    // the other places are ignored.
    if (id == 64) return ACSumD(chip, mask[6]);
    const TSeq s = Masked(chip, mask);
    if (id >= 1 && id <= 9) return TypeCount(s, kCountType[id]);
    if (id >= 22 && id <= 26) return TypeSum(s, kSumType[id - 22]);
    if (id >= 31 && id <= 35) return SecSum(s, id - 30);
    if (id >= 36 && id <= 42) return ModSum(s, id - 33);
    // The sum is taken first and cut to its last digit afterwards: odd numbers 3, 9 and 33 sum to
    // 45 and give 5.
    if (id >= 94 && id <= 98) return TypeSum(s, kTailSumType[id - 94]) % 10;
    switch (id) {
    case 20: return TensSum(s);
    case 21: return Sum(s);
    case 27: return TailSum(s);
    case 28: return WalkDisSum(s);
    case 29: return PosTailSum(s);
    case 30: return Sum(s) % 10;
    // Runs may cross from front to back here if the mask selects both: 1 2 3 4 5 + 6 12 has 5
    // links, where the other form finds 4.
    case 51: return SeqLinks(s);
    case 52: return SeqGroups(s);
    case 53: return TypePairs(s, 0);
    case 54: return TypePairs(s, 1);
    case 55: return TypePairs(s, 6);
    case 56: return SeqMax(s);
    case 57: return TypeRunMax(s, 0);
    case 58: return TypeRunMax(s, 1);
    case 59: return TypeRunMax(s, 6);
    case 68: return DistinctTails(s);
    case 81: return FarthestNearest(s, s, true);
    case 91: return TailMax(s);
    case 92: return TailMin(s);
    case 93: return TailMax(s) - TailMin(s);
    case 99: return WalkDisSum(s) % 10;
    case 101: return WalkNumberChanges(s);
    case 103: return Changes(s, Parity);
    case 104: return Changes(s, Size);
    default: return 0;
    }
}

int TLotFunc::SumD(const TBinChipD& chip, const TPosMask& mask) { return Sum(Masked(chip, mask)); }

int TLotFunc::SecSumD(const TBinChipD& chip, const TPosMask& mask, int zone) {
    return SecSum(Masked(chip, mask), zone);
}

// The methods below come in pairs: the includeBack form reads leading bytes, the mask form chosen
// places.
int TLotFunc::GetTypeCodeCount(const TBinChipD& chip, int type, bool includeBack) {
    return TypeCount(FirstN(chip, includeBack), type);
}
int TLotFunc::GetTypeCodeCount(const TBinChipD& chip, int type, const TPosMask& mask) {
    return TypeCount(Masked(chip, mask), type);
}
int TLotFunc::GetTypeCodeSum(const TBinChipD& chip, int type, bool includeBack) {
    return TypeSum(FirstN(chip, includeBack), type);
}
int TLotFunc::GetTypeCodeSum(const TBinChipD& chip, int type, const TPosMask& mask) {
    return TypeSum(Masked(chip, mask), type);
}
int TLotFunc::GwSum(const TBinChipD& chip, bool includeBack) {
    return TailSum(FirstN(chip, includeBack));
}
int TLotFunc::GwSum(const TBinChipD& chip, const TPosMask& mask) {
    return TailSum(Masked(chip, mask));
}
int TLotFunc::GetDisSumD(const TBinChipD& chip, bool includeBack) {
    return AdjDisSum(FirstN(chip, includeBack));
}
int TLotFunc::GetDisSumD(const TBinChipD& chip, const TPosMask& mask) {
    return WalkDisSum(Masked(chip, mask));
}
int TLotFunc::GetPosGwSumD(const TBinChipD& chip, bool includeBack) {
    return PosTailSum(FirstN(chip, includeBack));
}
int TLotFunc::GetPosGwSumD(const TBinChipD& chip, const TPosMask& mask) {
    return PosTailSum(Masked(chip, mask));
}
int TLotFunc::GetSeqCodeCount(const TBinChipD& chip) { return SeqLinks(FirstN(chip, 5)); }
int TLotFunc::GetSeqCodeCount(const TBinChipD& chip, const TPosMask& mask) {
    return SeqLinks(Masked(chip, mask));
}
int TLotFunc::GetGrpOfSeqD(const TBinChipD& chip) { return SeqGroups(FirstN(chip, 5)); }
int TLotFunc::GetGrpOfSeqD(const TBinChipD& chip, const TPosMask& mask) {
    return SeqGroups(Masked(chip, mask));
}
int TLotFunc::GetSeqCountMaxD(const TBinChipD& chip) { return SeqMax(FirstN(chip, 5)); }
int TLotFunc::GetSeqCountMaxD(const TBinChipD& chip, const TPosMask& mask) {
    return SeqMax(Masked(chip, mask));
}
int TLotFunc::GetTypeSeqCountD(const TBinChipD& chip, int type, bool includeBack) {
    return TypePairs(FirstN(chip, includeBack), type);
}
int TLotFunc::GetTypeSeqCountD(const TBinChipD& chip, int type, const TPosMask& mask) {
    return TypePairs(Masked(chip, mask), type);
}
int TLotFunc::GetTypeSeqCountMaxD(const TBinChipD& chip, int type, bool includeBack) {
    return TypeRunMax(FirstN(chip, includeBack), type);
}
int TLotFunc::GetTypeSeqCountMaxD(const TBinChipD& chip, int type, const TPosMask& mask) {
    return TypeRunMax(Masked(chip, mask), type);
}
int TLotFunc::MaxDisOfNear(const TBinChipD& chip) { return MaxOfNeighbourGaps(chip, true); }
int TLotFunc::MinDisOfNear(const TBinChipD& chip) { return MaxOfNeighbourGaps(chip, false); }
int TLotFunc::ACSumD(const TBinChipD& chip, bool includeBack) {
    return Ac(FirstN(chip, includeBack));
}

int TLotFunc::MaxCodeD(const TBinChipD& chip, bool includeBack) {
    // Relies on each zone ascending, so its largest number is in the last byte. An empty back zone
    // holds 0 and cannot win.
    return includeBack ? std::max<int>(chip[4], chip[6]) : chip[4];
}

int TLotFunc::MinCodeD(const TBinChipD& chip, bool includeBack) {
    // The zero test is needed because an empty back byte would otherwise always be the minimum.
    return includeBack && chip[5] != 0 ? std::min<int>(chip[0], chip[5]) : chip[0];
}

int TLotFunc::GetMaxDis(const TBinChipD& chip, bool includeBack) {
    return MaxCodeD(chip, includeBack) - MinCodeD(chip, includeBack);
}

int TLotFunc::GwValGrpCountD(const TBinChipD& chip, bool includeBack) {
    return DistinctTails(FirstN(chip, includeBack));
}
int TLotFunc::GwValGrpCountD(const TBinChipD& chip, const TPosMask& mask) {
    return DistinctTails(Masked(chip, mask));
}
int TLotFunc::GetDesperseVal(const TBinChipD& chip, bool includeBack) {
    const TSeq s = FirstN(chip, includeBack);
    return FarthestNearest(s, s, true);
}
int TLotFunc::GetDesperseVal(const TBinChipD& chip, const TPosMask& mask) {
    const TSeq s = Masked(chip, mask);
    return FarthestNearest(s, s, true);
}

int TLotFunc::GetSetoverVal(const TBinChipD& chip, const TBinChipD& ref, bool includeBack) {
    // The count comes from chip and is applied to ref too, so both are read over the same places.
    const int n = GetFltMaxBitID(chip, includeBack);
    // The result depends on the direction. 1 2 3 4 5 measured against 1 2 3 4 35 gives 1, since 5
    // is next to 4; the other way round, 35 is 30 away from 5.
    return FarthestNearest(FirstN(chip, n), FirstN(ref, n), false);
}

int TLotFunc::GetSetoverVal(const TBinChipD& chip, const TBinChipD& ref, const TPosMask& mask) {
    return FarthestNearest(Masked(chip, mask), Masked(ref, mask), false);
}

std::string TLotFunc::GetCommEigen(const TBinChipD& chip, bool includeBack) {
    const TSeq s = FirstN(chip, includeBack);
    char buf[40];
    // Each count is at most 7, so each takes one digit and the text is always three characters
    // long.
    std::snprintf(buf, sizeof buf, "%d%d%d", TypeCount(s, 0), TypeCount(s, 2), TypeCount(s, 6));
    return buf;
}

// --- packed bets

namespace {
// The five front bytes fill bits 0 to 39 and the two back bytes bits 40 to 55.
constexpr std::uint64_t kFrontBytes = (1ull << 40) - 1;
constexpr std::uint64_t kBackBytes = 0xFFFFull << 40;
} // namespace

int TLotFunc::GetChipBinShot(const TBinChipF& a, const TBinChipF& b) {
    return __builtin_popcountll(ChipWord(a) & ChipWord(b));
}

// Counts bytes, not numbers: two shared numbers that lie in the same selected byte add 1, not 2.
int TLotFunc::GetChipBinShot(const TBinChipF& a, const TBinChipF& b, const TPosMask& mask) {
    int k = 0;
    for (int i = 0; i < 7; ++i)
        if (mask[i] && (a[i] & b[i]) != 0) ++k;
    return k;
}

int TLotFunc::GetChipBinShotRB(const TBinChipF& a, const TBinChipF& b) {
    const std::uint64_t both = ChipWord(a) & ChipWord(b);
    // Front hits take the tens and back hits the units, so 3 front and 1 back give 31.
    return __builtin_popcountll(both & kFrontBytes) * 10 + __builtin_popcountll(both & kBackBytes);
}

// Counts the front numbers of a that b lacks. Numbers only b has are not seen, so swapping the
// arguments can change the result when the sets differ in size.
int TLotFunc::GetChipBinDis(const TBinChipF& a, const TBinChipF& b) {
    return __builtin_popcountll(ChipWord(a) & ~ChipWord(b) & kFrontBytes);
}

int TLotFunc::GetChipBinDis(const TBinChipF& a, const TBinChipF& b, int limit) {
    int k = 0;
    for (int i = 0; i < 5; ++i) {
        k += __builtin_popcount(static_cast<unsigned>(a[i] & ~b[i]) & 0xFFu);
        // Stops early, so a result above limit only says that the limit was passed; up to limit
        // the count is exact.
        if (k > limit) return k;
    }
    return k;
}

bool TLotFunc::IsBitOverlay(const TBinChipF& a, const TBinChipF& b) {
    // For two bets of five front numbers this means at least four in common; the back zone plays
    // no part.
    return GetChipBinDis(a, b) <= 1;
}

bool TLotFunc::IsBinChipMatch(const TBinChipF& a, const TBinChipF& b) {
    const std::uint64_t wa = ChipWord(a);
    // True when b holds every number of a, in both zones. An empty a matches any b.
    return (wa & ChipWord(b)) == wa;
}

// --- multi-condition counters

int TLotFunc::GetSpecCodeCount(const TBinChipD& chip, const TCodeSet40& set, bool includeBack) {
    const int n = GetFltMaxBitID(chip, includeBack);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (InSet(set, chip[i])) ++k;
    return k;
}

int TLotFunc::CalcCharacter(std::string_view text, std::string_view sub) {
    if (sub.empty()) return 0;
    int k = 0;
    std::string_view rest = text;
    for (;;) {
        const std::size_t p = rest.find(sub);
        if (p == std::string_view::npos) return k;
        ++k;
        // Matches do not overlap: "aa" is found twice in "aaaa".
        rest = rest.substr(p + sub.size());
        // After each match only the next 500 characters are searched, so a longer distance to the
        // next occurrence ends the count. The first search sees the whole text.
        rest = rest.substr(0, Utf8Prefix(rest, 500));
    }
}

void TLotFunc::GetCodeDis(const TBinChipD& c, std::array<int, 5>& gaps) {
    // Counts the numbers left out between neighbours, with the first gap wrapping past 35. For 3 9
    // 14 20 33 it is 3 + 35 - 33 - 1 = 4 (34, 35, 1, 2), followed by 5, 4, 5 and 12. The five gaps
    // of an ascending bet always add up to 30.
    gaps[0] = c[0] + 35 - c[4] - 1;
    for (int i = 1; i < 5; ++i) gaps[i] = c[i] - c[i - 1] - 1;
}

int TLotFunc::GetDisCount(const TBinChipD& chip, const TByteSet& set) {
    std::array<int, 5> gaps;
    GetCodeDis(chip, gaps);
    int k = 0;
    // Equal gaps each count: with only 5 in the set, 3 9 14 20 33 gives 2.
    for (int g : gaps)
        if (InSet(set, g)) ++k;
    return k;
}

int TLotFunc::GetCodeGradeSum(const TBinChipD& chip, const TArrCodeGradeSet& grades,
                              bool includeBack) {
    const int n = GetFltMaxBitID(chip, includeBack);
    int sum = 0;
    for (int i = 0; i < n; ++i)
        for (const auto& g : grades)
            if (g.Codes[chip[i]]) {
                sum += g.Grade;
                // The first group that holds the number decides, so a number listed in two groups
                // is graded once and the order of grades matters.
                break;
            }
    return sum;
}

namespace {
// Miss count of the number at position i (0-6); false for an empty byte or a number off the zone.
bool MissOf(const TBinChipD& chip, int i, const std::array<int, 35>& front,
            const std::array<int, 12>& back, int& miss) {
    // miss is written only when the result is true, so callers must test the result before reading
    // it. Places 0 to 4 look in the front table and the others in the back table, each shifted by
    // 1.
    const int c = chip[i];
    if (c == 0) return false;
    if (i < 5) {
        if (c > 35) return false;
        miss = front[c - 1];
    } else {
        if (c > 12) return false;
        miss = back[c - 1];
    }
    return true;
}

// Collects the sums or distances of all selected pairs, including pairs across the two zones.
// Since it is a set, 3 + 20 and 9 + 14 leave the single value 23, and the callers count different
// values, not pairs.
TByteSet PairValues(const TBinChipD& chip, const TPosMask& mask, bool sums) {
    TByteSet set;
    for (int i = 0; i < 7; ++i) {
        if (!mask[i] || chip[i] == 0) continue;
        for (int j = i + 1; j < 7; ++j) {
            if (!mask[j] || chip[j] == 0) continue;
            const int v = sums ? chip[i] + chip[j] : std::abs(chip[i] - chip[j]);
            if (v < 256) set.set(static_cast<std::size_t>(v));
        }
    }
    return set;
}
} // namespace

int TLotFunc::GetCodeMissSum(const TBinChipD& chip, const std::array<int, 35>& frontMiss,
                             const std::array<int, 12>& backMiss, const TPosMask& mask) {
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        int miss;
        if (mask[i] && MissOf(chip, i, frontMiss, backMiss, miss)) sum += miss;
    }
    return sum;
}

int TLotFunc::MissSectionCodeD(const TBinChipD& chip, const std::array<int, 35>& frontMiss,
                               const std::array<int, 12>& backMiss, int lower, int upper,
                               const TPosMask& mask) {
    int k = 0;
    for (int i = 0; i < 7; ++i) {
        int miss;
        // The order of these conditions matters: MissOf fills miss before the bounds, both
        // inclusive, are compared.
        if (mask[i] && MissOf(chip, i, frontMiss, backMiss, miss) && miss >= lower &&
            miss <= upper)
            ++k;
    }
    return k;
}

int TLotFunc::GetSum2Count(const TBinChipD& chip, const TByteSet& set, const TPosMask& mask) {
    return static_cast<int>((PairValues(chip, mask, true) & set).count());
}

int TLotFunc::GetSub2Count(const TBinChipD& chip, const TByteSet& set, const TPosMask& mask) {
    return static_cast<int>((PairValues(chip, mask, false) & set).count());
}

void TLotFunc::ModListCountD(const TBinChipD& chip, int n, const TPosMask& mask,
                             std::vector<int>& counters) {
    // Done before the check on n, so the caller's old counters are dropped in every case and n
    // below 1 leaves an empty list. For n = 3, 3 9 14 20 33 gives 3, 0, 2.
    counters.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n < 1) return;
    for (int i = 0; i < 7; ++i)
        if (mask[i] && chip[i] > 0) ++counters[chip[i] % n];
}

int TLotFunc::GetPosModHits(int n, const TBinChipD& chip, const TPosCodeSets40& sets) {
    // Keeps the remainder below from dividing by zero.
    if (n < 1) return 0;
    int k = 0;
    // All seven places are tested, so a zero byte has remainder 0 and hits when its place's set
    // holds 0.
    for (int i = 0; i < 7; ++i)
        if (InSet(sets[i], chip[i] % n)) ++k;
    return k;
}

int TLotFunc::GetGwCount(const TBinChipD& chip, bool includeBack, const TCodeSet40& tails,
                         bool all) {
    const int n = GetFltMaxBitID(chip, includeBack);
    unsigned seen = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const int t = Tail(chip[i]);
        // Without all, a last digit counts only at its first number: 3, 13 and 23 with 3 wanted
        // give 1, but 3 when all is set.
        if (!all && (seen & (1u << t))) continue;
        seen |= 1u << t;
        if (tails[t]) ++k;
    }
    return k;
}

int TLotFunc::GetGwMatchCount(const TBinChipD& chip, const TPosCodeSets40& sets) {
    int k = 0;
    for (int i = 0; i < 7; ++i)
        if (sets[i][Tail(chip[i])]) ++k;
    return k;
}

int TLotFunc::GetBitDisShotCount(std::span<const int> values, const TArrBitValSet& items) {
    int k = 0;
    // Pos is 1-based. Its range is tested before the value is read, so an item pointing outside
    // values simply does not count.
    for (const auto& e : items)
        if (e.Pos >= 1 && e.Pos <= static_cast<int>(values.size()) &&
            InSet(e.Vals, values[e.Pos - 1]))
            ++k;
    return k;
}

int TLotFunc::GetBitCodeShotCount(const TBinChipD& chip, const TArrBitValSet& items) {
    int k = 0;
    for (const auto& e : items) {
        if (e.Pos < 1 || e.Pos > 7) continue;
        const int c = chip[e.Pos - 1];
        if (c >= e.Min && c <= e.Max) ++k;
    }
    return k;
}

int TLotFunc::GetModScaleShotCount(const TBinChipD& chip, int n, bool includeBack,
                                   const TArrModCount& items) {
    if (n < 1) return 0;
    const int count = GetFltMaxBitID(chip, includeBack);
    int k = 0;
    for (const auto& e : items) {
        // An impossible remainder is passed over; otherwise an item asking for a count of 0 would
        // always be met by it.
        if (e.Remainder < 0 || e.Remainder >= n) continue;
        int h = 0;
        for (int i = 0; i < count; ++i)
            if (chip[i] % n == e.Remainder) ++h;
        // The number of hits must match exactly, so Count 0 asks for the remainder to be absent.
        if (h == e.Count) ++k;
    }
    return k;
}

std::string TLotFunc::GetGwTypeVal(int id, const TBinChipD& chip, const TPosMask& mask) {
    const int t = GetSupFltItemVal(id, chip, mask) % 10;
    // One character for each property of the value's last digit. The digit 8 gives "010022": even,
    // 5 or more, not prime, not of type 12, remainder 2 modulo 3, and in the range 7 to 9.
    std::string s(6, '0');
    s[0] = t % 2 != 0 ? '1' : '0';
    s[1] = IsThisType(t, 20) ? '1' : '0';
    s[2] = IsThisType(t, 6) ? '1' : '0';
    s[3] = IsThisType(t, 12) ? '1' : '0';
    s[4] = IsThisType(t, 17) ? '0' : IsThisType(t, 18) ? '1' : '2';
    s[5] = IsThisType(t, 14) ? '2' : IsThisType(t, 15) ? '1' : '0';
    return s;
}

int TLotFunc::GetShotGwType(std::string_view a, std::string_view b) {
    int k = 0;
    // Compares place by place and ignores what the longer text has beyond the shorter one.
    for (std::size_t i = 0; i < b.size() && i < a.size(); ++i)
        if (a[i] == b[i]) ++k;
    return k;
}

// --- balance turntable and tail pairs

int TLotFunc::GetLineIdByName(std::string_view name) {
    for (const auto& e : kLineNames)
        if (name == e.Name) return e.Row;
    return -1;
}

std::string TLotFunc::GetTurntableCode(std::string_view names) {
    const std::uint64_t marked = TurntableMask(names);
    TChipFlags flags{};
    // Number c sits at index c - 1 in the flags, the same shift the mask uses.
    for (int c = 1; c <= 35; ++c) flags[c - 1] = (marked >> (c - 1)) & 1;
    return TAChipFunc::ChipBool2Str(flags);
}

int TLotFunc::GetTurntableShotCount(std::string_view bet, std::string_view names) {
    TBinChipF chip;
    TAChipFunc::ChipStr2Bin(bet, chip);
    // The turntable has no number above 32, so back numbers of the bet, stored from bit 40 up,
    // cannot hit.
    return __builtin_popcountll(ChipWord(chip) & kFrontBits & TurntableMask(names));
}

int TLotFunc::GetNumPairFltIdByName(std::string_view name) {
    if (name == "GWDYS") return 0;
    if (name == "GWHBS") return 1;
    if (name == "GWYSS") return 2;
    return -1;
}

int TLotFunc::NumPairCountD(const TBinChipD& chip, int kind) {
    // The partner of last digits 0 to 4 for each kind: t + 5, then 9 - t, then 10 - t with 0
    // paired to 5. Every digit is in exactly one pair, so looping over 0 to 4 covers them all.
    static constexpr int kPartner[3][5] = {{5, 6, 7, 8, 9}, {9, 8, 7, 6, 5}, {5, 9, 8, 7, 6}};
    if (kind < 0 || kind > 2) return 0;
    int h[10] = {};
    for (int i = 0; i < 5; ++i) ++h[Tail(chip[i])];
    int k = 0;
    for (int t = 0; t < 5; ++t)
        if (h[t] > 0) k += std::min(h[t], h[kPartner[kind][t]]);
    return k;
}

} // namespace numsieve
