/*
 * Checks the two helpers that police text typed into line edits: one keeps a field to digits and a
 * single decimal point, the other keeps a bet field to bet characters and one bet. Each test binds
 * a helper to a fresh QLineEdit, feeds it key clicks or setText(), and reads back what is left.
 */
#include "gui/frame/LotControl.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace numsieve::gui {
namespace {

TEST(FloatKeyFilter, TypedKeys) {
    struct Case {
        const char* name;
        const char* start;
        const char* typed;
        const char* result;
    };
    // For "1.2.3" the field grows to "1.2", drops the second point and takes the 3, giving "1.23".
    // The e in the last case is refused too, although exponent notation would allow it.
    const Case cases[] = {
        {"digits and one point", "", "1.2.3", "1.23"},
        {"second point ignored", "4.8", ".", "4.8"},
        {"letters and signs dropped", "", "-1a2 e", "12"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        TShareFuncQt::edtFloatKeyPress(&edit);
        edit.setText(c.start);
        edit.setCursorPosition(int(edit.text().size()));
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.result) << c.name;
    }
}

TEST(FloatKeyFilter, EditingKeysStillWork) {
    QLineEdit edit;
    TShareFuncQt::edtFloatKeyPress(&edit);
    QTest::keyClicks(&edit, "1.5");
    // Two backspaces take away the 5 and then the point. The filter must let editing keys through
    // and look at the text now in the field, not at what was typed before.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "");
    // Once the point is gone it may be typed again.
    QTest::keyClicks(&edit, "2.5");
    EXPECT_EQ(edit.text(), "2.5");
}

TEST(ChipChange, PastedAndTypedBets) {
    struct Case {
        const char* name;
        const char* input;
        const char* result;
    };
    // In the first case the commas and the trailing word vanish and the digits close up, without
    // new blanks. In the last, everything after the second back number is cut, which leaves 22
    // characters.
    const Case cases[] = {
        {"commas and a trailing word", "01,02,03,04,05+01,02注", "0102030405+0102"},
        {"a bet stays", "01 02 03 04 05 + 01 02", "01 02 03 04 05 + 01 02"},
        // Each change formats again, so runs of blanks settle to one.
        {"runs of blanks", "01    02", "01 02"},
        {"cut to one bet", "01 02 03 04 05 + 01 02 03 04", "01 02 03 04 05 + 01 02"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        TLotControlQt::BindChipChange(&edit);
        // setText() emits textChanged but not textEdited, so these cases pass only while the
        // binding also reacts to changes made by code.
        edit.setText(QString::fromUtf8(c.input));
        EXPECT_EQ(edit.text().toStdString(), c.result) << c.name;
        EXPECT_EQ(edit.cursorPosition(), edit.text().size()) << c.name;
    }
}

TEST(ChipChange, TypingKeepsOnlyBetCharacters) {
    QLineEdit edit;
    TLotControlQt::BindChipChange(&edit);
    // The field is rewritten after a key, so the cursor must return to the end or the next digit
    // would land in the wrong place. Dropping a and x leaves 8 characters.
    QTest::keyClicks(&edit, "01 a02+x03");
    EXPECT_EQ(edit.text(), "01 02+03");
    EXPECT_EQ(edit.cursorPosition(), 8);
}

} // namespace
} // namespace numsieve::gui
