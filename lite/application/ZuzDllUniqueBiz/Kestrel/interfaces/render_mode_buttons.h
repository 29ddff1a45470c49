#pragma once

// The student's buttons that only the room's playback has: the render mode and the insight mode. Main thread.
class IUIRemoteRenderModeBtnController {
 public:
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IUIRemoteRenderModeBtnController() = default;
};

class IUIStudentInsightModeBtnController {
 public:
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IUIStudentInsightModeBtnController() = default;
};
