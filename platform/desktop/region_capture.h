#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/types.h"

namespace platform::desktop {

// An interactive choice of a part of the screen, for screenshots. The screen stands still while the user chooses: a
// drag with the left button marks a rectangle, Enter or a double click takes it, Escape or the right button gives up.
// The capture holds the pointer and the keyboard until it ends.

enum class CaptureError {
  kNoDisplay = 1,  // No display, or the connection to it broke during the capture.
  kGrabRefused,    // Another program holds the pointer or the keyboard.
  kAlreadyOpen,    // Only one capture is open at a time.
};
const char* CaptureErrorName(CaptureError error);

// Told on the main runner (platform::task::MainRunner). Each request ends exactly once: with a picture, a cancel or an
// error; changes come only before that, and the pointer and keyboard are free again by the time an ending is told.
class RegionCaptureDelegate {
 public:
  virtual ~RegionCaptureDelegate() = default;
  // A PNG of the chosen rectangle, in device pixels, as the screen was when the capture began.
  virtual void CaptureFinished(std::vector<uint8_t> png) = 0;
  virtual void CaptureCancelled() = 0;
  // The user marked another rectangle, in device pixels of the screen.
  virtual void CaptureChanged(const Rect& selection) = 0;
  virtual void CaptureFailed(CaptureError error, const std::string& message) = 0;
};

class RegionCaptureRequest {
 public:
  // Held weakly: a delegate that is gone by the time of a message misses it.
  void SetDelegate(std::weak_ptr<RegionCaptureDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::weak_ptr<RegionCaptureDelegate>& delegate() const { return delegate_; }

 private:
  std::weak_ptr<RegionCaptureDelegate> delegate_;
};

// Any thread; returns at once. The capture runs on a thread of its own.
void StartCapture(std::shared_ptr<RegionCaptureRequest> request);

}  // namespace platform::desktop
