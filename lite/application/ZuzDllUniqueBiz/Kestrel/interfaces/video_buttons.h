#pragma once

// The student's buttons of the bottom bar that choose how the teacher's video is shown, and the arrow that folds
// the chat area. Main thread.

class IUIHideChatAreaBtnController {
 public:
  // Folds the chat area for a student, as a click on the arrow does.
  virtual void HideChatArea() = 0;

 protected:
  ~IUIHideChatAreaBtnController() = default;
};

// Fit or one to one.
class IUIRemoteRenderModeBtnController {
 public:
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IUIRemoteRenderModeBtnController() = default;
};

// Opens and closes the floating window of the teacher's picture-in-picture video.
class IUISmallVideoBtnController {
 protected:
  ~IUISmallVideoBtnController() = default;
};

// Eye care and night mode.
class IUIStudentInsightModeBtnController {
 public:
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IUIStudentInsightModeBtnController() = default;
};

// Upscales the teacher's screen share where the processor allows it; a Windows feature only.
class IUIStudentSuperResolutionModeBtnController {
 protected:
  ~IUIStudentSuperResolutionModeBtnController() = default;
};
