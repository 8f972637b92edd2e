/*
 * Offers two ways to enter a single bet as five front and two back numbers with "+" between them.
 * The first frame has one box per number; the second has a tens and a units box per position, each
 * of which may be "*". Both write the text in GetChip and read it back in SetChip at fixed offsets
 * once Stripped has removed the separators. An extra box in each frame copies its choice to all
 * positions.
 */
#include "gui/frames/LotDsChipFrame.h"

#include "gui/frames/BitChipFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace numsieve::gui {

namespace {

// Two digits with a leading zero, so that each number takes exactly two characters in the bet
// text.
QStringList Numbers(int last) {
    QStringList out;
    for (int i = 1; i <= last; ++i) out << QString::asprintf("%02d", i);
    return out;
}

QComboBox* NewBox(QWidget* parent, const QString& name, const QStringList& items, int index) {
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    b->setCurrentIndex(index);
    return b;
}

// The text without blanks and "+"; SetChip reads it two characters a position, but only as far
// as the text reaches, so the boxes after its end keep their selection.
QString Stripped(const QString& text) {
    QString s = text;
    s.remove(' ');
    s.remove('+');
    return s;
}

} // namespace

TfraLotDsChip::TfraLotDsChip(QWidget* parent) : TfraChipBase(parent) {
    setObjectName("fraChip");
    auto* grid = new QGridLayout(this);
    for (int i = 1; i <= 7; ++i) {
        // The starting selection is 01 to 05 in front (indexes 0 to 4) and 01 and 02 at the back
        // (indexes 0 and 1).
        QComboBox* b = NewBox(this, "cbxCode" + QString::number(i), Numbers(i <= 5 ? 35 : 12),
                              i <= 5 ? i - 1 : i - 6);
        grid->addWidget(b, 0, i - 1);
        cbxCode << b;
    }
    auto* all = new QLabel(QString::fromUtf8("全"), this);
    grid->addWidget(all, 0, 7);
    cbxCodeAll = NewBox(this, "cbxCodeAll", Numbers(33), 0);
    grid->addWidget(cbxCodeAll, 0, 8);
    connect(cbxCodeAll, &QComboBox::activated, this, [this](int index) {
        // The lists all start at 01, so an index means the same number in each. Choosing 13 (index
        // 12) clears the two back boxes, which end at 12.
        for (QComboBox* b : cbxCode) b->setCurrentIndex(index < b->count() ? index : -1);
    });
}

QString TfraLotDsChip::GetChip() const {
    QString s;
    for (int i = 0; i < 5; ++i) s += cbxCode[i]->currentText() + ' ';
    return s + "+ " + cbxCode[5]->currentText() + ' ' + cbxCode[6]->currentText();
}

bool TfraLotDsChip::SetChip(const QString& text) {
    const QString s = Stripped(text);
    // Position i starts at character 2 * i - 2: in "01020304050607" position 3 reads "03" at
    // offset 4. A number not in the list clears its box.
    for (int i = 1; i <= 7 && s.size() >= 2 * i; ++i)
        cbxCode[i - 1]->setCurrentIndex(cbxCode[i - 1]->findText(s.mid(2 * i - 2, 2)));
    return true;
}

TfraLotDsChip2::TfraLotDsChip2(QWidget* parent) : TfraChipBase(parent) {
    setObjectName("fraChip");
    auto* grid = new QGridLayout(this);
    const QStringList tails = {"*", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 1; i <= 7; ++i) {
        grid->addWidget(new QLabel(PositionCaption(i), this), i - 1, 0);
        // The last position goes no higher than 12, so its tens digit is 0 or 1.
        const QStringList tens =
            i == 7 ? QStringList{"*", "0", "1"} : QStringList{"*", "0", "1", "2", "3"};
        QComboBox* t = NewBox(this, "cbxCode" + QString::number(i), tens, 0);
        QComboBox* g = NewBox(this, "cbxCodeGw" + QString::number(i), tails, 0);
        grid->addWidget(t, i - 1, 1);
        grid->addWidget(g, i - 1, 2);
        cbxCode << t;
        cbxCodeGw << g;
    }
    cbxCodeAll = NewBox(this, "cbxCodeAll", {"*", "0", "1", "2", "3"}, 0);
    cbxCodeGwAll = NewBox(this, "cbxCodeGwAll", tails, 0);
    grid->addWidget(new QLabel(QString::fromUtf8("全"), this), 7, 0);
    grid->addWidget(cbxCodeAll, 7, 1);
    grid->addWidget(cbxCodeGwAll, 7, 2);
    auto spread = [](const QList<QComboBox*>& boxes, int index) {
        // An index beyond a shorter list falls back to 0, the "*": choosing tens digit 2 (index 3)
        // sets position 7, with three items, to "*".
        for (QComboBox* b : boxes) b->setCurrentIndex(index < b->count() ? index : 0);
    };
    connect(cbxCodeAll, &QComboBox::activated, this, [this, spread](int i) { spread(cbxCode, i); });
    connect(cbxCodeGwAll, &QComboBox::activated, this,
            [this, spread](int i) { spread(cbxCodeGw, i); });
}

// Tens and units are joined without a gap. Untouched boxes give "** ** ** ** ** + ** **", and tens
// 1 with any unit gives "1*".
QString TfraLotDsChip2::GetChip() const {
    QString s;
    for (int i = 0; i < 5; ++i) s += cbxCode[i]->currentText() + cbxCodeGw[i]->currentText() + ' ';
    return s + "+ " + cbxCode[5]->currentText() + cbxCodeGw[5]->currentText() + ' ' +
           cbxCode[6]->currentText() + cbxCodeGw[6]->currentText();
}

bool TfraLotDsChip2::SetChip(const QString& text) {
    const QString s = Stripped(text);
    for (int i = 1; i <= 7 && s.size() >= 2 * i; ++i) {
        // The first character of a pair goes to the tens box and the second to the units box: "2*"
        // selects "2" and "*". A character missing from the list clears that box.
        cbxCode[i - 1]->setCurrentIndex(cbxCode[i - 1]->findText(s.mid(2 * i - 2, 1)));
        cbxCodeGw[i - 1]->setCurrentIndex(cbxCodeGw[i - 1]->findText(s.mid(2 * i - 1, 1)));
    }
    return true;
}

} // namespace numsieve::gui
