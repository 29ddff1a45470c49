#pragma once

class ISpeakModeCoreController {
 public:
  enum ZuzSpeakMode : int {
    SpeakMode_Invalid = -1,
    SpeakMode_Free = 1,
    SpeakMode_TeacherOrMgrSpeak = 3,
    SpeakMode_TeacherSpeak = 4,
    SpeakMode_RaiseHands = 5,
    SpeakMode_VideoRaiseHands = 6,
  };

  virtual ZuzSpeakMode GetSpeakMode() = 0;

 protected:
  ~ISpeakModeCoreController() = default;
};
