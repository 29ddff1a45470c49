#pragma once

// The teacher's camera laid over a screen, window or video-file share, either cut out as a head sticker or whole as a
// composed picture-in-picture, in a small frameless window that the video room may draw into the outgoing video. The
// toolbar's head-sticker button is its host. Main thread.
class IUIScreenHeadPipButtonController {
 public:
  // Starts or stops the camera head picture; a stop keeps the current mode. False when refused or when the camera
  // preview could not start.
  virtual bool StartOrStopHeadPic(bool start, bool headStickerMode) = 0;

 protected:
  ~IUIScreenHeadPipButtonController() = default;
};
