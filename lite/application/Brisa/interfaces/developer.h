#pragma once

// The developers' and testers' window: test environments, room-entry options, developer switches in the common
// settings, class entry by id, test actions and the other developer tools. It lives in the global context.
class IUIDeveloperController {
 public:
  static constexpr char xtml[] = ":/module/DeveloperWnd/DeveloperController.ui";

  // The check boxes whose state other parts ask for.
  enum CheckButtonType : int {
    kDisableWavoRecordVideo = 1,
    kEnableF7ReEnterRoomSilently = 2,
    kDisablePushAck = 3,
    kDisablePush = 4,
  };

  // The term id of the class last started from the window, when `classId` is that class; else 0.
  virtual unsigned GetTermID(unsigned classId) = 0;
  virtual bool IsButtonCheck(CheckButtonType type) = 0;
  // The chosen audio codec number; 0 for the default.
  virtual int GetSpcAudioCodeType() = 0;
  virtual void ShowWin() = 0;
  // Whether a stored test app id was applied when the window was built.
  virtual bool TestEventSettingRedEnd() = 0;

 protected:
  ~IUIDeveloperController() = default;
};
