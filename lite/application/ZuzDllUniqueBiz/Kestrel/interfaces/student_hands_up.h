#pragma once

// The student's own hand and devices in the classroom's controls. Main thread.
class IUIStuHandsUpController {
 public:
  // `keepMutedOnStage`: the student stays on stage with the microphone closed.
  virtual void DirectOpenOrCloseMicAndCamera(bool openMic, bool openCamera, bool keepMutedOnStage) = 0;
  // Keeps a picture going out while the microphone is closed.
  virtual void SetPushVideoWhenNoAudio(bool push) = 0;

 protected:
  ~IUIStuHandsUpController() = default;
};
