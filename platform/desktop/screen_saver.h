#pragma once

#include <memory>

namespace platform::desktop {

namespace x11 {
class Connection;
}

// While one exists, the screen saver does not start and the display is not powered down.
class ScreenSaverSuspension {
 public:
  ScreenSaverSuspension();
  ~ScreenSaverSuspension();

  // False when there is no display or its server cannot suspend the screen saver.
  bool active() const { return connection_ != nullptr; }

 private:
  // The server ends the suspension when this closes, so a crash cannot leave the display awake.
  std::unique_ptr<x11::Connection> connection_;
};

}  // namespace platform::desktop
