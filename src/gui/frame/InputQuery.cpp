/*
 * Builds a small fixed-size dialog by hand, runs it modally and hands the text back. All
 * horizontal sizes scale with the font, and each row is placed below the measured bottom of the
 * one above, so a prompt that wraps pushes the edit and the buttons down.
 */
#include "gui/frame/InputQuery.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace numsieve::gui {

QSize GetAveCharSize(const QFontMetrics& metrics) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName("InputQuery");
    dlg.setWindowTitle(caption);
    dlg.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint);
    const QSize unit = GetAveCharSize(QFontMetrics(dlg.font()));
    // A horizontal unit is a quarter of the average width, a vertical one an eighth of the height:
    // at 8 by 16 pixels dx(164) is 328 and dy(14) is 28. Multiplying before dividing keeps the
    // fraction from being lost early.
    auto dx = [&](int v) { return v * unit.width() / 4; };
    auto dy = [&](int v) { return v * unit.height() / 8; };

    auto* label = new QLabel(prompt, &dlg);
    label->setObjectName("lblPrompt");
    label->setWordWrap(true);
    const int labelWidth = dx(164);
    label->setGeometry(dx(8), dy(8), labelWidth, label->heightForWidth(labelWidth));

    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName("edtValue");
    // Set before the text, so a longer value is cut to 255 characters here already.
    edit->setMaxLength(255);
    edit->setText(value);
    edit->selectAll();
    // QRect's bottom is the last row inside the rectangle, hence the + 1 before the gap of 5
    // pixels.
    const int editTop = label->geometry().bottom() + 1 + 5;
    edit->setGeometry(dx(8), editTop, dx(164), edit->sizeHint().height());

    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    auto* ok = new QPushButton(QStringLiteral("确定"), &dlg);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    ok->setGeometry(dx(38), buttonTop, dx(50), dy(14));
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dlg);
    cancel->setObjectName("btnCancel");
    cancel->setGeometry(dx(92), buttonTop, dx(50), dy(14));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);

    dlg.setFixedSize(dx(180), buttonTop + dy(14) + 13);
    edit->setFocus();
    if (dlg.exec() != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}

} // namespace numsieve::gui
