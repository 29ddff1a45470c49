// Starts a capture of the screen and ends while it is still open. On its way out, after the capture's owner has
// ended, it prints whether the keyboard is free again. The capture tests run it on their own display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/desktop/region_capture.h"
#include "platform/task/main_runner.h"

namespace {

using platform::desktop::CaptureError;
using platform::desktop::Rect;

// Connected before the capture starts: the X authority library keeps the name of its file in a buffer of its own.
xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);

bool KeyboardHeld() {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  auto* reply = xcb_grab_keyboard_reply(
      connection,
      xcb_grab_keyboard(connection, false, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
  if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  free(reply);
  xcb_flush(connection);
  return held;
}

struct Ending final : platform::desktop::RegionCaptureDelegate {
  void CaptureFinished(std::vector<uint8_t>) override { ended = true; }
  void CaptureCancelled() override { ended = true; }
  void CaptureChanged(const Rect&) override {}
  void CaptureFailed(CaptureError, const std::string&) override { ended = true; }
  bool ended = false;
};

}  // namespace

int main() {
  if (xcb_connection_has_error(connection)) return 2;
  // Registered before the capture's thread has an owner, so it runs after that owner has ended the capture.
  std::atexit([] {
    std::printf("%s\n", KeyboardHeld() ? "held" : "free");
    std::fflush(stdout);
  });
  const auto ending = std::make_shared<Ending>();
  const auto request = std::make_shared<platform::desktop::RegionCaptureRequest>();
  request->SetDelegate(ending);
  platform::desktop::StartCapture(request);
  const bool open =
      platform::task::RunMainTasksUntil([&] { return KeyboardHeld() || ending->ended; }, std::chrono::seconds(60));
  return open && !ending->ended ? 0 : 1;
}
