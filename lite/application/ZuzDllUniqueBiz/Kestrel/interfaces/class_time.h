#pragma once

class QWidget;

// The class-time bar in the classroom's title: how long the class has run. Main thread.
class IUIStartClassTimeController {
 public:
  // The bar; null when it is gone.
  virtual QWidget* GetControl() = 0;
  // The mini window shows the bar narrowed, with an arrow that points up.
  virtual void NarrowInMiniMode(bool mini) = 0;
  // Whether the server's time lies within the lesson's, as the course information gives it.
  virtual bool IsCurrentTimeInLessionTimeRange() = 0;

 protected:
  ~IUIStartClassTimeController() = default;
};

// Limits what the teacher's window lets the teacher do. Main thread.
class IClassRoomOperateLimiterForTeacherCoreController {
 public:
  // Lifts the limits for the rest of the class.
  virtual void FoceDisableControl() = 0;

 protected:
  ~IClassRoomOperateLimiterForTeacherCoreController() = default;
};
