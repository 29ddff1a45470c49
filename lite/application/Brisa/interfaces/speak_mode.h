#pragma once

#include "lite/framework/edubase/context/event.h"

// Who may speak in the class. Main thread.
class ISpeakModeCoreController {
 public:
  enum ZuzSpeakMode : int {
    SpeakMode_Invalid = -1,
    SpeakMode_Free = 1,
    SpeakMode_TeacherOrMgrSpeak = 3,
    SpeakMode_TeacherSpeak = 4,
    SpeakMode_RaiseHands = 5,
    SpeakMode_VideoRaiseHands = 6,
    SpeakMode_InvalidMaxMode = 7,
  };

  // After every fetch, push or hands-up room state, also when the mode stays.
  struct Evt_SpeakModeChange : ZuzEvent<"SpeakModeChange"> {
    ZuzSpeakMode speakMode = SpeakMode_TeacherSpeak;
  };

  virtual ZuzSpeakMode GetSpeakMode() = 0;
  // Asks the server to switch; the mode changes when the server says so.
  virtual void SetSpeakMode(ZuzSpeakMode mode) = 0;
  virtual void FetchSpeakMode() = 0;

 protected:
  ~ISpeakModeCoreController() = default;
};
