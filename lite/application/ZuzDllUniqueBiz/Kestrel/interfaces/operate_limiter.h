#pragma once

#include "lite/framework/edubase/context/event.h"

// The limits that the server sets for a teacher's class in return for the class's quality reports. Main thread.
class IClassRoomOperateLimiterForTeacherCoreController {
 public:
  // Fired into the whole context after each accepted reply. Times in milliseconds.
  struct Evt_LiveQosChanged : ZuzEvent<"LiveQosChanged"> {
    int maxMicCount = 6;
    bool allowPip = true;
    int inRoomHeartbeatMs = 30000;
    int onClassHeartbeatMs = 30000;
    int mediaStreamHeartbeatMs = 5000;
  };

  virtual bool GetShouldShowPipInPip() = 0;
  virtual int GetMaxMicNumber() = 0;
  // From now on the server's limits are not applied; the defaults stand.
  virtual void FoceDisableControl() = 0;

 protected:
  ~IClassRoomOperateLimiterForTeacherCoreController() = default;
};
