#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

// The teacher's panel of the course's live introduction above the message dock, and the marketing pages that the
// toolbar opens through it. Main thread.
class IUINoticesController {
 public:
  // A known introduction unfolds or folds to one line.
  virtual void ShowOrHideNotices(bool show) = 0;
  virtual void ShowCoupon() = 0;
  virtual void ShowAddMarketLessonWnd() = 0;
  virtual void setHidden(bool hide) = 0;
  virtual void ShowPutMaterial() = 0;
  virtual void Showshelf() = 0;
  // Fetches the introduction again and shows it.
  virtual void UpdataLiveIntroduction() = 0;

 protected:
  ~IUINoticesController() = default;
};

// The window in which the teacher writes the introduction, at most 50 words.
class IUIEditNoticeWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/Notices/ZuzEditNoticeWnd.ui";

  // A join-group notice (type 1) can only be saved as it is.
  virtual void ShowEditWnd(const QString& notice, unsigned type) = 0;

 protected:
  ~IUIEditNoticeWndController() = default;
};

// The teacher's "下课" button.
class IUIClassEndControllerForTeacher {
 public:
  // Before the button ends the class; a listener that sets `bCancel` keeps it running.
  struct Evt_PreClassEnd : ZuzEvent<"PreClassEnd"> {
    bool bCancel = false;
  };

  // Leaving the classroom then does not end the class.
  virtual void DoNotEndClassEndWhenExit() = 0;

 protected:
  ~IUIClassEndControllerForTeacher() = default;
};
