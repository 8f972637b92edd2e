/*
 * Shows a prompt and a line edit whose key presses pass through eventFilter first. InputKeyText
 * decides what a typed character becomes, while Enter either adds a blank or presses OK, depending
 * on the work mode. The caller sets the text and mode, runs the dialog, then checks Cancelled
 * before reading GetChip. The mode holds for one run only.
 */
#include "gui/frames/InputForm.h"

#include "gui/frames/ChipBaseFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace numsieve::gui {

// Takes exactly one character; longer or empty text gives nothing. "7" stays "7", "-" becomes a
// blank and "a" is dropped.
QString InputKeyText(const QString& key) {
    if (key.size() != 1) return {};
    const QChar c = key[0];
    if (c == ' ' || c == ',' || c == '-' || c == '_') return QStringLiteral(" ");
    if ((c >= '0' && c <= '9') || c == '+') return key;
    return {};
}

TfrmInput::TfrmInput(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmInput");
    setWindowTitle(QString::fromUtf8("输入投注"));
    resize(460, 230);
    auto* root = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    lblInfo->setText(FrameBetPrompt());
    edtVal = new QLineEdit(this);
    edtVal->setObjectName("edtVal");
    edtVal->installEventFilter(this);
    edtVal->setContextMenuPolicy(Qt::ActionsContextMenu);
    struct {
        const char* name;
        const char* caption;
        std::function<void(QLineEdit*)> run;
    } acts[] = {{"actEditCut", "剪切", [](QLineEdit* e) { e->cut(); }},
                {"actEditCopy", "复制", [](QLineEdit* e) { e->copy(); }},
                {"actEditPaste", "粘贴", [](QLineEdit* e) { e->paste(); }},
                {"actEditUndo", "撤消", [](QLineEdit* e) { e->undo(); }},
                {"actEditSelectAll", "全选", [](QLineEdit* e) { e->selectAll(); }}};
    for (const auto& a : acts) {
        auto* act = new QAction(QString::fromUtf8(a.caption), this);
        act->setObjectName(a.name);
        connect(act, &QAction::triggered, edtVal, [this, run = a.run] { run(edtVal); });
        edtVal->addAction(act);
    }
    btnOK = new QPushButton(QString::fromUtf8("确定"), this);
    btnOK->setObjectName("btnOK");
    btnClose = new QPushButton(QString::fromUtf8("取消"), this);
    btnClose->setObjectName("btnClose");
    // Otherwise Enter could press a button by itself; here the edit's filter decides what Enter
    // does.
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        cancelled_ = false;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        reject();
    });
    root->addWidget(lblInfo, 1);
    root->addWidget(edtVal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
}

void TfrmInput::SetLableCaption(const QString& text) {
    lblInfo->setText(text);
}

void TfrmInput::SetChip(const QString& text) {
    edtVal->setText(text.trimmed());
    // With everything selected, the first accepted key replaces the old text.
    edtVal->selectAll();
}

QString TfrmInput::GetChip() const {
    return edtVal->text().trimmed();
}

void TfrmInput::FormShow() {
    // Cancelled until OK is clicked, so closing the window in any other way also counts as
    // cancelling.
    cancelled_ = true;
    edtVal->setFocus();
    QClipboard* clip = QApplication::clipboard();
    const QString text = clip->text();
    // Pasting does not pass through InputKeyText, so tabs, as in cells copied from a table, become
    // blanks on the clipboard itself. Without tabs the clipboard is left untouched.
    if (text.contains('\t')) clip->setText(QString(text).replace('\t', ' '));
}

void TfrmInput::done(int r) {
    TfrmBase::done(r);
    // Back to the default after each run, so a caller wanting Enter to confirm at once must call
    // SetWorkMode(false) every time.
    enterMode_ = true;
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edtVal || event->type() != QEvent::KeyPress)
        return TfrmBase::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // In enter mode "01" becomes "01 " at the first Enter, and the second one confirms.
        if (!enterMode_ || edtVal->text().endsWith(' ')) {
            btnOK->click();
        } else {
            edtVal->insert(QStringLiteral(" "));
        }
        return true;
    }
    // Navigation keys, Backspace, shortcuts and control characters go on to the edit. The test for
    // empty text must come first, since text()[0] is read at the end.
    if (key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || key->text()[0] < ' ')
        return false;
    const QString add = InputKeyText(key->text());
    if (!add.isEmpty()) edtVal->insert(add);
    // The key is consumed even when nothing was added; otherwise the edit would insert the raw
    // character too.
    return true;
}

} // namespace numsieve::gui
