#pragma once
// Shared helpers used across the program: message boxes, files, text pieces, counting.
#include "core/RandomSource.h"
#include "core/UiServices.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace numsieve {

// Hands an address to the desktop's browser; true when it was handed over. The GUI installs
// one at start; without one nothing is opened.
using TUrlOpener = std::function<bool(const std::string& url)>;

// Used for the online help until the settings name another host.
inline constexpr const char* kDefaultWebSiteHost = "https://numsieve.example.org";

class TShareFunc {
public:
    TShareFunc() = delete;

    // Message boxes titled "系统提示", through the installed prompt interface.
    static TMsgResult ShowMsg(const std::string& text);
    static TMsgResult ShowWarn(const std::string& text);
    static TMsgResult ShowQuestion(const std::string& text, TMsgButtons buttons);

    // The program folder followed by name; an absolute name is returned as it is.
    static std::string GetAbsolutePath(const std::string& name);

    // The whole text of the file (GBK or UTF-8 on disk, UTF-8 here, otherwise unchanged);
    // empty when the file does not exist. Raises EFileError when it exists but cannot be read.
    static std::string ReadFromTextFile(const std::string& file);
    // Creates or replaces the file with exactly the text (GBK on disk, no line break added).
    // Raises EEncodingError, before the file is touched, for a character GBK cannot hold and
    // EFileError when the file cannot be written; an existing file is then left as it was.
    static bool Write2TextFile(const std::string& file, const std::string& text);
    // Deletes the regular files of the current folder whose names match mask ("*" and "?").
    static void DeleteFiles(const std::string& mask);
    // Deletes the regular files of folder whose names match mask: no subfolders, symbolic
    // links are left alone, the current folder stays. Raises EFileError when the folder
    // cannot be read.
    static void DeleteSomeFiles(const std::string& folder, const std::string& mask);

    // Opens an http or https address in the browser; false (nothing opened) for any other.
    static bool OpenURL(const std::string& address);
    // Opens the local HTML help file in the browser, or the online help ("/help/" on the
    // web-site host) when the file is missing. The context does not select a page.
    static bool ShowHtmlHelp(const std::string& helpFile, int context);
    static void SetUrlOpener(TUrlOpener opener);
    static void SetWebSiteHost(const std::string& host);
    static std::string GetWebSiteHost();

    // The text before / after the first separator; the whole text when it does not occur.
    static std::string GetLeftStr(std::string_view text, std::string_view separator);
    static std::string GetRightStr(std::string_view text, std::string_view separator);
    // The text between the first left and the first right marker; empty when either is
    // missing or right does not come after left.
    static std::string GetMidStr(std::string_view text, std::string_view left,
                                 std::string_view right);
    // 1-based position (in characters) of the first ch in text; 0 when there is none.
    static int PosChar(char32_t ch, std::string_view text);
    // The text with every character from replaced by to.
    static std::string CharReplace(std::string_view text, char32_t from, char32_t to);
    static void Swap(int& a, int& b);
    static void Swap(std::string& a, std::string& b);

    static int Bits1InBin(std::uint32_t value);
    static int GetMaxVal(std::span<const int> values, int defaultValue);
    static int GetMinVal(std::span<const int> values, int defaultValue);
    // The number of k-number bets from n numbers with d of them fixed: C(n - d, k - d);
    // 1 when k <= d, 0 when there are not enough numbers.
    static std::int64_t TotalListCount(int n, int k, int d);
    // Puts the list in a random order, every order equally likely.
    static void RandSortStrings(std::vector<std::string>& list, IRandom& random);

    // Whether a key typed into a decimal-number box goes through: backspace, digits, and "."
    // while the text holds none.
    static bool edtFloatKeyPress(std::string_view editText, char32_t key);
};

} // namespace numsieve
