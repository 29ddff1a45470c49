#pragma once

#include <QPoint>
#include <QString>

#include "lite/framework/edubase/context/event.h"

class QWidget;

// The microphone, speaker and system-sound buttons of the classroom's bottom bar. Main thread.
class IUIMicAndSpeakerController {
 public:
  // Paints a microphone level, 0 to 99, on the microphone button.
  virtual void doUpdateMicVolLevelPic(int level) = 0;
  // Closes the own microphone without asking; true when it closed.
  virtual bool CloseMic() = 0;
  // Opens the own microphone under the class's rules; true when it is open.
  virtual bool OpenMic() = 0;
  virtual void OpenSpeaker(bool on) = 0;
  // A student's grant to speak from the hands-up flow.
  virtual void OpenSelfCanOpenMicStateChangeForStu(bool mayOpen) = 0;
  virtual void SetMicButtomTransparentForMouseEvents(bool transparent) = 0;
  virtual void ShowBubbletipsOnSpeakerBtn(const QString& text) = 0;
  virtual void ShowBubbletipsOnMusicAccompanyBtn(const QString& text) = 0;

 protected:
  ~IUIMicAndSpeakerController() = default;
};

// The pop-up of the microphone button: switch, volume up to 160 %, gain, echo and noise choices. Main thread.
class IUIMicCtlWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/MicCtlWndController.ui";

  // The items of the noise-suppression box, in order.
  enum NoiseANCLevel : int { ANC_Off = 0, ANC_Weak = 1, ANC_Medium = 2, ANC_Strong = 3 };
  using ANCLevel = NoiseANCLevel;

  // The user's choices only; the microphone and speaker controller applies and stores them.
  struct Evt_AGCChange : ZuzEvent<"AGCChange"> {
    bool enabled = false;
  };
  struct Evt_AECChange : ZuzEvent<"AECChange"> {
    bool enabled = false;
  };
  struct Evt_ANCLevelChange : ZuzEvent<"ANCLevelChange"> {
    ANCLevel level = ANC_Off;
  };

  // These three fire nothing.
  virtual void UpdateMicAGCState(bool on) = 0;
  virtual void UpdateMicAECState(bool on) = 0;
  virtual void UpdateNoiseANCLevel(NoiseANCLevel level) = 0;
  // Opening applies the class's checks and answers whether the microphone is open; closing whether it closed.
  virtual bool OpenMicDevice(bool open) = 0;
  virtual void Update() = 0;
  virtual QWidget* GetHost() = 0;

 protected:
  ~IUIMicCtlWndController() = default;
};

// The pop-up of the speaker button: switch and volume of the class's sound. Main thread.
class IUIVoiceCtlWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/VoiceCtlWndController.ui";

  // In quick-living mode only, where the page's player takes the volume: 0.0 to 1.0.
  struct Evt_VolumeChange : ZuzEvent<"VolumeChange"> {
    float volume = 0;
  };

  virtual void OpenSpeaker(bool open) = 0;
  virtual bool IsSpeakOpen() = 0;
  virtual float GetCurVolumeForWeb() = 0;
  virtual void Update() = 0;
  virtual QWidget* GetHost() = 0;

 protected:
  ~IUIVoiceCtlWndController() = default;
};

// A one-line tip beside a teacher's button whose function the class does not offer; it hides when the pointer leaves.
class IUIMemberCustomeTipsController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/memberCustomFuncTip.ui";

  // `point` is global: the tip's top centre.
  virtual void ShowOrHideTips(bool show, QPoint point) = 0;

 protected:
  ~IUIMemberCustomeTipsController() = default;
};
