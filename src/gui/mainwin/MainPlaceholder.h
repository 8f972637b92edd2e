#pragma once

namespace numsieve::gui {
// Shows an empty main window until the real one exists; returns the event loop's exit code.
int RunPlaceholderMainWindow();
} // namespace numsieve::gui
