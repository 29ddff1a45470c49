#pragma once

#include <QString>
#include <vector>

#include "lite/framework/edubase/context/event.h"

// The student's own hand and devices in the classroom's controls. Main thread.
class IUIStuHandsUpController {
 public:
  // The student's clicks: raise the hand, and recall it or step down. The lists carry nothing; both answer true.
  virtual bool doClickHandsUpBtnInStuClient(std::vector<QString> unused) = 0;
  virtual bool doClickHandsDownBtnInStuClient(std::vector<QString> unused) = 0;
  // The hands-up core's order. `keepMutedOnStage`: the student stays on stage with the microphone closed.
  virtual void DirectOpenOrCloseMicAndCamera(bool openMic, bool openCamera, bool keepMutedOnStage) = 0;
  virtual bool IsMicAndCameraOpen() = 0;
  // Whether the last order opened the microphone or the camera.
  virtual bool IsSelfCanOpenMic() = 0;
  // Keeps a picture going out while the microphone is closed.
  virtual void SetPushVideoWhenNoAudio(bool push) = 0;

 protected:
  ~IUIStuHandsUpController() = default;
};

// The small window in which a student types a question to go with a raised hand. Main thread.
class IUIEditQuestionController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/handsup/student/EditQuestionWinController.ui";

  struct Evt_Question : ZuzEvent<"Question"> {
    QString question;
  };

  virtual void ShowBox() = 0;
  virtual void CloseBox() = 0;

 protected:
  ~IUIEditQuestionController() = default;
};
