/*
 * Turns the selections of seven boxes into a pattern of one character each and back. The type box
 * decides how a selection is coded, and both directions read positions in the list, not the item
 * texts. Call SetComboxStrs first, with the wildcard as first item, and set the type before
 * SetChipEigen.
 */
#include "gui/frames/ChipEigenFrame.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace numsieve::gui {

namespace {
const QStringList kItems = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*"};

// These types have three values (0, 1, 2) besides the wildcard; the others have two.
bool ThreeState(int type) {
    return type == 2 || type == 5;
}
} // namespace

TfraChipEigen::TfraChipEigen(QWidget* parent) : TfraChipBase(parent) {
    setObjectName("fraChipEigen");
    auto* row = new QHBoxLayout(this);
    cbxType = new QComboBox(this);
    cbxType->setObjectName("cbxType");
    cbxType->addItems(kItems);
    cbxType->setCurrentIndex(10);
    row->addWidget(cbxType);
    for (int i = 1; i <= 7; ++i) {
        auto* b = new QComboBox(this);
        b->setObjectName("cbxChip" + QString::number(i));
        b->addItems(kItems);
        b->setCurrentIndex(10);
        row->addWidget(b);
        cbxChip << b;
    }
}

void TfraChipEigen::SetComboxStrs(const QStringList& items) {
    for (QComboBox* b : cbxChip) {
        b->clear();
        b->addItems(items);
        b->setCurrentIndex(items.isEmpty() ? -1 : 0);
    }
}

QString TfraChipEigen::GetChipEigen() const {
    const int type = cbxType->currentIndex();
    // No type, or one above 6, gives an empty pattern; the initial "*" has index 10 and so does
    // too.
    if (type < 0 || type > 6) return {};
    QString out;
    for (QComboBox* b : cbxChip) {
        // isHidden tells only of boxes hidden on purpose; isVisible would also be false while the
        // window is not yet shown.
        if (b->isHidden()) continue;
        const int i = b->currentIndex();
        if (ThreeState(type))
            out += i <= 0 ? '*' : i == 1 ? '0' : i == 2 ? '1' : '2';
        else
            out += i <= 0 ? '*' : i == 1 ? '1' : '0';
    }
    return out;
}

void TfraChipEigen::SetChipEigen(const QString& pattern) {
    const int type = cbxType->currentIndex();
    // Boxes beyond the end of the pattern keep their selection. With type 2, "02*" selects items
    // 1, 3 and 0.
    for (int i = 0; i < cbxChip.size() && i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        int index;
        if (ThreeState(type))
            index = c == '*' ? 0 : c == '0' ? 1 : c == '1' ? 2 : 3;
        else
            index = c == '*' ? 0 : c == '1' ? 1 : 2;
        // A value the list does not offer clears the box, which then reads back as '*'.
        cbxChip[i]->setCurrentIndex(index < cbxChip[i]->count() ? index : -1);
    }
}

} // namespace numsieve::gui
