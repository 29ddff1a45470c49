#pragma once

class QWidget;

// The student's layer over the video: a stack of pages, all shown at once, that hold the marquee and the in-class
// buttons. Clicks on its empty parts reach the video beneath. Main thread.
class IUIClassInteractionContainerController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Student/classinteractioncontainer.ui";

  // Shows or hides the widget. Shown, its page comes first; hidden, another page that is still shown does.
  virtual void SetRelativePageVisible(QWidget* widget, bool visible) = 0;

 protected:
  ~IUIClassInteractionContainerController() = default;
};
