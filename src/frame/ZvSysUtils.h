#pragma once
// System services: the program's date and time formats, starting programs, versions.
#include <ctime>
#include <string>
#include <vector>

namespace numsieve {

// The user's short date and time formats from the locale, in picture notation (yyyy, MM, dd,
// H/HH, h/hh, mm, ss, tt).
void GetDateTimeFormat(std::string& dateFormat, std::string& timeFormat);

// The program's own formats for this process: short date "yyyy-MM-dd", time "H:mm:ss". The
// user's settings are not touched.
void SetDateTimeFormat();
struct TFormatSettings {
    std::string ShortDateFormat = "yyyy-MM-dd";
    char DateSeparator = '-';
    std::string LongTimeFormat = "H:mm:ss";
    char TimeSeparator = ':';
};
const TFormatSettings& FormatSettings();

// Formats a local time by a picture (yyyy yy MM M dd d HH H hh h mm m ss s tt; other
// characters as they stand).
std::string FormatDateTime(const std::string& picture, const std::tm& t);
// The program's short date, time, and "date time" of a local time.
std::string DateToStr(const std::tm& t);
std::string TimeToStr(const std::tm& t);
std::string DateTimeToStr(const std::tm& t);
std::tm LocalNow();
// Parses a date in the program's short date format; false when it is not one.
bool StrToDate(const std::string& text, std::tm& t);

// Starts the program with an argument list (no shell), in the program's own folder. `hidden`
// has no meaning for the programs started here. True when the program started.
bool RunExe(const std::string& file, const std::vector<std::string>& args, bool hidden = false);

// The version "major.minor.release" (".build" appended when withBuild) of the program's own
// file (an empty name or the running executable); empty for any other file.
std::string GetFileVersion(const std::string& file, bool withBuild);

// Ends the process at once, running nothing more.
[[noreturn]] void KillSelf(int exitCode = 0);

} // namespace numsieve
