/*
 * Provides helpers for prompts, text files, file deletion, web addresses, strings and counting.
 * Its lasting state is the installed URL opener and the web-site host, both kept in function-local
 * statics that the setters replace. File functions report failures as EFileError with the system's
 * error text, whereas the functions that open an address return false. Text is UTF-8 in memory and
 * passes through TextCodec on its way to and from disk. File functions take paths as given; a name
 * meant for the program folder has to go through GetAbsolutePath first.
 */
#include "core/ShareFunc.h"

#include "core/Errors.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace numsieve {
namespace {

// The static is created on first use, so no initialisation order between source files matters.
// Until SetUrlOpener runs, the function object is empty and tests as false.
TUrlOpener& UrlOpener() {
    static TUrlOpener opener;
    return opener;
}

std::string& WebSiteHost() {
    static std::string host = kDefaultWebSiteHost;
    return host;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Owns one descriptor and closes it on every way out, including exceptions. Copying is disabled
// because two owners would close the same number twice; Release hands the descriptor over and
// leaves -1 behind.
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A write may accept only part of the bytes, so the loop continues with the rest, and it repeats a
// call interrupted by a signal. On false, errno still holds the reason for the caller.
bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A file-name mask of "*" (any run) and "?" (one character); everything else is literal.
bool MaskMatches(std::string_view mask, std::string_view name) {
    // starM remembers the last "*" and starN the place in the name where its run ends. On a
    // mismatch that run grows by one byte and matching resumes after the star. For "*.txt" and
    // "a.b.txt", the dot at index 1 is tried first and fails at "b"; the dot at index 3 then
    // succeeds.
    std::size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            if (mask[m] == '?') {
                // "?" stands for one character, not one byte.
                ++n;
                while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
                ++m;
            } else {
                ++m;
                ++n;
            }
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// Each continuation byte carries six bits under the marker 0x80, and the first byte carries the
// rest. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
std::string Utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The unsigned type matters: bytes of non-ASCII characters are above 0x7F and pass, while as
// signed values they would fall under the first test.
bool IsUrlSafe(std::string_view address) {
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F || c == '\\' || c == '"' || c == '<' || c == '>') return false;
    return true;
}

// The prefix has to be given in lower case, since only the characters of s are lowered.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::string FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

TMsgResult TShareFunc::ShowMsg(const std::string& text) {
    GetUiServices().ShowMsg(text);
    return TMsgResult::Ok;
}

TMsgResult TShareFunc::ShowWarn(const std::string& text) {
    GetUiServices().ShowWarn(text);
    return TMsgResult::Ok;
}

TMsgResult TShareFunc::ShowQuestion(const std::string& text, TMsgButtons buttons) {
    return GetUiServices().ShowQuestion(text, buttons);
}

std::string TShareFunc::GetAbsolutePath(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return ProgramFolder::Get() + name;
}

std::string TShareFunc::ReadFromTextFile(const std::string& file) {
    TFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // Only a missing file reads as empty. Other failures, such as denied access, raise, so
        // that a caller does not take an unreadable file for an empty one.
        if (errno == ENOENT) return {};
        throw EFileError("cannot open " + file + ": " + ErrnoText(errno));
    }
    // Write2TextFile replaces a file by renaming a finished one over it, so this read sees
    // one whole version of the text.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileError("cannot read " + file + ": " + ErrnoText(errno));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Decoding waits for the complete bytes because a multi-byte character may be split between
    // two reads.
    return TextCodec::FromDisk(bytes);
}

bool TShareFunc::Write2TextFile(const std::string& file, const std::string& text) {
    // Converting comes first, so a character that cannot be encoded raises before a temporary file
    // exists.
    const std::string bytes = TextCodec::ToDisk(text);
    // A link is written through, as opening the file would.
    std::error_code ec;
    std::string target = file;
    // Renaming onto a link would replace the link itself, so the path it leads to is worked out
    // first. weakly_canonical also accepts a target that does not exist yet; on an error the given
    // name is used.
    if (std::filesystem::is_symlink(file, ec))
        target = std::filesystem::weakly_canonical(file, ec).string();
    if (ec) target = file;
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    std::string temp;
    int raw = -1;
    for (int attempt = 0; raw < 0 && attempt < 100; ++attempt) {
        // The temporary file lies in the target's folder because a rename cannot cross file
        // systems. O_EXCL refuses a name already taken, and only that case leads to the next of up
        // to 100 names, for example "a.txt.~4711-0", then "a.txt.~4711-1".
        temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) break;
    }
    TFd fd(raw);
    if (fd.Get() < 0) throw EFileError("cannot create " + file + ": " + ErrnoText(errno));
    struct stat st {};
    // The rename brings in a new file, so the old one's permission bits are copied over; otherwise
    // they would come from 0666 and the umask.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd.Get(), st.st_mode & 07777);
    bool ok = WriteAllBytes(fd.Get(), bytes);
    // Saved at once, because the close below may overwrite errno.
    int err = errno;
    // Some file systems report a failed write only on close, so its result counts too. Release
    // keeps the destructor from closing the descriptor again.
    if (::close(fd.Release()) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw EFileError("cannot write " + file + ": " + ErrnoText(err));
    }
    return true;
}

void TShareFunc::DeleteFiles(const std::string& mask) {
    DeleteSomeFiles(".", mask);
}

void TShareFunc::DeleteSomeFiles(const std::string& folder, const std::string& mask) {
    TFd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.Get() < 0) throw EFileError("cannot open folder " + folder + ": " + ErrnoText(errno));
    DIR* dir = ::fdopendir(dirFd.Get());
    if (!dir) throw EFileError("cannot read folder " + folder + ": " + ErrnoText(errno));
    // After a successful fdopendir the descriptor belongs to dir and closedir closes it, so TFd
    // must let go. The number stays usable for the calls below until then.
    const int fd = dirFd.Release();
    // The names are collected first so that the folder does not change while readdir is walking
    // through it.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !MaskMatches(mask, name)) continue;
        names.emplace_back(name);
    }
    for (const std::string& name : names) {
        struct stat st {};
        // Not following links: a link is never a regular file here, and its target stays.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode)) continue;
        ::unlinkat(fd, name.c_str(), 0); // a file that went meanwhile is skipped
    }
    ::closedir(dir);
}

bool TShareFunc::OpenURL(const std::string& address) {
    std::size_t hostStart;
    if (StartsWithNoCase(address, "http://"))
        hostStart = 7;
    else if (StartsWithNoCase(address, "https://"))
        hostStart = 8;
    else
        return false;
    std::size_t hostEnd = address.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = address.size();
    if (hostEnd == hostStart || !IsUrlSafe(address)) return false;
    const TUrlOpener& opener = UrlOpener();
    return opener ? opener(address) : false;
}

bool TShareFunc::ShowHtmlHelp(const std::string& helpFile, int /*context*/) {
    std::error_code ec;
    const std::string path =
        helpFile.empty()
            ? std::string()
            : std::filesystem::path(GetAbsolutePath(helpFile)).lexically_normal().string();
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        const TUrlOpener& opener = UrlOpener();
        return opener ? opener(FileUrl(path)) : false;
    }
    std::string host = GetWebSiteHost();
    while (!host.empty() && host.back() == '/') host.pop_back();
    return OpenURL(host + "/help/");
}

void TShareFunc::SetUrlOpener(TUrlOpener opener) {
    UrlOpener() = std::move(opener);
}

void TShareFunc::SetWebSiteHost(const std::string& host) {
    // A bare host name means the secure site.
    WebSiteHost() = host.find("://") == std::string::npos ? "https://" + host : host;
}

std::string TShareFunc::GetWebSiteHost() {
    return WebSiteHost();
}

std::string TShareFunc::GetLeftStr(std::string_view text, std::string_view separator) {
    // An empty separator would be found at position 0; it is treated as not occurring, which
    // returns the whole text.
    std::size_t p = separator.empty() ? std::string_view::npos : text.find(separator);
    return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string TShareFunc::GetRightStr(std::string_view text, std::string_view separator) {
    std::size_t p = separator.empty() ? std::string_view::npos : text.find(separator);
    return std::string(p == std::string_view::npos ? text : text.substr(p + separator.size()));
}

std::string TShareFunc::GetMidStr(std::string_view text, std::string_view left,
                                  std::string_view right) {
    if (left.empty() || right.empty()) return {};
    std::size_t l = text.find(left);
    // The right marker is searched from the start of the text, not from the left one. "b]a[c]"
    // with "[" and "]" therefore gives an empty result, as the first "]" lies before the "[".
    std::size_t r = text.find(right);
    if (l == std::string_view::npos || r == std::string_view::npos) return {};
    std::size_t from = l + left.size();
    if (r < from) return {};
    return std::string(text.substr(from, r - from));
}

// find returns a byte offset, so the characters before it are counted. In "中文" the second
// character starts at byte 3 with one character before it, which gives 2.
int TShareFunc::PosChar(char32_t ch, std::string_view text) {
    std::size_t p = text.find(Utf8Of(ch));
    if (p == std::string_view::npos) return 0;
    return static_cast<int>(TextCodec::CharCount(text.substr(0, p))) + 1;
}

std::string TShareFunc::CharReplace(std::string_view text, char32_t from, char32_t to) {
    // A whole UTF-8 sequence never matches inside another character, so replacing the
    // encoded forms replaces characters.
    const std::string f = Utf8Of(from), t = Utf8Of(to);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // pos moves past each match in the source text, so inserted characters are not searched again.
    // f holds at least one byte, which keeps the loop advancing.
    for (std::size_t p; (p = text.find(f, pos)) != std::string_view::npos; pos = p + f.size()) {
        out.append(text.substr(pos, p - pos));
        out += t;
    }
    out.append(text.substr(pos));
    return out;
}

void TShareFunc::Swap(int& a, int& b) {
    std::swap(a, b);
}
void TShareFunc::Swap(std::string& a, std::string& b) {
    a.swap(b);
}

int TShareFunc::Bits1InBin(std::uint32_t value) {
    return __builtin_popcount(value);
}

int TShareFunc::GetMaxVal(std::span<const int> values, int defaultValue) {
    return values.empty() ? defaultValue : *std::max_element(values.begin(), values.end());
}

int TShareFunc::GetMinVal(std::span<const int> values, int defaultValue) {
    return values.empty() ? defaultValue : *std::min_element(values.begin(), values.end());
}

// With n = 35, k = 5 and d = 1 this is C(34, 4): c runs through 34, 561, 5984 and 46376.
std::int64_t TShareFunc::TotalListCount(int n, int k, int d) {
    if (k <= d) return 1;
    const int m = n - d;
    if (m < k - d) return 0;
    // C(m, r) equals C(m, m - r), so the smaller of the two keeps the loop short.
    const int r = std::min(k - d, m - (k - d));
    // C(m, i+1) = C(m, i) * (m - i) / (i + 1) is exact at every step, and the 128-bit step
    // keeps the product from overflowing wherever the result itself fits.
    constexpr auto kMax = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    unsigned __int128 c = 1;
    for (int i = 0; i < r; ++i) {
        c = c * static_cast<unsigned>(m - i) / static_cast<unsigned>(i + 1);
        // r is at most half of m, so c does not shrink from step to step. Once it passes the limit
        // the final count would too, and the largest 64-bit value is returned in its place.
        if (c > kMax) return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(c);
}

void TShareFunc::RandSortStrings(std::vector<std::string>& list, IRandom& random) {
    UnbiasedShuffle(list, random);
}

// A sign or a comma is refused as well. The "." test looks at the whole text, wherever the cursor
// is.
bool TShareFunc::edtFloatKeyPress(std::string_view editText, char32_t key) {
    if (key == U'\b' || (key >= U'0' && key <= U'9')) return true;
    return key == U'.' && editText.find('.') == std::string_view::npos;
}

} // namespace numsieve
