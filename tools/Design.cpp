/*
 * Lists the wanted covering designs and moves designs between memory and text. AllKeys gives the
 * keys; DecodeLine and EncodeLine turn one line into a design and back, and the section functions
 * do so for a whole file. A row is a bit mask in which bit i stands for point i + 1, written as
 * one character per point in the section files and as two digits in the store text.
 */
#include "Design.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace numsieve::design {
namespace {
// The items of the main window's two lists (中N保M); the compound list adds 中5保5.
const int kStdItems[][2] = {{7, 6}, {7, 5}, {7, 4}, {6, 6}, {6, 5}, {6, 4}, {5, 4},
                            {5, 3}, {4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 2}};

// Gives 0 for a character that is no point; DecodeLine then refuses it, as each point must be
// above the last.
int PointValue(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 0;
}
char PointChar(int v) { return v <= 9 ? static_cast<char>('0' + v) : static_cast<char>('a' + v - 10); }
} // namespace

std::uint64_t Binom(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    std::uint64_t r = 1;
    // The division leaves no remainder, as r becomes C(n-k+i, i) at each step: Binom(5,2) goes
    // 1*4/1 = 4, then 4*5/2 = 10.
    for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / i;
    return r;
}

bool Impossible(const TKey& key) { return key.t > key.k; }

std::vector<TKey> AllKeys() {
    std::set<TKey> keys;
    auto add = [&](int k, int N, int M) {
        for (int d = 0; d <= 2; ++d) {
            // k, p and t shrink together, so different items can meet in one key: add(6, 5, 4)
            // with d = 1 gives the same as add(5, 4, 3) with d = 0. The set keeps it once.
            TKey key{k - d, 0, N - d, M - d};
            if (Impossible(key)) continue;
            for (int n = std::max(key.k, key.p); n <= 35; ++n) {
                key.n = n;
                keys.insert(key);
            }
        }
    };
    for (auto& it : kStdItems) add(5, it[0], it[1]);
    for (int k = 6; k <= 8; ++k) {
        for (auto& it : kStdItems) add(k, it[0], it[1]);
        add(k, 5, 5);
    }
    return {keys.begin(), keys.end()};
}

bool ParseKey(const std::string& section, const std::string& ident, TKey& key) {
    int k = 0, n = 0, p = 0, t = 0;
    char tail = 0;
    if (std::sscanf(section.c_str(), "S%d%c", &k, &tail) != 1) return false;
    // tail catches text after the last number, which would raise the count to 4.
    if (std::sscanf(ident.c_str(), "C%dS%dE%d%c", &n, &p, &t, &tail) != 3) return false;
    if (k < 1 || k > 35 || n < k || n > 35 || p < 0 || p > n || t < 0 || t > p) return false;
    key = {k, n, p, t};
    // Writing the key back refuses other spellings that sscanf accepts, such as leading zeros or
    // blanks.
    return key.Section() == section && key.Ident() == ident;
}

std::string EncodeLine(const TDesign& d) {
    std::string s = d.key.Ident();
    for (std::uint64_t r : d.rows) {
        s += ' ';
        for (int i = 0; i < 35; ++i)
            if (r >> i & 1) s += PointChar(i + 1);
    }
    return s;
}

bool DecodeLine(const std::string& section, const std::string& line, TDesign& d,
                std::string& why) {
    std::istringstream in(line);
    std::string ident, row;
    in >> ident;
    if (!ParseKey(section, ident, d.key)) {
        why = "bad key " + section + " " + ident;
        return false;
    }
    d.rows.clear();
    while (in >> row) {
        if (static_cast<int>(row.size()) != d.key.k) {
            why = ident + ": row " + row + " has not " + std::to_string(d.key.k) + " points";
            return false;
        }
        std::uint64_t m = 0;
        int last = 0;
        for (char c : row) {
            int v = PointValue(c);
            // One test refuses unknown characters, repeats, descending order and points above n;
            // with the length check it ensures k distinct points.
            if (v <= last || v > d.key.n) {
                why = ident + ": row " + row + " is not ascending within 1.." +
                      std::to_string(d.key.n);
                return false;
            }
            last = v;
            m |= 1ull << (v - 1);
        }
        d.rows.push_back(m);
    }
    if (d.rows.empty()) {
        why = ident + ": no rows";
        return false;
    }
    return true;
}

// Appends to out, so one vector can collect several files. After a failure the lines read before
// the bad one are still in it.
bool ReadSectionFile(const std::string& file, int k, std::vector<TDesign>& out, std::string& why) {
    std::ifstream in(file);
    if (!in) {
        why = "cannot read " + file;
        return false;
    }
    const std::string section = "S" + std::to_string(k);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        TDesign d;
        if (!DecodeLine(section, line, d, why)) {
            why = file + ": " + why;
            return false;
        }
        out.push_back(std::move(d));
    }
    return true;
}

bool WriteSectionFile(const std::string& file, int k, const std::vector<TDesign>& designs) {
    std::vector<const TDesign*> sorted;
    for (auto& d : designs)
        if (d.key.k == k) sorted.push_back(&d);
    std::sort(sorted.begin(), sorted.end(),
              [](const TDesign* a, const TDesign* b) { return a->key < b->key; });
    // The text goes to a second file that is renamed only after a good flush, so a failed write
    // leaves the old file as it was. The inner block closes the stream before the rename.
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "# Covering designs of section S" << k
            << ": ident, then rows of points 1-9, a-z (made by tools/cover_build)\n";
        for (auto* d : sorted) out << EncodeLine(*d) << '\n';
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), file.c_str()) == 0;
}

// Two digits per point without separators, so points 1 and 12 give "0112". Line breaks stand
// between rows only, with none after the last.
std::string StoreText(const TRows& rows) {
    std::string s;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) s += "\r\n";
        for (int i = 0; i < 35; ++i)
            if (rows[r] >> i & 1) {
                s += static_cast<char>('0' + (i + 1) / 10);
                s += static_cast<char>('0' + (i + 1) % 10);
            }
    }
    return s;
}

} // namespace numsieve::design
