/*
 * Gives the inherited options dialog its own object name and title.
 */
#include "gui/frame/ConfigForm.h"

namespace numsieve::gui {

TfrmConfig::TfrmConfig(TExtIniFile& ini, QWidget* parent) : TfrmBaseConfig(ini, parent) {
    setObjectName("frmConfig");
    setWindowTitle(QStringLiteral("系统设置"));
}

} // namespace numsieve::gui
