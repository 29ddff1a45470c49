#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/desktop/types.h"

namespace platform::desktop {

// Premultiplied 0xAARRGGBB, which is BGRA in memory, row by row from the top.
struct Bitmap {
  Size size;
  std::vector<uint32_t> pixels;
};

// The largest icon that a window offers.
std::optional<Bitmap> WindowIcon(WindowId window);

// Where the pointer is on the screen, in device pixels. None without a display. Any thread.
std::optional<Point> PointerPosition();
// Whether the left (first) pointer button is held.
bool IsLeftButtonDown();

// Takes pictures of the screen and of windows. One thread at a time.
class ScreenGrabber {
 public:
  // Laid out like a Bitmap, and valid until the next picture is taken.
  struct Picture {
    Rect area;  // Where it lies on the screen.
    std::span<uint32_t> pixels;
  };
  enum class Selection { kOnly, kAllBut };

  // Null without a display, or with one that has no 32-bit pixels.
  static std::unique_ptr<ScreenGrabber> Create();

  virtual ~ScreenGrabber() = default;

  // What the user sees in an area, which must lie on the screen. Pictures are opaque and lack the pointer.
  virtual std::optional<Picture> GrabScreen(const Rect& area) = 0;
  // The window without its frame, also where it is covered; none while it is not shown. Parts that were covered before
  // the first call appear once their owner has painted them.
  virtual std::optional<Picture> GrabWindow(WindowId window) = 0;
  // An area as it would look with only some of the top-level windows.
  virtual std::optional<Picture> GrabWindows(const Rect& area, Selection selection,
                                             std::span<const WindowId> windows) = 0;
  // With `only_whole`, a pointer that reaches over the picture's edge is left out.
  virtual void DrawPointer(const Picture& picture, bool only_whole) = 0;
};

}  // namespace platform::desktop
