/*
 * Exercises the small windows around the main one: splash, about box, input query, message boxes
 * and the menu icons. Pictures come from generated JPEG bytes, stored as base64 in an ini file or
 * written as a file to the temporary program folder, and the tests check which source a window
 * picks. Modal boxes block their caller, so the code that answers one is queued with OnNextModal()
 * before the call that opens it. The program and user ini views are global pointers into the
 * fixture, which clears them before its members go.
 */
#include "GuiTestUtil.h"
#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "gui/frame/AboutForm.h"
#include "gui/frame/IconSet.h"
#include "gui/frame/IniView.h"
#include "gui/frame/InputQuery.h"
#include "gui/frame/MsgBox.h"
#include "gui/frame/SplashForm.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

QByteArray Jpeg(int w, int h) {
    // A new QImage holds undefined pixels, hence the fill. JPEG is lossy, so the tests tell
    // pictures apart by size and not by colour.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

class FramePartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramFolder::Get();
        ProgramFolder::Set(dir_.Path().string());
        ini_ = std::make_unique<TExtIniFile>(dir_.File("store.ini"));
        view_ = std::make_unique<TExtIniView>(*ini_);
    }
    void TearDown() override {
        // The global views point at view_, which dies with the fixture, so they must be cleared
        // here.
        SetProgramIniView(nullptr);
        SetUserIniView(nullptr);
        ProgramFolder::Set(saved_);
    }
    test::TTempDir dir_;
    std::string saved_;
    std::unique_ptr<TExtIniFile> ini_;
    // Refers to *ini_, so it is declared after it and destroyed before it.
    std::unique_ptr<TExtIniView> view_;
};

TEST_F(FramePartsTest, SplashPrefersTheFileOverTheStoredPicture) {
    // Neither: an empty borderless 510 x 262 window that closes itself after 3 seconds.
    {
        // Made on the heap because the window deletes itself when closed. The splash windows on
        // the stack below are not shown or closed and no events run while they live, so their
        // 3-second timer cannot fire.
        auto* s = new TfrmSplash;
        EXPECT_FALSE(s->HasPicture());
        EXPECT_EQ(s->size(), QSize(510, 262));
        EXPECT_TRUE(s->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(s->Timer1->interval(), 3000);
        EXPECT_TRUE(s->Timer1->isActive());
        EXPECT_TRUE(s->testAttribute(Qt::WA_DeleteOnClose));
        delete s;
    }
    // The ini holds text, so the picture is stored as base64. At 40 x 20 it differs in size from
    // the 64 x 32 file used later, which shows which source was taken.
    ini_->WriteString("image", "splash.jpg", Jpeg(40, 20).toBase64().toStdString());
    SetProgramIniView(view_.get());
    {
        TfrmSplash s;
        ASSERT_TRUE(s.HasPicture());
        EXPECT_EQ(s.Image1->pixmap().size(), QSize(40, 20));
    }
    std::filesystem::create_directories(dir_.File("soft"));
    const QByteArray file = Jpeg(64, 32);
    test::WriteAll(dir_.File("soft/splash.jpg"), file.toStdString());
    {
        TfrmSplash s;
        ASSERT_TRUE(s.HasPicture());
        EXPECT_EQ(s.Image1->pixmap().size(), QSize(64, 32));
    }
    // A stored value that is not a picture leaves it empty, without a message.
    std::filesystem::remove(dir_.File("soft/splash.jpg"));
    ini_->WriteString("image", "splash.jpg", "bm90IGEganBlZw==");
    TfrmSplash broken;
    EXPECT_FALSE(broken.HasPicture());
}

TEST_F(FramePartsTest, AboutShowsVersionDateAndThePictureWhenThere) {
    {
        TfrmAbout about(nullptr, "2026-01-15");
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 ") + QString::fromUtf8(kProductName));
        EXPECT_EQ(about.lblVersion->text(), "版本号: V1.6");
        EXPECT_EQ(about.lbl2->text(), "软件发布时间:2026-01-15");
        // No user view is set yet, so there is no picture to show. The second half stores one and
        // sets the view before it builds the dialog.
        EXPECT_TRUE(about.sImage1->pixmap().isNull());
        EXPECT_EQ(about.size(), QSize(449, 281));
        about.close();
    }
    ini_->WriteString("image", "wx.jpg", Jpeg(30, 30).toBase64().toStdString());
    SetUserIniView(view_.get());
    TfrmAbout about;
    about.show();
    EXPECT_FALSE(about.sImage1->pixmap().isNull());
    EXPECT_EQ(about.lbl2->text(), "软件发布时间:" + BuildDate());
    // Ten characters, the length of a date such as 2026-01-15.
    EXPECT_EQ(BuildDate().size(), 10);
    about.close();
}

TEST_F(FramePartsTest, InputQueryAndTaskBoxes) {
    QString value = "旧值";
    QString caption;
    int maxLength = 0;
    // Runs inside the modal loop of InputQuery(). What the later checks need is copied into
    // locals, because the dialog is not reachable after the call returns.
    test::OnNextModal<QDialog>([&](QDialog* d) {
        caption = d->windowTitle();
        auto* edit = d->findChild<QLineEdit*>("edtValue");
        maxLength = edit->maxLength();
        // The old text comes up selected, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), "旧值");
        edit->setText("新的方案名");
        d->findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_TRUE(InputQuery("方案", "请输入名称：", value));
    EXPECT_EQ(value, "新的方案名");
    EXPECT_EQ(caption, "方案");
    EXPECT_EQ(maxLength, 255);

    test::OnNextModal<QDialog>(
        [](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
    EXPECT_FALSE(InputQuery("方案", "请输入名称：", value));
    // Cancel returns false and must leave the caller's string as the first query set it.
    EXPECT_EQ(value, "新的方案名");

    for (const char* press : {"btnYes", "btnNo"}) {
        QString title;
        test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            box->findChild<QPushButton*>(press)->click();
        });
        // The same question is answered both ways. The result must be true for Yes and false for
        // No.
        EXPECT_EQ(ShowQuestion("确定删除吗？"), std::string(press) == "btnYes");
        EXPECT_EQ(title, "提示信息");
    }
    QStringList buttons;
    test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
        for (auto* b : box->buttons()) buttons << b->text();
        box->findChild<QPushButton*>("btnClose")->click();
    });
    ShowBox("完成", "结果");
    EXPECT_EQ(buttons, QStringList{"关闭"});
}

TEST(IconSet, EveryPictureLoads) {
    const QStringList names = MenuIconNames();
    EXPECT_GE(names.size(), 15);
    for (const QString& n : names) {
        const QIcon icon = MenuIcon(n);
        // QIcon may put off reading its file until a pixmap is asked for, so the icon is rendered
        // at 24 x 24 to prove that the picture loads.
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << n.toStdString();
    }
    EXPECT_TRUE(MenuIcon("no-such-picture").isNull());
}

} // namespace
} // namespace numsieve::gui
