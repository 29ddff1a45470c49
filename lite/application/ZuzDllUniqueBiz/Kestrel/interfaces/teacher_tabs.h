#pragma once

#include "lite/framework/edubase/context/event.h"

// The teacher's sharing tabs; only in a teacher's classroom. The controller switches pages and tells the others; each
// tab page decides from `Evt_OnTabSwitch` what happens to its own share. Main thread.
class IUIClassRoomTabControllerForTeacher {
 public:
  enum ClassRoomTabIndex : int {
    TabInvalid = -1,
    TabScreenShare = 0,
    TabPPTShare = 1,
    TabMediaFileShare = 2,
    TabCameraShare = 3,
    TabProgramIDE = 4,
    TabNull = 6,
  };

  // Posted after every switch, once the page has changed. `oldTab` equals `newTab` when the current tab was chosen
  // again, and is `TabInvalid` when there was none.
  struct Evt_OnTabSwitch : ZuzEvent<"OnTabSwitch"> {
    ClassRoomTabIndex newTab = TabInvalid;
    ClassRoomTabIndex oldTab = TabInvalid;
  };

  virtual ClassRoomTabIndex GetCurrentTab() = 0;
  // False only for `TabInvalid`.
  virtual bool SwitchToTab(ClassRoomTabIndex tab) = 0;
  // Within six seconds of the last switch.
  virtual bool IsTabJustSwitch() = 0;
  // Shows every page once, quietly, and returns to the current tab.
  virtual void PreLoadAllTab() = 0;
  virtual void EnableOrDisableCameraTab(bool enable) = 0;
  // The tab buttons ignore the mouse for that long; every call brings its own end.
  virtual void DisableTabControlForMs(unsigned ms) = 0;

 protected:
  ~IUIClassRoomTabControllerForTeacher() = default;
};

// A card of a sharing tab, drawn from the button's "btnIcon", "mainText" and "subText". No operations.
class IUIClassShareBigBtnControllerForTeacher {
 protected:
  ~IUIClassShareBigBtnControllerForTeacher() = default;
};
