#pragma once

// The teacher's supervise-class window ("监课"): a frame around an empty scroll area, made from `xtml` by whoever
// wants it. Main thread.
class IUIClassSuperviseClassWndController {
 public:
  static constexpr char xtml[] = "://ForZuz/LiveClassRoom/Teacher/SuperviseClass/UIClassSuperviseClassWndController.ui";

  // Leaves a window that has a parent alone.
  virtual void ShowWnd() = 0;

 protected:
  ~IUIClassSuperviseClassWndController() = default;
};

// The preview of the teacher's own outgoing screen share, behind the toolbar's check button "previewStream", which
// is its host and shows only while the screen is shared. Main thread.
class IUIPreviewLocalVideoController {
 public:
  virtual void ShowPreview(bool show) = 0;
  virtual bool isShowed() = 0;

 protected:
  ~IUIPreviewLocalVideoController() = default;
};
