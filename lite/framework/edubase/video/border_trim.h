#pragma once

#include <QSize>
#include <string>

namespace BaseLib::BaseUtil {

// Kept by the caller between the frames of one source.
struct RGBRemoveTheImageBorderContext {
  int lastWidth = 0;
  int lastHeight = 0;
  int callCount = 0;
  bool cropped = false;
  // The box, in inclusive pixel bounds.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::string pixels;  // Starts with the cut picture; never shrinks.
};

// Copies the box around the 32-bit pixels whose green exceeds `threshold` into the context. False if the box is the
// whole picture. While the size stays, the box is looked for again on every 20th call.
bool RGBRemoveTheImageBorder(const char* pixels, QSize size, RGBRemoveTheImageBorderContext* pContext, int threshold);

}  // namespace BaseLib::BaseUtil
