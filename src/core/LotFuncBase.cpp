/*
 * Narrows a histogram to an index range that still holds the asked share of its positive counts,
 * then prints that range. One pass finds the total and the outermost positive entries; a loop
 * drops entries from alternating ends while the share allows it; the survivors become text.
 */
#include "core/LotFuncBase.h"

namespace numsieve {

std::string TLotFuncBase::GetOverlayIDs(const TArrInteger& counts, int mode,
                                        std::int64_t coverage) {
    // Negative counts are no observations: they neither add to the total nor get trimmed.
    auto count = [&](int i) -> std::int64_t { return counts[i] > 0 ? counts[i] : 0; };
    const int size = static_cast<int>(counts.size());
    std::int64_t total = 0;
    int lo = -1, hi = -1;
    for (int i = 0; i < size; ++i) {
        if (counts[i] <= 0) continue;
        total += counts[i];
        if (lo < 0) lo = i;
        hi = i;
    }
    // Keeps the division in share from meeting a zero total.
    if (total == 0) return {};

    std::int64_t kept = total;
    auto share = [&](std::int64_t k) { return double(k) * 10000.0 / double(total); };
    const double target = double(coverage);
    for (int step = 0; share(kept) > target && lo <= hi; ++step) {
        const bool lowFirst = step % 2 == 0;
        bool removed = false;
        // The second attempt tries the other end when the preferred one is too heavy to drop.
        // Counts 1,8,1 with coverage 8000 lose index 0, then index 2, leaving "1~1".
        for (int attempt = 0; attempt < 2 && !removed; ++attempt) {
            const bool low = (attempt == 0) == lowFirst;
            const std::int64_t c = count(low ? lo : hi);
            if (share(kept - c) >= target) {
                kept -= c;
                if (low)
                    ++lo;
                else
                    --hi;
                removed = true;
            }
        }
        if (!removed) break;
    }
    if (lo > hi) return {};
    if (mode != 1) return std::to_string(lo) + "~" + std::to_string(hi);
    std::string out;
    for (int i = lo; i <= hi; ++i) {
        if (counts[i] <= 0) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(i);
    }
    return out;
}

} // namespace numsieve
