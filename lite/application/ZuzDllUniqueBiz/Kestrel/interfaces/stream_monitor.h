#pragma once

#include "lite/framework/edubase/context/event.h"

// The network-state button of the classroom window: it rates the connection from the room's statistics, warns,
// reports and, for a teacher, draws a small chart. Main thread.
class IUIStreamMonitorController {
 public:
  // A bad-network episode; fired at most every thirtieth bad event or when the summed severe loss runs over.
  struct Evt_BadNetWorkWarring : ZuzEvent<"BadNetWorkWarring"> {
    int nSevereLossSum = 0;
    int nLoss = 0;  // Hundredths of a percent.
  };

  // 100 for a class without a bad event, 10 less for each, and at least 10.
  virtual int GetNetWorkMark() = 0;

 protected:
  ~IUIStreamMonitorController() = default;
};

// The diagnostic window with the room's full state text.
class IUIStreamMonitorWndController {
 public:
  static constexpr char xtml[] = ":/res/ui/classroom/streammonitorwnd.ui";

  virtual void ShowWnd() = 0;

 protected:
  ~IUIStreamMonitorWndController() = default;
};
