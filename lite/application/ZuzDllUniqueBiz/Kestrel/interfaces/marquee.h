#pragma once

// The student's own user id over the video area, on the server's command: a text that crosses it, or a tilted
// watermark over all of it. Main thread.
class IUIZuzMarqueeController {
 public:
  virtual void ShowMarqueeDynamic() = 0;
  virtual void StopMarquee() = 0;
  virtual void ShowMarqueeStatic() = 0;

 protected:
  ~IUIZuzMarqueeController() = default;
};
