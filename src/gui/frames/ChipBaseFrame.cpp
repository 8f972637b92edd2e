/*
 * Holds the info label and change callback shared by the layout frames. Both are optional, and
 * Init drops them, so they must be set after Init, not before.
 */
#include "gui/frames/ChipBaseFrame.h"

#include <QLabel>

namespace numsieve::gui {

TfraChipBase::TfraChipBase(QWidget* parent) : QFrame(parent) {}

void TfraChipBase::RefreshChipInfo() {
    if (info_) info_->setText(GetChipInfo());
    if (changed_) changed_();
}

void TfraChipBase::Init(const QString& text) {
    info_ = nullptr;
    changed_ = nullptr;
    initText_ = text;
}

QString FrameBetPrompt() {
    return QString::fromUtf8(
        "请按数字格式输入投注复式，每个号码间无间隔或用逗号、空格或减号隔开，例如：\r\n"
        "● 01 03 06 11 15 16 18 22 30\r\n"
        "● 010306111516182230\r\n");
}

} // namespace numsieve::gui
