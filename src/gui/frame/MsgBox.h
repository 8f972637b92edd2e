#pragma once
// The task-style message boxes: a question with "是" and "否", and a box with "关闭".
#include <QString>

class QWidget;

namespace numsieve::gui {

// Title "提示信息" when none is given. True when "是" was chosen.
bool ShowQuestion(const QString& message, const QString& title = QString(),
                  QWidget* owner = nullptr);
void ShowBox(const QString& message, const QString& title = QString(), QWidget* owner = nullptr);

} // namespace numsieve::gui
