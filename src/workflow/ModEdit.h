#pragma once
// The template libraries of the media filter and the media comparison: for now they keep the
// bounds the main window sets until their template dialogs exist.
#include <array>

namespace numsieve {

class TModEditLib {
public:
    // Lower and upper bounds of the three value kinds the templates use.
    void SetShotBound(int a, int b, int c, int d, int e, int f) { bound_ = {a, b, c, d, e, f}; }
    const std::array<int, 6>& ShotBound() const { return bound_; }

private:
    std::array<int, 6> bound_{};
};

// The media filter templates and the media comparison templates.
TModEditLib& ModEdit();
TModEditLib& ModEdit2();

} // namespace numsieve
