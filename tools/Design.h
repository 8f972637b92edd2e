#pragma once
// Covering designs of the shrink bet modes: their keys, the compact text form kept in the
// source tree and the row text form of the store.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace numsieve::design {

// A lotto design: k-subsets (rows) of the points 1 .. n such that every p-subset meets some row
// in at least t points. A row is a bit mask, bit i-1 for point i.
struct TKey {
    int k = 0, n = 0, p = 0, t = 0;
    std::string Section() const {
        char b[16];
        std::snprintf(b, sizeof b, "S%d", k);
        return b;
    }
    std::string Ident() const {
        char b[48];
        std::snprintf(b, sizeof b, "C%dS%dE%d", n, p, t);
        return b;
    }
    bool operator<(const TKey& o) const {
        if (k != o.k) return k < o.k;
        if (n != o.n) return n < o.n;
        if (p != o.p) return p < o.p;
        return t < o.t;
    }
    bool operator==(const TKey& o) const = default;
};

using TRows = std::vector<std::uint64_t>;

struct TDesign {
    TKey key;
    TRows rows;
};

// Every key the two shrink modes can ask for, one per (k', n, N', M') with M' <= k'.
std::vector<TKey> AllKeys();
// The triples (k', N', M') with M' > k': no design can exist.
bool Impossible(const TKey& key);

// Parses "C<n>S<p>E<t>" of section "S<k>"; false when malformed.
bool ParseKey(const std::string& section, const std::string& ident, TKey& key);

// Compact form: one line "ident row row ...", each row its points as 1-9, a-z, ascending.
std::string EncodeLine(const TDesign& d);
// False (with a reason) when the line is not of that form or a row does not fit the key.
bool DecodeLine(const std::string& section, const std::string& line, TDesign& d,
                std::string& why);
// Reads every design of one section file (data/designs/S<k>.txt); false with a reason.
bool ReadSectionFile(const std::string& file, int k, std::vector<TDesign>& out, std::string& why);
bool WriteSectionFile(const std::string& file, int k, const std::vector<TDesign>& designs);

// The store's text: one row per line, each point as two digits, lines joined by CR LF.
std::string StoreText(const TRows& rows);

std::uint64_t Binom(int n, int k);

} // namespace numsieve::design
