#pragma once
// Readers of bet files into a list of bet texts (for callers that need no result store).
#include <string>
#include <vector>

namespace numsieve {

class TSsqShare {
public:
    TSsqShare() = delete;
    // By extension: "slm"/"ssm" media files, "txt"/"ssq" result files; false for others or a
    // missing file.
    static bool GetChipFromFile(const std::string& file, std::vector<std::string>& list);
    static bool GetChipFromResultFile(const std::string& file, std::vector<std::string>& list);
    static int LoadFromFormatTxtFile(const std::string& file, std::vector<std::string>& list);
    static bool GetChipFromZsmFile(const std::string& file, std::vector<std::string>& list);
};

} // namespace numsieve
