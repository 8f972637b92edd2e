#pragma once
// The options dialog the main window opens.
#include "gui/frame/BaseConfigForm.h"

namespace numsieve::gui {

class TfrmConfig : public TfrmBaseConfig {
    Q_OBJECT
public:
    explicit TfrmConfig(TExtIniFile& ini, QWidget* parent = nullptr);
};

} // namespace numsieve::gui
