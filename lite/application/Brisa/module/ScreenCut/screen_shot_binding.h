#pragma once

// The client's region screenshot through the desktop's interactive capture: the screen stands still, the user drags a
// rectangle and takes it with Enter or a double click, or gives up with Escape or the right button. A picture reaches
// the callback as Base64 JPEG text and "JPG"; a cancel or an error reaches nobody but the trace. Main thread.

#include <QObject>
#include <memory>
#include <vector>

#include "lite/framework/edubase/base/function.h"

class ScreenshotMac;

class ScreenShotForMac : public QObject {
 public:
  using Callback = CZuzFunction<void(QString&, QString&)>;

  static ScreenShotForMac* Instance();
  static void destory();

  // Replaces the callback and starts a capture on a later turn of the event loop. While a capture is open, a second one
  // fails, and the open one's picture goes to the latest callback.
  void captureScreen(Callback callback);

 private:
  friend class ScreenshotMac;
  ScreenShotForMac();
  ~ScreenShotForMac() override;

  void Start();
  void Deliver(QString& jpegBase64);
  void Ended(const ScreenshotMac* delegate);

  Callback callback_;
  // The desktop holds its delegates weakly; these are the ones whose captures have not ended.
  std::vector<std::shared_ptr<ScreenshotMac>> pending_;
};
