// Writes pictures of the frame's windows to <build>/screenshots for a look by eye: Chinese text
// must render and no control may be cut off.
#include "GuiTestUtil.h"
#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "gui/frame/AboutForm.h"
#include "gui/frame/ConfigForm.h"
#include "gui/frame/ExceptionDialog.h"
#include "gui/frame/ProgressForm.h"
#include "gui/frame/SplashForm.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

QString ShotDir() { return test::ScreenshotDir(); }

// Events are processed between show and grab so that pending layout and paint work is done before
// the picture is taken. The window stays open, so a caller can change it and save it again. The
// ASSERT leaves only this function; the calling test goes on.
void Save(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    ASSERT_FALSE(shot.isNull()) << name;
    EXPECT_TRUE(shot.save(ShotDir() + "/" + name + ".png")) << name;
}

TEST(Screenshots, FrameWindows) {
    test::TTempDir dir;
    // The program folder is global, so the old value is kept and put back at the end.
    const std::string saved = ProgramFolder::Get();
    ProgramFolder::Set(dir.Path().string());
    // Needed first, because saving an image or file does not create missing folders.
    std::filesystem::create_directories(dir.File("soft"));
    {
        // A splash picture of our own in the program folder.
        QImage img(510, 262, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 510, 262);
        g.setColorAt(0, QColor(30, 80, 160));
        g.setColorAt(1, QColor(120, 180, 230));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::white);
        QFont f = QApplication::font();
        f.setPointSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8(kProductName));
        // The painter must be finished before the image it draws on is saved.
        p.end();
        img.save(QString::fromStdString(dir.File("soft/splash.jpg")), "JPEG");
    }
    {
        TfrmSplash splash;
        // The splash lives on the stack; deleting itself on close would free memory it does not
        // own.
        splash.setAttribute(Qt::WA_DeleteOnClose, false);
        Save(splash, "splash");
    }
    {
        // Declared before the dialog that is given it, so it is destroyed after it.
        TExtIniFile ini(dir.File("numsieve.ini"));
        TfrmConfig config(ini);
        config.pageConfig->setCurrentIndex(0);
        Save(config, "config_page1");
        config.pageConfig->setCurrentIndex(1);
        Save(config, "config_page2");
    }
    {
        TfrmAbout about(nullptr, "2026-01-15");
        Save(about, "about");
    }
    {
        IProgressPtr p = NewQtProgress();
        auto* f = dynamic_cast<TfrmProgress*>(p.get());
        p->SetMax(100);
        p->SetLabel("正在过滤投注结果，请稍候...");
        // Position 0 opens the pass; 40 of 100 then leaves the bar partly filled for the picture.
        p->SetPosition(0);
        p->SetPosition(40);
        Save(*f, "progress_bar");
        // The file must exist before busy mode starts, or the animation area would stay empty in
        // the picture.
        test::WriteAll(dir.File("soft/do.avi"), "x");
        p->SetProgressAviFile(dir.File("soft/do.avi"));
        p->SetLabel("正在统计历史数据...");
        p->SetWorkMode(true);
        Save(*f, "progress_busy");
        p->SetPosition(100, true);
    }
    {
        TzvExceptionDialog d({});
        // Filled in by hand, so the dialog can be shown without anything being thrown.
        ExceptReport::TErrorInfo e;
        e.ClassName = "numsieve::EFileError";
        e.Message = "无法写入文件 /home/user/numsieve/user/result.txt";
        e.IsErrorObject = true;
        d.Prepare(e);
        d.CreateReport();
        Save(d, "exception");
        // The same dialog is saved twice, first as it opens and then with the details shown, so
        // both layouts can be compared.
        d.SetDetailsVisible(true);
        Save(d, "exception_details");
    }
    ProgramFolder::Set(saved);
}

} // namespace
} // namespace numsieve::gui
