#pragma once

#include <QPoint>

// The teacher's panel before the class: the right to begin, the environment check, "上课" and the anti-recording
// watermark that is broadcast to the students. Main thread.
class IUIClassBeginAndMarqueeControllerForTeacher {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherBeforeClass.ui";

  // What a click on "上课" does.
  virtual void DoBeginClassBtnClick() = 0;

 protected:
  ~IUIClassBeginAndMarqueeControllerForTeacher() = default;
};

// The bubble with an animation of either watermark kind over the panel's tip icons.
class IUIClassBeginMarqueeTipsControllerForTeacher {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/MarqueeTips.ui";

  // `point` is a global position above which the bubble's tip sits.
  virtual void ShowOrHideTips(bool show, QPoint point, bool isStatic) = 0;

 protected:
  ~IUIClassBeginMarqueeTipsControllerForTeacher() = default;
};

// The course's page above the panel; no operations of its own.
class ICourseInfoWebViewForZuz {
 protected:
  ~ICourseInfoWebViewForZuz() = default;
};
