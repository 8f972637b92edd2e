/*
 * Gives the value of a filter id for a bet of five front and two back numbers from tables computed
 * in advance. Classify picks the rule by which the front and back parts combine. Build then
 * stores, as far as that rule needs it, an own value v and a small state s for each front set and
 * back pair, plus a table of boundary terms indexed by both states. Value hands bets of another
 * shape to Direct, which works without the tables. TFltValueTables builds a table at its first
 * request and keeps it for later ones.
 */
#include "core/FltValueTable.h"

#include "core/AChipFunc.h"
#include "core/LotFunc.h"

#include <algorithm>
#include <cstdlib>

namespace numsieve {

const TFltValueTable::TBackIndex TFltValueTable::kBackIndex;

namespace {

constexpr TPosMask kMaskBack = {false, false, false, false, false, true, true}; // "nnnnnYY"

// The 11 low bits reversed: bit i becomes bit 10 - i.
struct TRev11 {
    std::uint16_t at[2048];
    constexpr TRev11() : at{} {
        for (int m = 0; m < 2048; ++m) {
            int r = 0;
            for (int i = 0; i < 11; ++i)
                if (m & (1 << i)) r |= 1 << (10 - i);
            at[m] = static_cast<std::uint16_t>(r);
        }
    }
};
constexpr TRev11 kRev11;

// Differences |f - b| between the front set M and one back number b, as a mask of 35 bits.
inline std::uint64_t CrossDiffs(std::uint64_t m, int b) {
    // Bit f - 1 stands for number f, and bit d of the result for difference d. With b = 5 and f =
    // 3, bit 2 is reversed to bit 8, moves up to 9 and then down by 7 to bit 2, which is 5 - 3. b
    // must lie in 1 to 12: low then has at most 11 bits, the range of kRev11, and no shift count
    // is negative. A front number equal to b sets bit 0.
    const std::uint64_t up = m >> (b - 1);                        // f >= b: f - b
    const std::uint64_t low = m & ((1ull << (b - 1)) - 1);        // f < b
    const std::uint64_t down = (std::uint64_t(kRev11.at[low]) << 1) >> (12 - b); // b - f
    return up | down;
}

// The code handed to IsThisType. It matters only for ids 53 to 55 and 57 to 59, where an id shares
// its type with the one four higher; 55 and 59 take the default.
int TypeOf(int id) {
    switch (id) {
    case 53: case 57: return 0;
    case 54: case 58: return 1;
    default: return 6;
    }
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Bit t is set when a number ends in digit t, so equal last digits count once: 5, 15 and 23 set
// bits 3 and 5.
int TailMask(const int* v, int n) {
    int m = 0;
    for (int i = 0; i < n; ++i) m |= 1 << (v[i] % 10);
    return m;
}

} // namespace

TFltValueTable::TFltValueTable(int id, TFltForm form, bool includeBack)
    : id_(id), form_(form), includeBack_(includeBack) {
    // Build branches on rule_, so Classify has to run first.
    Classify();
    Build();
}

// The chip id counts from 1, the tables from 0. The rank must follow the same order as the nested
// loops in Build, or an entry of another front set would be read.
std::uint32_t TFltValueTable::FrontIndex(std::uint64_t word) {
    return static_cast<std::uint32_t>(TAChipFunc::FastCalcChipIDFromWord(word) - 1);
}

// The first matching test wins, and an id that matches none falls back to Front. A new id that
// depends on the back zone needs a branch here as well as its cases in Build.
void TFltValueTable::Classify() {
    const int id = id_;
    auto in = [id](int lo, int hi) { return id >= lo && id <= hi; };
    const bool additive = in(1, 9) || in(20, 27) || id == 29 || in(31, 42);
    // Breakpoints of the first-n form read all seven bytes, with or without the back zone.
    const bool breakpoints = id == 101 || id == 103 || id == 104;

    if (form_ == TFltForm::Comm) {
        if (breakpoints) rule_ = Rule::Cross;
        else if (!includeBack_) rule_ = Rule::Front;
        else if (additive) rule_ = Rule::Sum;
        else if (id == 30) rule_ = Rule::Sum, mod10_ = true;
        else if (id == 28 || in(53, 55)) rule_ = Rule::Cross;
        else if (in(57, 59)) rule_ = Rule::CrossMax;
        else if (id == 64) rule_ = Rule::AcBack;
        else if (id == 65) rule_ = Rule::Max;
        else if (id == 66) rule_ = Rule::Min;
        else if (id == 67) rule_ = Rule::MaxMinusMin;
        else if (id == 68) rule_ = Rule::Union;
        else if (id == 81) rule_ = Rule::Word;
        else rule_ = Rule::Front; // 51, 52, 56, 61, 62 and ids without a value
        return;
    }
    if (!includeBack_) {
        // 206 and 207 stay sums even with the back zone excluded, so Build fills back entries for
        // them too.
        rule_ = id == 206 || id == 207 ? Rule::Sum : Rule::Front;
        return;
    }
    // 99 is treated as id 28 with mod10_ set, which is why Build maps 99 to 28 in its front, back
    // and boundary steps.
    if (additive || id == 206 || id == 207) rule_ = Rule::Sum;
    else if (id == 30 || in(94, 98)) rule_ = Rule::Sum, mod10_ = true;
    else if (id == 99) rule_ = Rule::Cross, mod10_ = true;
    else if (id == 28 || in(51, 55) || breakpoints) rule_ = Rule::Cross;
    else if (id == 56 || in(57, 59)) rule_ = Rule::CrossMax;
    else if (id == 64) rule_ = Rule::AcBack;
    else if (id == 68) rule_ = Rule::Union;
    else if (id == 81) rule_ = Rule::Word;
    else if (id == 91) rule_ = Rule::Max;
    else if (id == 92) rule_ = Rule::Min;
    else if (id == 93) rule_ = Rule::MaxMinusMin;
    else rule_ = Rule::Front;
}

int TFltValueTable::Direct(std::uint64_t word) const {
    TBinChipD d;
    TAChipFunc::WordToNumbers(word, d);
    if (form_ == TFltForm::Comm) return TLotFunc::GetCommFltItemVal(id_, d, includeBack_);
    return TLotFunc::GetSupFltItemVal(id_, d, includeBack_ ? kMaskAll : kMaskFront);
}

int TFltValueTable::Value(std::uint64_t word) const {
    // Only a word with exactly five front numbers, a valid back pair and no other bits has a place
    // in the tables; for anything else the rank would be meaningless.
    const bool single = (word & ~(kFrontBits | kBackBits)) == 0 && FrontBitCount(word) == 5;
    const int back = BackIndex(word);
    if (!single || back < 0) return Direct(word);
    return Value(word, FrontIndex(word), back);
}

int TFltValueTable::AcWithBack(std::uint64_t word, std::uint32_t frontIndex, int backIndex) const {
    const std::uint64_t m = word & kFrontBits;
    const int b1 = back_[backIndex].s, b2 = back_[backIndex].v;
    // Collects the differences of all seven numbers as bits, so a repeated one counts once, then
    // subtracts 6, one less than the count of numbers. Front 1 to 5 with back 6 and 7 yields the
    // differences 1 to 6, so the result is 0.
    const std::uint64_t marked = frontDiffs_[frontIndex] | (1ull << (b2 - b1)) |
                                 CrossDiffs(m, b1) | CrossDiffs(m, b2);
    return __builtin_popcountll(marked) - 6;
}

void TFltValueTable::Build() {
    const int id = id_;
    const int type = TypeOf(id);
    auto is = [type](int c) { return TLotFunc::IsThisType(c, type); };
    const bool comm = form_ == TFltForm::Comm;

    // A Word table stores nothing, so front_ stays empty for it.
    if (rule_ == Rule::Word) return;

    // --- front sets, in rank order
    front_.resize(kFrontSets);
    if (rule_ == Rule::AcBack) frontDiffs_.resize(kFrontSets);
    // Runs through the 324,632 front sets in lexicographic order and has to agree with FrontIndex.
    std::uint32_t k = 0;
    TBinChipD d{};
    int f[5];
    for (f[0] = 1; f[0] <= 31; ++f[0])
        for (f[1] = f[0] + 1; f[1] <= 32; ++f[1])
            for (f[2] = f[1] + 1; f[2] <= 33; ++f[2])
                for (f[3] = f[2] + 1; f[3] <= 34; ++f[3])
                    for (f[4] = f[3] + 1; f[4] <= 35; ++f[4], ++k) {
                        // Bytes 5 and 6 of d stay 0, so no back number enters the front value.
                        for (int i = 0; i < 5; ++i) d[i] = static_cast<std::uint8_t>(f[i]);
                        TEntry& e = front_[k];
                        int v = 0, s = 0;
                        switch (rule_) {
                        case Rule::Front:
                        case Rule::Word:
                            v = comm ? TLotFunc::GetCommFltItemVal(id, d, includeBack_)
                                     : TLotFunc::GetSupFltItemVal(id, d, kMaskFront);
                            break;
                        case Rule::Sum:
                        case Rule::Max:
                        case Rule::Min:
                            // The numbers ascend, so f[4] is the largest and f[0] the smallest.
                            // Other ids take their front part from GetSupFltItemVal in both forms.
                            if (comm && id == 65) v = f[4];
                            else if (comm && id == 66) v = f[0];
                            else v = TLotFunc::GetSupFltItemVal(id, d, kMaskFront);
                            break;
                        case Rule::MaxMinusMin:
                            // The minimum travels in s, because the difference can be taken only
                            // once the extremes of both zones are known.
                            if (comm) {
                                v = f[4];
                                s = f[0];
                            } else {
                                v = TLotFunc::GetSupFltItemVal(91, d, kMaskFront);
                                s = TLotFunc::GetSupFltItemVal(92, d, kMaskFront);
                            }
                            break;
                        case Rule::Union: v = TailMask(f, 5); break;
                        case Rule::Cross:
                        case Rule::CrossMax: {
                            // The front's own value over its five numbers.
                            const int ownId = id == 99 ? 28 : id;
                            v = TLotFunc::GetSupFltItemVal(ownId, d, kMaskFront);
                            // s keeps just what the boundary term must know about the end of the
                            // front set. For 52 and 56 two facts share the byte: the fifth number
                            // is at most 35, so multiples of 36 can carry the link or run length.
                            // The largest value, 35 + 36 * 4 = 179, still fits eight bits.
                            if (ownId == 28 || ownId == 101 || ownId == 51) s = f[4];
                            else if (ownId == 103) s = f[4] % 2;
                            else if (ownId == 104) s = f[4] >= 18;
                            else if (ownId == 52) s = f[4] + 36 * (f[4] == f[3] + 1);
                            else if (InRange(ownId, 53, 55)) s = is(f[4]);
                            else if (ownId == 56) {
                                // Length of the consecutive run that ends at the fifth number. 3,
                                // 9, 10, 11, 12 gives 4, so s becomes 12 + 36 * 3 = 120.
                                int trail = 1;
                                while (trail < 5 && f[5 - trail] == f[4 - trail] + 1) ++trail;
                                s = f[4] + 36 * (trail - 1);
                            } else { // 57-59: trailing numbers of the type
                                while (s < 5 && is(f[4 - s])) ++s;
                            }
                            break;
                        }
                        case Rule::AcBack: {
                            std::uint64_t diffs = 0;
                            for (int i = 0; i < 5; ++i)
                                for (int j = i + 1; j < 5; ++j) diffs |= 1ull << (f[j] - f[i]);
                            frontDiffs_[k] = diffs;
                            break;
                        }
                        }
                        e.v = static_cast<std::int16_t>(v);
                        e.s = static_cast<std::uint8_t>(s);
                    }

    if (rule_ == Rule::Front) return;

    // --- back pairs, lexicographic
    int p = 0;
    // p has to agree with BackIndex: 1 and 2 are pair 0, 1 and 3 pair 1, 11 and 12 pair 65.
    for (int b1 = 1; b1 <= 12; ++b1)
        for (int b2 = b1 + 1; b2 <= 12; ++b2, ++p) {
            TBinChipD bd{};
            bd[5] = static_cast<std::uint8_t>(b1);
            bd[6] = static_cast<std::uint8_t>(b2);
            TEntry& e = back_[p];
            int v = 0, s = 0;
            const int link = b2 == b1 + 1;
            switch (rule_) {
            case Rule::Sum:
            case Rule::Max:
            case Rule::Min:
                if (comm && id == 65) v = b2;
                else if (comm && id == 66) v = b1;
                else v = TLotFunc::GetSupFltItemVal(id, bd, kMaskBack);
                break;
            case Rule::MaxMinusMin:
                if (comm) {
                    v = b2;
                    s = b1;
                } else {
                    v = TLotFunc::GetSupFltItemVal(91, bd, kMaskBack);
                    s = TLotFunc::GetSupFltItemVal(92, bd, kMaskBack);
                }
                break;
            case Rule::Union: {
                const int b[2] = {b1, b2};
                v = TailMask(b, 2);
                break;
            }
            case Rule::Cross:
            case Rule::CrossMax: {
                const int ownId = id == 99 ? 28 : id;
                // v is the part inside the pair, s the state the boundary term needs. 52 leaves v
                // at 0, because whether a linked pair opens a new group depends on the front set.
                // For 104 both stay 0, as back numbers end at 12. b1 is at most 11, so adding 13
                // can mark a link; s then reaches 24 and must stay below kCrossStride.
                if (ownId == 28) v = b2 - b1, s = b1;
                else if (ownId == 101) v = b2 != b1, s = b1;
                else if (ownId == 103) v = b2 % 2 != b1 % 2, s = b1 % 2;
                else if (ownId == 104) v = (b2 >= 18) != (b1 >= 18), s = b1 >= 18;
                else if (ownId == 51) v = link, s = b1;
                else if (ownId == 52) v = 0, s = b1 + 13 * link;
                else if (InRange(ownId, 53, 55)) v = is(b1) && is(b2), s = is(b1);
                else if (ownId == 56) v = 1 + link, s = b1 + 13 * link;
                else { // 57-59
                    // The longest run of the type inside the pair. s keeps the two flags apart, b1
                    // in bit 0 and b2 in bit 1, since a run from the front can continue only
                    // through b1.
                    v = is(b2) ? 1 + is(b1) : is(b1);
                    s = is(b1) + 2 * is(b2);
                }
                break;
            }
            // AcWithBack reads the two numbers back from here, b1 from s and b2 from v.
            case Rule::AcBack: v = b2, s = b1; break;
            default: break;
            }
            e.v = static_cast<std::int16_t>(v);
            e.s = static_cast<std::uint8_t>(s);
        }

    if (rule_ != Rule::Cross && rule_ != Rule::CrossMax) return;

    // --- the term for the boundary between the fifth front number and the first back number
    cross_.assign(256 * kCrossStride, 0);
    const int ownId = id == 99 ? 28 : id;
    for (int fs = 0; fs < 256; ++fs)
        for (int bs = 0; bs < kCrossStride; ++bs) {
            int x = 0;
            if (ownId == 28) x = std::abs(bs - fs);
            else if (ownId == 101 || ownId == 103 || ownId == 104) x = bs != fs;
            else if (ownId == 51) x = bs == fs + 1;
            else if (ownId == 52) {
                const int f5 = fs % 36, frontLink = fs / 36;
                const int b1 = bs % 13, backLink = bs / 13;
                const bool joined = b1 == f5 + 1;
                // Counts groups of consecutive numbers not yet counted in the front. A front
                // ending 3, 5 before 6, 7 opens one; a front ending 4, 5 adds none, since its
                // group merely grows; a linked pair that does not join the front is a group of its
                // own.
                x = (joined && !frontLink) + (backLink && !joined);
            } else if (InRange(ownId, 53, 55)) x = fs && (bs & 1);
            else if (ownId == 56) {
                const int f5 = fs % 36, trail = fs / 36 + 1;
                const int b1 = bs % 13, backLink = bs / 13;
                // Length of the run through the boundary. A front ending 4, 5 has fs = 41 and the
                // pair 6, 7 has bs = 19, which unpack to a run of 2 and a link, so x = 2 + 1 + 1 =
                // 4.
                x = b1 == f5 + 1 ? trail + 1 + backLink : 1 + backLink;
            } else { // 57-59
                const int t1 = bs & 1, t2 = (bs >> 1) & 1;
                // If b1 has the type, it extends the fs trailing front numbers, and b2 may extend
                // them further: fs = 2 with both flags gives 4. Otherwise the run breaks at b1 and
                // b2 alone can count.
                x = t1 ? fs + 1 + t2 : t2;
            }
            cross_[fs * kCrossStride + bs] = static_cast<std::int8_t>(x);
        }
}

const TFltValueTable& TFltValueTables::Get(int id, TFltForm form, bool includeBack) {
    // The two low bits hold form and back zone, so no two requests share a key: id 28 in Sup form
    // with the back zone gives 115.
    const int key = id * 4 + (form == TFltForm::Sup ? 2 : 0) + (includeBack ? 1 : 0);
    // Held while a table is built, so two threads cannot build the same one; requests for other
    // tables wait meanwhile.
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = tables_[key];
    // The table lives on the heap behind its pointer, so the returned reference stays good when
    // further tables are added. If the constructor throws, the slot stays empty and the next
    // request tries again.
    if (!slot) slot = std::make_unique<TFltValueTable>(id, form, includeBack);
    return *slot;
}

} // namespace numsieve
