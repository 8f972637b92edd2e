/*
 * Checks that TShareFunc's message functions, once the Qt services are installed, show the right
 * QMessageBox and turn the pressed button into the matching TMsgResult; the filter conversion and
 * the URL opener are called directly. Showing a box blocks the caller in a nested event loop, so
 * the answer is scheduled beforehand with a timer that fires inside that loop.
 */
#include "gui/frame/QtUiServices.h"
#include "core/ShareFunc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

// Holds copies, because the box itself may be gone once the blocking call has returned.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits for the next message box, records it and presses one of its buttons.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
    // On the heap because it must outlive this function, which returns before the box exists; it
    // deletes itself after answering.
    auto* timer = new QTimer;
    // seen is captured by reference, so the caller must keep it alive until the box has been
    // answered.
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet: the timer keeps running and looks again 10 ms later.
        if (!box) return;
        timer->stop();
        timer->deleteLater();
        // Recorded before the click, since that closes the box. If the wanted button is missing,
        // reject() still ends the nested loop, so the test fails instead of hanging.
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        if (QAbstractButton* b = box->button(press))
            b->click();
        else
            box->reject();
    });
    timer->start(10);
}

TEST(QtUiServices, MessageBoxes) {
    struct Case {
        const char* name;
        std::function<TMsgResult()> show;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        TMsgResult result;
    };
    const Case cases[] = {
        {"information", [] { return TShareFunc::ShowMsg("对不起，没有投注结果！"); },
         QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, TMsgResult::Ok},
        {"warning", [] { return TShareFunc::ShowWarn("对不起，没有投注结果！"); }, QMessageBox::Ok,
         QMessageBox::Warning, QMessageBox::Ok, TMsgResult::Ok},
        {"yes/no answered no",
         [] { return TShareFunc::ShowQuestion("对不起，没有投注结果！", TMsgButtons::YesNo); },
         QMessageBox::No, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         TMsgResult::No},
        {"yes/no/cancel answered cancel",
         [] {
             return TShareFunc::ShowQuestion("对不起，没有投注结果！", TMsgButtons::YesNoCancel);
         },
         QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, TMsgResult::Cancel},
        {"ok/cancel answered ok",
         [] { return TShareFunc::ShowQuestion("对不起，没有投注结果！", TMsgButtons::OkCancel); },
         QMessageBox::Ok, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
         TMsgResult::Ok},
    };
    InstallQtServices();
    for (const Case& c : cases) {
        SeenBox seen;
        // Must come before show(), which does not return until the box is closed.
        AnswerNextBox(seen, c.press);
        EXPECT_EQ(c.show(), c.result) << c.name;
        EXPECT_EQ(seen.title.toStdString(), "系统提示") << c.name;
        EXPECT_EQ(seen.text.toStdString(), "对不起，没有投注结果！") << c.name;
        EXPECT_EQ(seen.icon, c.icon) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name;
    }
    // Both hooks are global and would otherwise stay in place for later tests.
    SetUiServices(nullptr);
    TShareFunc::SetUrlOpener(nullptr);
}

TEST(QtUiServices, FileFilters) {
    EXPECT_EQ(QtFileFilter("文本文件(*.txt)|*.txt").toStdString(), "文本文件 (*.txt)");
    // Input alternates description and masks. "Text" gains its masks with the semicolon turned
    // into a space, while "All (*.*)" has its own mask replaced, not doubled. The mask becomes *
    // because *.* as a Qt wildcard would miss names without a dot.
    EXPECT_EQ(QtFileFilter("Text|*.txt;*.text|All (*.*)|*.*").toStdString(),
              "Text (*.txt *.text);;All (*)");
    EXPECT_EQ(QtFileFilter("").toStdString(), "");
}

TEST(QtUiServices, DesktopOpenerRefusesOtherSchemes) {
    // The last entry has no scheme at all, which must count as refused too.
    for (const char* url :
         {"javascript:alert(1)", "ftp://example.org/", "mailto:a@example.org", "not a url"})
        EXPECT_FALSE(OpenUrlOnDesktop(url)) << url;
}

} // namespace
} // namespace numsieve::gui
