#pragma once

#include <span>

#include "platform/desktop/types.h"
#include "platform/desktop/x11/connection.h"

namespace platform::desktop {

namespace x11 {

// Reads pixels from the server, through shared memory where that is possible.
class ImageReader {
 public:
  explicit ImageReader(Connection& connection) : x_(connection) {}
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
  ~ImageReader() { Release(); }

  // Premultiplied ARGB, valid until the next call. Empty unless the area lies in a drawable with 32-bit pixels.
  std::span<uint32_t> Read(xcb_drawable_t drawable, const Rect& area);

 private:
  bool Reserve(size_t count);
  void Release();

  Connection& x_;
  bool can_share_ = true;
  uint32_t segment_ = 0;
  std::span<uint32_t> shared_;
  Owned<xcb_get_image_reply_t> reply_;
};

}  // namespace x11

}  // namespace platform::desktop
