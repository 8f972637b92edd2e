#pragma once
// Reads the shared draw history (issue,date,r1..r5,b1,b2,sales,pool) for tests and benchmarks
// and loads it into a draw database. Its five-digit issues ("07001") are widened to the seven
// digits the program uses ("2007001"); numbers are written in the two-digit draw-text form.
#include "core/SqliteDb.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace numsieve::drawcsv {

struct TCsvDraw {
    std::string Issue;
    std::string EndTime;
    std::array<int, 5> Front{};
    std::array<int, 2> Back{};
    std::int64_t Sale = 0;

    static std::string Codes(const int* v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += ' ';
            s += static_cast<char>('0' + v[i] / 10);
            s += static_cast<char>('0' + v[i] % 10);
        }
        return s;
    }
    std::string FrontText() const { return Codes(Front.data(), 5); }
    std::string BackText() const { return Codes(Back.data(), 2); }
};

// The shared file, or empty when it is not there.
inline std::string SharedDrawHistoryFile() {
    std::string p = std::string(NUMSIEVE_SHARED_DATA) + "/dlt_history.csv";
    std::ifstream in(p);
    return in.good() ? p : std::string();
}

// False with a reason when a line is not a draw.
inline bool LoadDrawHistory(const std::string& file, std::vector<TCsvDraw>& draws,
                            std::string& error) {
    draws.clear();
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    std::getline(in, line); // header
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string piece; std::getline(ss, piece, ',');) f.push_back(piece);
        if (f.size() < 10) {
            error = "line " + std::to_string(lineNo) + ": too few fields";
            return false;
        }
        TCsvDraw d;
        d.Issue = f[0].size() == 5 ? "20" + f[0] : f[0];
        d.EndTime = f[1] + " 00:00:00";
        try {
            for (int i = 0; i < 5; ++i) d.Front[i] = std::stoi(f[2 + i]);
            for (int i = 0; i < 2; ++i) d.Back[i] = std::stoi(f[7 + i]);
            d.Sale = std::stoll(f[9]);
        } catch (const std::exception&) {
            error = "line " + std::to_string(lineNo) + ": not a number";
            return false;
        }
        std::sort(d.Front.begin(), d.Front.end());
        std::sort(d.Back.begin(), d.Back.end());
        draws.push_back(d);
    }
    std::sort(draws.begin(), draws.end(),
              [](const TCsvDraw& a, const TCsvDraw& b) { return a.Issue < b.Issue; });
    return true;
}

// Inserts the draws into FL_Issue in one transaction.
inline void InsertDraws(TSqliteDb& db, const std::vector<TCsvDraw>& draws) {
    TSqliteTransaction tr(db);
    TSqliteStmt ins = db.Prepare("INSERT INTO FL_Issue (LotIssue, LotteryID, EndTime, Result, "
                                 "Result2, Sale) VALUES (?1, 23529, ?2, ?3, ?4, ?5)");
    for (const TCsvDraw& d : draws) {
        ins.Bind(1, d.Issue).Bind(2, d.EndTime).Bind(3, d.FrontText()).Bind(4, d.BackText());
        ins.Bind(5, d.Sale);
        ins.Run();
        ins.Reset();
    }
    tr.Commit();
}

} // namespace numsieve::drawcsv
