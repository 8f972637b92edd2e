#pragma once
// The INI views the frame's forms remember in and read pictures from: the user store's view
// (the open dialog's "TOpenDialog" section, the About picture) and the program store's view
// (the splash picture). Any INI-like store can back a view; the settings file does through
// TExtIniView.
#include <string>

class QPixmap;

#include "core/ExtIniFile.h"

namespace numsieve::gui {

class IIniView {
public:
    virtual ~IIniView() = default;
    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) = 0;
    // Decimal text; def when missing or not a number.
    int ReadInteger(const std::string& section, const std::string& ident, int def);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
};

// A view over any INI-like store with ReadString and WriteString (not owned): the settings
// file, or a key/value store's INI view.
template <class TIni> class TIniViewOf : public IIniView {
public:
    explicit TIniViewOf(TIni& ini) : ini_(ini) {}
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) override {
        return ini_.ReadString(section, ident, def);
    }
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value) override {
        ini_.WriteString(section, ident, value);
    }

private:
    TIni& ini_;
};
using TExtIniView = TIniViewOf<TExtIniFile>;

// The process's views (not owned; null until set).
void SetUserIniView(IIniView* view);
IIniView* UserIniView();
void SetProgramIniView(IIniView* view);
IIniView* ProgramIniView();

// A JPEG stored as Base64 text under section/ident; false (picture untouched) when nothing is
// stored or the value is not a JPEG. Never raises.
bool ReadPicture(IIniView* view, const std::string& section, const std::string& ident,
                 QPixmap& picture);

} // namespace numsieve::gui
