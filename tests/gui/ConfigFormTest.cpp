/*
 * Tests the settings dialog by loading its controls from an ini file, changing or saving them, and
 * comparing the file on disk, byte for byte or key by key. The fixture gives the program folder a
 * Chinese name, so the default user folder also tests the file's encoding. Applying the form
 * reaches beyond the file, into App().DefaultChipDir and a static undo hook, so tests watch those
 * too. TearDown restores the program folder and drops the hook.
 */
#include "gui/frame/ConfigForm.h"
#include "GuiTestUtil.h"
#include "core/AppState.h"
#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

class ConfigFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is process-wide, so the old value is kept for TearDown to put back.
        saved_ = ProgramFolder::Get();
        // A program folder with a Chinese name: the saved folder must come out in GBK.
        ProgramFolder::Set(dir_.File("程序"));
        file_ = dir_.File("numsieve.ini");
    }
    void TearDown() override {
        ProgramFolder::Set(saved_);
        // The hook is static and may refer to a local variable of the finished test.
        TfrmBaseConfig::SetUndoSettingsHook(nullptr);
    }
    test::TTempDir dir_;
    std::string saved_;
    std::string file_;
};

TEST_F(ConfigFormTest, EmptyFileLoadsDefaultsAndSavesThemBackInGbk) {
    TExtIniFile ini(file_);
    TfrmConfig form(ini);
    EXPECT_EQ(form.windowTitle(), "系统设置");
    EXPECT_EQ(form.pageConfig->currentIndex(), 0);
    EXPECT_EQ(form.pageConfig->tabText(0), " 常规设置 ");
    EXPECT_EQ(form.pageConfig->tabText(1), " 投注设置 ");
    EXPECT_TRUE(form.chkShowExceed->isChecked());
    EXPECT_TRUE(form.chkAutoUpdateInfo->isChecked());
    // With no folder stored, the default is the program folder plus "/user/", with the closing
    // slash.
    const std::string folder = dir_.File("程序") + "/user/";
    EXPECT_EQ(form.edtDefaultFileDir->text().toStdString(), folder);
    EXPECT_TRUE(form.chkShowChipInfo->isChecked());
    EXPECT_TRUE(form.chkShowFilterInfo->isChecked());
    EXPECT_FALSE(form.chkUncombineBeforeFlt->isChecked());
    EXPECT_FALSE(form.chkUncombineBeforeFlt->isEnabled());
    EXPECT_TRUE(form.chkAutoLoadProj->isChecked());
    EXPECT_TRUE(form.chkReDo->isChecked());
    EXPECT_EQ(form.edtRedoTimes->value(), 5);
    EXPECT_FALSE(form.rdbUseProxy->isChecked());
    EXPECT_TRUE(form.rdbUseSysProxy->isChecked());
    EXPECT_FALSE(form.edtProxyIP->isEnabled());
    EXPECT_FALSE(form.edtProxyPort->isEnabled());
    EXPECT_TRUE(form.rdbClearFltBeforeLoad0->isChecked());
    EXPECT_TRUE(form.rdbIsSaveFlt2Batch0->isChecked());
    EXPECT_FALSE(form.chkUsageEvents->isChecked());
    EXPECT_TRUE(form.edtUsageTrackingId->text().isEmpty());

    // Starts at values that differ from the expected (true, 5), so a hook that is not called fails
    // the check. The 5 is the default of edtRedoTimes.
    std::pair<bool, int> undo{false, 0};
    TfrmBaseConfig::SetUndoSettingsHook([&](bool on, int depth) { undo = {on, depth}; });
    // Emptied so that the value checked below must come from Apply.
    App().DefaultChipDir.clear();
    form.btnApply->click();
    // The text fixes key order, CRLF line ends and key names, some of which differ from the
    // controls: chkAutoUpdateInfo is stored as "autoupdate". Empty fields are still written, as
    // "edtProxyIP=".
    const std::string expected = "[SYSTEM]\r\npageConfig=0\r\nchkShowExceed=1\r\nautoupdate=1\r\n"
                                 "DefaultChipDir=" +
                                 folder +
                                 "\r\nShowChipInfo=1\r\n"
                                 "ShowFltInfo=1\r\nUncombineBeforeFlt=0\r\nAutoLoadProj=1\r\n"
                                 "chkReDo=1\r\nedtRedoTimes=5\r\nrdbUseProxy=0\r\nedtProxyIP=\r\n"
                                 "edtProxyPort=\r\nrdbUseSysProxy=1\r\nrdbNotUseProxy=0\r\n"
                                 "ClearFlt4Load=0\r\nSaveFlt2Batch=0\r\nUsageEvents=0\r\n"
                                 "UsageTrackingId=\r\n";
    EXPECT_EQ(test::ReadAll(file_), TextCodec::ToDisk(expected));
    EXPECT_EQ(App().DefaultChipDir, folder);
    EXPECT_EQ(undo, std::make_pair(true, 5));

    // Loading what was saved gives the same controls back.
    TExtIniFile again(file_);
    // This form starts from a filled file instead of defaults; identical bytes show that loading
    // and saving lose nothing.
    TfrmConfig second(again);
    second.btnApply->click();
    EXPECT_EQ(test::ReadAll(file_), TextCodec::ToDisk(expected));
}

TEST_F(ConfigFormTest, ThreeWayKeysLoadPromptForUnknownValues) {
    // "checked" is an index into the button arrays below. A stored "7" is outside the range, so
    // button 0 is checked and saving replaces the "7" with "0"; "x" and "-1" go the same way.
    struct Case {
        const char* stored;
        int checked; // 1 yes, 2 no, 0 prompt
        const char* saved;
    } cases[] = {{"7", 0, "0"}, {"1", 1, "1"}, {"2", 2, "2"}, {"x", 0, "0"}, {"-1", 0, "0"}};
    for (const Case& c : cases) {
        test::WriteAll(file_, std::string("[SYSTEM]\r\nClearFlt4Load=") + c.stored +
                                  "\r\nSaveFlt2Batch=" + c.stored + "\r\n");
        TExtIniFile ini(file_);
        TfrmConfig form(ini);
        QRadioButton* clear[] = {form.rdbClearFltBeforeLoad0, form.rdbClearFltBeforeLoad1,
                                 form.rdbClearFltBeforeLoad2};
        QRadioButton* save[] = {form.rdbIsSaveFlt2Batch0, form.rdbIsSaveFlt2Batch1,
                                form.rdbIsSaveFlt2Batch2};
        EXPECT_TRUE(clear[c.checked]->isChecked()) << c.stored;
        EXPECT_TRUE(save[c.checked]->isChecked()) << c.stored;
        form.SaveConfig();
        // A new ini object reads the file itself, not values held by the first one. The "?"
        // default would reveal a missing key.
        TExtIniFile back(file_);
        EXPECT_EQ(back.ReadString("SYSTEM", "ClearFlt4Load", "?"), c.saved) << c.stored;
        EXPECT_EQ(back.ReadString("SYSTEM", "SaveFlt2Batch", "?"), c.saved) << c.stored;
    }
}

TEST_F(ConfigFormTest, EnablingRules) {
    TExtIniFile ini(file_);
    TfrmConfig form(ini);
    // click() is used instead of setChecked() because only a click emits Qt's clicked signal, so
    // the test works whichever signal the form listens to.
    form.rdbUseProxy->click();
    EXPECT_TRUE(form.edtProxyIP->isEnabled());
    EXPECT_TRUE(form.edtProxyPort->isEnabled());
    form.rdbNotUseProxy->click();
    EXPECT_FALSE(form.edtProxyIP->isEnabled());
    EXPECT_FALSE(form.rdbUseSysProxy->isChecked());
    // The box starts out checked, the default for an empty file, so the first click clears it and
    // the second sets it again.
    form.chkReDo->click();
    EXPECT_FALSE(form.edtRedoTimes->isEnabled());
    form.chkReDo->click();
    EXPECT_TRUE(form.edtRedoTimes->isEnabled());
}

TEST_F(ConfigFormTest, ARefusedValueSavesNothingAndKeepsTheDialogOpen) {
    test::WriteAll(file_, "[SYSTEM]\r\nedtRedoTimes=9\r\n");
    const std::string before = test::ReadAll(file_);
    TExtIniFile ini(file_);
    TfrmConfig form(ini);
    form.show();
    EXPECT_EQ(form.edtRedoTimes->value(), 9);
    // An acceptable change made next to the refused one: it must not be saved either, as saving is
    // all or nothing.
    form.edtRedoTimes->setValue(20);
    form.edtProxyIP->setText(QString::fromUtf8("10.0.0.1\xF0\x9F\x98\x80")); // not in GBK
    QString warning;
    // The answer is prepared before the click, because a modal box keeps click() from returning
    // until it is closed.
    test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
        warning = box->windowTitle();
        box->accept();
    });
    form.btnOK->click();
    EXPECT_EQ(warning, "系统提示");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(test::ReadAll(file_), before);
    // The ini object in memory must also still hold 9, or a later save could write the
    // half-applied change.
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "edtRedoTimes", 0), 9);
    form.close();
}

} // namespace
} // namespace numsieve::gui
