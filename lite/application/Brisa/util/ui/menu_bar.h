#pragma once

namespace Zuz::UIUtil::ZuzWidget {

// The menu bar that all windows share.
void CreateAppSharedTopMenuBarForMac();

}  // namespace Zuz::UIUtil::ZuzWidget
