/*
 * Drives the progress dialog through its reference-counted interface while looking at the widgets
 * behind it. A pass starts with position 0, which shows the dialog and clears the cancel flag, and
 * ends with the maximum plus auto-hide, a cancel or a close. The cancel flag and the progress
 * factory outlive a single test, so the tests that set them put them back.
 */
#include "gui/frame/ProgressForm.h"
#include "GuiTestUtil.h"
#include "core/ProgramFolder.h"
#include "frame/Progress.h"
#include "support/TempDir.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace numsieve::gui {
namespace {

// Borrows the dialog without taking a reference: the result is valid only while some IProgressPtr
// keeps it alive, and is null if p holds another implementation.
TfrmProgress* Form(const IProgressPtr& p) {
    return dynamic_cast<TfrmProgress*>(p.get());
}

TEST(ProgressForm, FactoryMakesTheDialog) {
    InstallProgressDialog();
    IProgressPtr p = NewfrmProgress();
    TfrmProgress* f = Form(p);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "进度条");
    EXPECT_EQ(f->size(), QSize(414, 97));
    EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(f->isVisible()); // created hidden
    // The factory is global; clearing it keeps later tests from getting this dialog through
    // NewfrmProgress.
    SetProgressFactory(nullptr);
}

TEST(ProgressForm, PositionsShowHideAndTheCancelFlag) {
    IProgressPtr p = NewQtProgress();
    TfrmProgress* f = Form(p);
    p->SetMax(10);
    p->SetLabel("正在过滤...");
    EXPECT_EQ(f->lblInfo->text(), "正在过滤...");

    SetProgressCanceled(true); // left over from a cancelled pass
    p->SetPosition(0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(ProgressCanceled());

    p->SetPosition(5);
    EXPECT_EQ(p->GetPosition(), 5);
    EXPECT_EQ(f->pb->value(), 5);
    p->SetPosition(10); // the maximum without auto-hide stays
    EXPECT_TRUE(f->isVisible());
    // The position is already 10, so hiding must follow from the second argument and not from a
    // change of value.
    p->SetPosition(10, true);
    EXPECT_FALSE(f->isVisible());

    // The cancel button sets the flag and closes; the next pass clears it again.
    p->SetPosition(0);
    f->btnCancel->click();
    EXPECT_TRUE(ProgressCanceled());
    EXPECT_FALSE(f->isVisible());
    // This also reopens the dialog, which the Esc check needs.
    p->SetPosition(0);
    EXPECT_FALSE(ProgressCanceled());

    // Esc is the cancel button.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(ProgressCanceled());
    EXPECT_FALSE(f->isVisible());
    SetProgressCanceled(false);
}

TEST(ProgressForm, BusyModeWithAndWithoutTheAnimationFile) {
    test::TTempDir dir;
    IProgressPtr p = NewQtProgress();
    TfrmProgress* f = Form(p);
    p->SetProgressAviFile(dir.File("missing.avi"));
    // A child widget reports itself visible only while its window is shown, so the pass has to
    // start before the visibility checks.
    p->SetPosition(0);
    p->SetWorkMode(true);
    EXPECT_FALSE(f->pb->isVisible());
    EXPECT_FALSE(f->btnCancel->isVisible());
    EXPECT_TRUE(f->Animate1->isVisible());
    EXPECT_FALSE(f->busyIndicator->isVisible()); // the area stays empty
    QTest::keyClick(f, Qt::Key_Escape);          // no cancel button, no cancel
    EXPECT_FALSE(ProgressCanceled());
    EXPECT_TRUE(f->isVisible());

    // A single byte is no playable video, yet the indicator must appear: the file has to exist,
    // not to decode.
    test::WriteAll(dir.File("do.avi"), "x");
    p->SetProgressAviFile(dir.File("do.avi"));
    // Busy mode is still on here; the repeated call must pick up the new file without being
    // switched off first.
    p->SetWorkMode(true);
    EXPECT_TRUE(f->busyIndicator->isVisible());
    p->SetWorkMode(false);
    EXPECT_TRUE(f->pb->isVisible());
    EXPECT_TRUE(f->btnCancel->isVisible());
    EXPECT_FALSE(f->Animate1->isVisible());

    // Closing ends busy mode too.
    p->SetWorkMode(true);
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Busy());
}

TEST(ProgressForm, ReleasingTheLastReferenceDestroysAVisibleDialog) {
    IProgressPtr p = NewQtProgress();
    // QPointer turns null when the object is destroyed, so the checks never touch freed memory.
    QPointer<TfrmProgress> f = Form(p);
    p->SetPosition(0);
    ASSERT_TRUE(f && f->isVisible());
    IProgressPtr second = p;
    p.reset();
    EXPECT_TRUE(f);
    // No events run between this and the check, so destruction must be immediate; a deferred
    // delete would fail.
    second.reset();
    EXPECT_FALSE(f);
}

// Notes at which call of the pass it got its events: one entry per event pump.
struct TPumpRecorder : QObject {
    int call = 0;
    // A set, so events delivered together count once: those posted in calls 1 to 7 and delivered
    // in call 7 add seven to events but only the entry 7 here.
    std::set<int> pumpedAt;
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++events;
        pumpedAt.insert(call);
        return true;
    }
};

TEST(ProgressForm, OrdinaryPositionsPumpOnTimeTheEndsAlways) {
    IProgressPtr p = NewQtProgress();
    TPumpRecorder rec;
    p->SetMax(100000);
    // A posted event waits in the queue until someone pumps, so its arrival proves that
    // SetPosition ran the event loop. The queue owns the event.
    QCoreApplication::postEvent(&rec, new QEvent(QEvent::User));
    p->SetPosition(0);
    EXPECT_EQ(rec.events, 1); // position 0 pumps at once
    rec.pumpedAt.clear();
    const int calls = 20000;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i < calls; ++i) {
        rec.call = i;
        QCoreApplication::postEvent(&rec, new QEvent(QEvent::User));
        p->SetPosition(i);
    }
    const qint64 ms = t.elapsed();
    // The bound grows with the measured time, so a slow machine may pump more often. With an
    // interval of 50 ms, for example, 95 ms would allow 95 / 50 + 1 = 2 pumps.
    EXPECT_LE(rec.pumpedAt.size(), std::size_t(ms / TfrmProgress::kPumpIntervalMs + 1))
        << ms << " ms";
    rec.call = calls;
    QCoreApplication::postEvent(&rec, new QEvent(QEvent::User));
    p->SetPosition(100000, true); // the maximum pumps at once
    // Nothing may be lost: 1 event at position 0, 19999 from the loop and 1 at the maximum make
    // 20001.
    EXPECT_EQ(rec.events, calls + 1);
}

TEST(ProgressForm, KeysMeantForTheMainWindowDoNothingWhileItIsUp) {
    struct TMain : QMainWindow {
        int keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    } main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The key goes to the window handle, not the widget, so it passes through the window system's
    // event path, where modality applies.
    QTest::keyClick(main.windowHandle(), Qt::Key_F5);
    ASSERT_EQ(main.keys, 1); // the way keys arrive reaches the window when nothing blocks it

    IProgressPtr p = NewQtProgress();
    p->SetPosition(0);
    QTest::keyClick(main.windowHandle(), Qt::Key_F5);
    p->SetPosition(1);
    QApplication::processEvents();
    EXPECT_EQ(main.keys, 1);
    // Hiding lifts the block. The count must then be 2, not 3: the key pressed meanwhile is
    // dropped, not replayed.
    p->SetPosition(p->GetMax(), true);
    QTest::keyClick(main.windowHandle(), Qt::Key_F5);
    EXPECT_EQ(main.keys, 2);
}

} // namespace
} // namespace numsieve::gui
