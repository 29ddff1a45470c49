#include "platform/desktop/screen_saver.h"

#include <xcb/screensaver.h>

#include "platform/desktop/x11/connection.h"

namespace platform::desktop {

ScreenSaverSuspension::ScreenSaverSuspension() {
  auto x = x11::Connection::Open();
  if (x && x->HasExtension(xcb_screensaver_id) && x->Do(xcb_screensaver_suspend_checked, true)) {
    connection_ = std::move(x);
  }
}

ScreenSaverSuspension::~ScreenSaverSuspension() = default;

}  // namespace platform::desktop
