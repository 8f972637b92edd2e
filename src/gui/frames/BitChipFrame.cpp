/*
 * Shows seven rows, each with a read-only edit, a pick button and a statistics button. The edits
 * hold the state: GetChip joins them with commas, SetChip splits such a text back, and GetChipInfo
 * turns it into a bet text before asking for its description. A pick goes through SelectPosition,
 * which runs the ball dialog and then refreshes the info label and the change callback.
 */
#include "gui/frames/BitChipFrame.h"

#include "core/AChipFunc.h"
#include "gui/frames/SelectBallForm.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace numsieve::gui {

QString PositionCaption(int n) {
    static const char* const names[] = {"01 前区一", "02 前区二", "03 前区三", "04 前区四",
                                        "05 前区五", "06 后区一", "07 后区二"};
    // Positions count from 1; any other number gives an empty caption.
    return n >= 1 && n <= 7 ? QString::fromUtf8(names[n - 1]) : QString();
}

TfraBitChip::TfraBitChip(QWidget* parent) : TfraChipBase(parent) {
    setObjectName("fraBitChip");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    pmStat = new QMenu(this);
    pmStat->setObjectName("pmStat");
    for (const char* item :
         {"号码走势", "尾数走势", "奇偶走势", "质合走势", "012路走势", "尾数大小"}) {
        QAction* a = pmStat->addAction(QString::fromUtf8(item));
        a->setToolTip(a->text());
        a->setStatusTip(a->text());
        // The statistics assistant is not part of this program yet.
        a->setEnabled(false);
    }
    // n is the 1-based position, while grid rows and the widget lists start at 0, hence n - 1.
    for (int n = 1; n <= 7; ++n) {
        auto* label = new QLabel(PositionCaption(n), this);
        label->setObjectName("lblCode" + QString::number(n));
        auto* edit = new QLineEdit(this);
        edit->setObjectName("edtCode" + QString::number(n));
        edit->setReadOnly(true);
        auto* pick = new QPushButton(QString::fromUtf8("选号"), this);
        pick->setObjectName("btnCode" + QString::number(n));
        pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(pick->text()) + 16);
        auto* stat = new QPushButton(QString::fromUtf8("图"), this);
        stat->setObjectName("btnStat" + QString::number(n));
        stat->setFixedWidth(stat->fontMetrics().horizontalAdvance(stat->text()) + 14);
        grid->addWidget(label, n - 1, 0);
        grid->addWidget(edit, n - 1, 1);
        grid->addWidget(pick, n - 1, 2);
        grid->addWidget(stat, n - 1, 3);
        edtCode << edit;
        btnCode << pick;
        btnStat << stat;
        connect(pick, &QPushButton::clicked, this, [this, n] { SelectPosition(n); });
        connect(stat, &QPushButton::clicked, this, [this, n] {
            // popup returns at once, so the row is noted first for StatPosition to tell which
            // position the menu belongs to.
            statPos_ = n;
            pmStat->popup(QCursor::pos());
        });
    }
    grid->setRowStretch(7, 1);
}

void TfraBitChip::Init(const QString& text) {
    TfraChipBase::Init(text);
}

// Empty positions keep their commas, so the text has seven fields: numbers in the first and third
// only give "01 02,,05,,,,".
QString TfraBitChip::GetChip() const {
    QStringList parts;
    for (QLineEdit* e : edtCode) parts << e->text().trimmed();
    return parts.join(',');
}

// Missing fields clear their edits and fields after the seventh are ignored: "01,02" fills two
// edits and empties five. The info label and callback are not triggered here.
bool TfraBitChip::SetChip(const QString& text) {
    const QStringList parts = (text + ",").split(',');
    for (int i = 0; i < 7; ++i) edtCode[i]->setText(i < parts.size() ? parts[i] : QString());
    return true;
}

QString TfraBitChip::GetChipInfo() const {
    const std::string bet = TAChipFunc::GetChipByBitStr(GetChip().toStdString());
    return QString::fromStdString(TAChipFunc::GetChipInfo(bet));
}

void TfraBitChip::SelectPosition(int n) {
    TfrmSelectBall dlg(this);
    dlg.setWindowTitle(QString::fromUtf8("选择投注号码"));
    // Positions 6 and 7 are the back zone and use ball type 1, the first five type 0.
    dlg.SetBallType(n >= 6 ? 1 : 0);
    dlg.SetBall(edtCode[n - 1]->text());
    // Cancelling leaves the edit as it was and notifies nobody.
    if (dlg.exec() != QDialog::Accepted) return;
    edtCode[n - 1]->setText(dlg.GetBall());
    RefreshChipInfo();
}

} // namespace numsieve::gui
