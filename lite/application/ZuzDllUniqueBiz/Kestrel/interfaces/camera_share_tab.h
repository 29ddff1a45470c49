#pragma once

#include "lite/framework/edubase/context/event.h"

// The teacher's camera tab, which puts the own camera into the class video as its only picture. Main thread.
class IUIClassRoomCameraShareTabPageController {
 public:
  // When the page hides its buttons because the camera shows, and when it shows them again; always `bCameraOpen`.
  struct Evt_OnCameraShareStateChange : ZuzEvent<"OnCameraShareStateChange"> {
    bool bCameraOpen = true;
  };

  virtual void StartShare() = 0;
  virtual void StopShare() = 0;

 protected:
  ~IUIClassRoomCameraShareTabPageController() = default;
};
