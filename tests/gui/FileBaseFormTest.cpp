/*
 * Tests the shared file dialogs by answering real Qt dialogs from code and checking the returned
 * names and remembered settings. Answers are queued with OnNextModal before the call that opens
 * the dialog, since that call returns only after the dialog closes. The open dialog keeps its last
 * folder and filter in the ini set by SetIniFile, and the tests read that ini directly. The save
 * dialogs are checked for the added extension, the overwrite question and the filter index.
 */
#include "gui/frame/FileBaseForm.h"
#include "GuiTestUtil.h"
#include "core/ExtIniFile.h"
#include "gui/frame/IniView.h"
#include "gui/frame/ZvDialogs.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

using test::OnNextModal;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Records where the next file dialog opened and answers it.
struct TSeenDialog {
    QString directory;
    QString nameFilter;
    QFileDialog::Options options;
    bool seen = false;
};

// Has to be called before the dialog is opened. The seen object is held by reference and must
// outlive the dialog, while the answer is copied.
void AnswerFileDialog(TSeenDialog& seen, std::function<void(QFileDialog*)> answer) {
    OnNextModal<QFileDialog>([&seen, answer](QFileDialog* d) {
        seen.directory = d->directory().absolutePath();
        seen.nameFilter = d->selectedNameFilter();
        seen.options = d->options();
        seen.seen = true;
        // Runs after the recording, so seen holds the state in which the dialog opened, not what
        // the answer changed.
        answer(d);
    });
}

void Choose(QFileDialog* d, const QString& file) {
    // Typed as a user would: selectFile() leaves a focused name box alone.
    d->findChild<QLineEdit*>("fileNameEdit")->setText(file);
    // QFileDialog declares accept() protected, while in QDialog it is public. The cast makes the
    // call possible, and as the method is virtual the file dialog's own version still runs.
    static_cast<QDialog*>(d)->accept();
}

class FileBaseFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = std::make_unique<TExtIniFile>(dir_.File("user.ini"));
        // The view refers to *ini_, so the ini is made first; as view_ is declared after it, it is
        // also destroyed first.
        view_ = std::make_unique<TExtIniView>(*ini_);
        SetIniFile(view_.get());
        std::filesystem::create_directories(dir_.File("a"));
        std::filesystem::create_directories(dir_.File("b"));
        test::WriteAll(dir_.File("a/a.txt"), "x");
    }
    // Clears the global pointer before the view it points to is destroyed with the fixture.
    void TearDown() override { SetIniFile(nullptr); }
    test::TTempDir dir_;
    std::unique_ptr<TExtIniFile> ini_;
    std::unique_ptr<TExtIniView> view_;
};

TEST_F(FileBaseFormTest, RememberedFolderBeatsTheCallersAndAGoneOneIsDropped) {
    TfrmFileBase form;
    // Labels and patterns alternate between bars, so this text gives two filters.
    const QString filter = "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*";
    QString name;
    TSeenDialog seen;
    AnswerFileDialog(seen, [&](QFileDialog* d) {
        // Qt counts filters from 0, so at(1) is the second one; the ini stores it counted from 1,
        // as "2".
        d->selectNameFilter(d->nameFilters().at(1));
        Choose(d, Q(dir_.File("a/a.txt")));
    });
    ASSERT_TRUE(form.ChooseOpenFile(filter, Q(dir_.File("a")), name));
    EXPECT_EQ(name, Q(dir_.File("a/a.txt")));
    // The key is made of form class, dialog name and property, which is why a second form of the
    // same class finds it. The folder is stored with a closing slash.
    EXPECT_EQ(ini_->ReadString("TOpenDialog", "TfrmFileBase.fdlgOpen.InitialDir", ""),
              dir_.File("a") + "/");
    EXPECT_EQ(ini_->ReadString("TOpenDialog", "TfrmFileBase.fdlgOpen.FilterIndex", ""), "2");

    // Another form object of the same class, another folder from the caller: the memory wins.
    TfrmFileBase again;
    seen = {};
    AnswerFileDialog(seen, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(again.ChooseOpenFile(filter, Q(dir_.File("b")), name));
    // Cancelling must also clear the name left over from the first choice.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(seen.directory, Q(dir_.File("a")));
    // The remembered index 2 selects the second filter, and its "*.*" has become "*", which also
    // matches names without a point.
    EXPECT_EQ(seen.nameFilter, "所有文件 (*)");

    // The remembered folder is gone: it is dropped, the dialog opens in the current folder.
    std::filesystem::remove_all(dir_.File("a"));
    seen = {};
    AnswerFileDialog(seen, [](QFileDialog* d) { d->reject(); });
    again.ChooseOpenFile(filter, Q(dir_.File("b")), name);
    ASSERT_TRUE(seen.seen);
    // The caller's folder "b" still exists but is not used as a fallback here.
    EXPECT_EQ(seen.directory, QDir::currentPath());
}

TEST_F(FileBaseFormTest, MultiSelectGivesOneFileALine) {
    for (const char* f : {"b/1.txt", "b/2.txt", "b/3.txt"}) test::WriteAll(dir_.File(f), "x");
    TfrmFileBase form;
    QString names;
    TSeenDialog seen;
    AnswerFileDialog(seen, [](QFileDialog* d) {
        // Qt's name box takes several files as quoted names with blanks between them.
        d->findChild<QLineEdit*>("fileNameEdit")->setText("\"1.txt\" \"2.txt\" \"3.txt\"");
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(form.ChooseOpenFile("Text|*.txt", Q(dir_.File("b")), names, true));
    // The result holds full paths in the order typed, joined by line feeds.
    const QStringList lines = names.split('\n');
    ASSERT_EQ(lines.size(), 3) << names.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i], Q(dir_.File("b/" + std::to_string(i + 1) + ".txt")));
}

TEST_F(FileBaseFormTest, SaveAddsTheExtensionOnlyToANameWithoutAPoint) {
    struct Case {
        // "result" has no point and gains ".txt"; "result.old" already has one and is kept,
        // although the filter is *.txt.
        const char* typed;
        const char* result;
    } cases[] = {{"result", "result.txt"}, {"result.old", "result.old"}};
    TfrmFileBase form;
    for (const Case& c : cases) {
        QString name;
        TSeenDialog seen;
        AnswerFileDialog(seen, [&](QFileDialog* d) { Choose(d, Q(dir_.File("b/") + c.typed)); });
        ASSERT_TRUE(form.ChooseSaveFile("Text|*.txt", Q(dir_.File("b")), name, "txt", "x"));
        EXPECT_EQ(name, Q(dir_.File("b/") + c.result)) << c.typed;
        EXPECT_EQ(seen.directory, Q(dir_.File("b")));
        // Qt's own overwrite question is off because it would test the name as typed, before the
        // extension is added.
        EXPECT_TRUE(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
    }
    // Save dialogs remember nothing.
    EXPECT_EQ(ini_->GetLst().size(), 0u);
}

TEST_F(FileBaseFormTest, OverwriteIsAskedOnceAndNoGivesAnEmptyName) {
    test::WriteAll(dir_.File("b/old.txt"), "keep");
    TfrmFileBase form;
    // Both answers run on the same existing file, with No first.
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        int questions = 0;
        QString text, title;
        bool noIsDefault = false;
        TSeenDialog seen;
        // The answer to the question is queued from inside the file dialog's answer, so it applies
        // to the next modal window, not to the file dialog.
        AnswerFileDialog(seen, [&](QFileDialog* d) {
            // The question comes after the file dialog has closed.
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                ++questions;
                text = box->text();
                title = box->windowTitle();
                // button() returns the base class QAbstractButton, so it is cast to compare with
                // defaultButton().
                noIsDefault = box->defaultButton() ==
                              qobject_cast<QPushButton*>(box->button(QMessageBox::No));
                box->button(answer)->click();
            });
            // "old" itself does not exist. The question can only come up after ".txt" has been
            // added, which makes it old.txt.
            Choose(d, Q(dir_.File("b/old")));
        });
        // Filled beforehand so that an empty name after No shows it was cleared.
        QString name = "stale";
        const bool ok = form.ChooseSaveFile("Text|*.txt", Q(dir_.File("b")), name, "txt", "");
        QApplication::processEvents();
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(title, "系统提示");
        EXPECT_EQ(text, "该文件已经存在,确实要覆盖吗？\n" + Q(dir_.File("b/old.txt")));
        EXPECT_TRUE(noIsDefault);
        if (answer == QMessageBox::No) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(name.isEmpty());
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(name, Q(dir_.File("b/old.txt")));
        }
    }
    // Even after Yes the content is unchanged: the form returns a name and leaves the writing to
    // its caller.
    EXPECT_EQ(test::ReadAll(dir_.File("b/old.txt")), "keep");
}

TEST_F(FileBaseFormTest, SecondSaveFormReturnsTheFilterIndex) {
    TfrmFileBase form;
    QString name;
    int index = 0;
    TSeenDialog seen;
    AnswerFileDialog(seen, [&](QFileDialog* d) {
        // This form of the call takes no start folder, so the answer sets one itself.
        d->setDirectory(Q(dir_.File("b")));
        d->selectNameFilter(d->nameFilters().at(1));
        Choose(d, Q(dir_.File("b/r")));
    });
    ASSERT_TRUE(form.ChooseSaveFile("Text|*.txt|Report|*.htm", index, name, "r"));
    // The index is counted from 1, so the second filter, at(1), gives 2. It started at 0, which
    // shows that the call wrote it.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(name, Q(dir_.File("b/r"))); // no default extension in this form
}

} // namespace
} // namespace numsieve::gui
