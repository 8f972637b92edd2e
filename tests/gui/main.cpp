// Widget tests run on Qt's offscreen platform, so they need no display and never show a window.
// The application object is the program's own, so errors escaping event handlers reach the
// error report as they do in the program.
#include "gui/frame/AppServices.h"
#include "gui/frame/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    numsieve::gui::TApplication app(argc, argv);
    numsieve::gui::ApplyProgramFont(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
