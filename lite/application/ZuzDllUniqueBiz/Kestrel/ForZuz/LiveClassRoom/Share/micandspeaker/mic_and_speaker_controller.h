#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <set>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/audio_player_helper.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"

class CAVSdkOperator;
class CWaveDelegate;

// The microphone, speaker and system-sound buttons of both classroom windows. The microphone opens only under the
// class's speak mode and the user's role (rules.cpp), follows class begin and end, and carries the user's gain, echo
// and noise choices; its level is painted on the button (level.cpp); the system sound is shared from here
// (accompany.cpp). Main thread; every delayed step is dropped with the controller.
class CUIMicAndSpeakerController : public CUIClassControllerBase, public IUIMicAndSpeakerController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameWillFirstShow() override;
  void OnHostFrameDestory() override {}

  void doUpdateMicVolLevelPic(int level) override;
  bool CloseMic() override { return DoCloseMic(false); }
  bool OpenMic() override { return DoOpenMic(); }
  void OpenSpeaker(bool on) override;
  void OpenSelfCanOpenMicStateChangeForStu(bool mayOpen) override;
  void SetMicButtomTransparentForMouseEvents(bool transparent) override;
  void ShowBubbletipsOnSpeakerBtn(const QString& text) override;
  void ShowBubbletipsOnMusicAccompanyBtn(const QString& text) override;

  // The buttons' clicks.
  void OnMusicAccompanyBtnClicked(bool checked);
  void OnMicButtonClick(bool checked);
  void OnSpeakButtonClick(bool checked);

  virtual void OnVideoRoomEnteredOrReEntered(const IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered& event);

 private:
  CAVSdkOperator* Operator() const;
  // Found in this context or its parents, or made in this one.
  IUIMicCtlWndController* MicWindow(QWidget* parent = nullptr);
  IUIVoiceCtlWndController* SpeakerWindow(QWidget* parent = nullptr);
  void CreateMicAndSpeakerSliderWidget();
  void UpdateMicAndSpeakBtnState();

  // Room and device events.
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnAudioDeviceChange(const IVideoRoomCoreController::Evt_AudioDeviceChange& event);
  void OnMicSelChange(const IVideoRoomCoreController::Evt_MicSelChange& event);
  void TipSharingSoundOnce();
  QString SpeakerName(quint64 uin);

  // Rules, switching and audio processing.
  void OnRequestClassBeginOK(const IUIClassRoomController::Evt_RequestBeginClassOK& event);
  void OnRequestClassEndOK(const IUIClassRoomController::Evt_RequestClassOverOK& event);
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event);
  void OnSpeakModeChange(const ISpeakModeCoreController::Evt_SpeakModeChange&) { UpdateMicCanEnableState(); }
  void OnSelfRoleFetched(const IMemberListAndRoleRightCoreController::Evt_OnSelfRoleFetched&) {
    UpdateMicCanEnableState();
  }
  void OnMicAGCChange(const IUIMicCtlWndController::Evt_AGCChange& event) { MicAGCChange(event.enabled); }
  void OnMicAECChange(const IUIMicCtlWndController::Evt_AECChange& event) { MicAECChange(event.enabled); }
  void OnMicNoiseANCLevelChange(const IUIMicCtlWndController::Evt_ANCLevelChange& event) {
    MicNoiseANCLevelChange(event.level);
  }
  void UpdateMicCanEnableState();
  bool DoOpenMic();
  bool DoCloseMic(bool byUserClick);
  bool IsSpeakModeRaiseHands() const;
  void PostOpenMicWhenClassBegin();
  void CloseMicAndAccompany();
  void MicAGCChange(bool on);
  void MicAECChange(bool on);
  void MicNoiseANCLevelChange(int level);
  void UpdateMicAAAEffect();

  // Level display and the no-sound check.
  void OnUpdateMicVolIndicateTimer();
  void DoUpdateAccompanyVolLevelPic(int level);
  void UpdateMicBtn(bool on);
  void StartNoSoundCheck();
  void EndNoSoundCheck(qint64 stamp);

  // System-sound sharing.
  // The program path from the player menu; empty when no player is installed.
  void OnPlayerChosen(const QString& path);
  void StartAccompany(const QString& playerPath, const QString& extra);
  void StopAccompany(const QString& reason);
  bool IsAccompanyEnable() const;
  bool AccmpyMicBtnCanEnable() const;
  void UpdateMusicAccopanyAnimate(bool forceOff);
  void InitBtnDisableHoverEventTips(QAbstractButton* button);

  QPointer<QAbstractButton> m_ptrSpeakerVolBtn;
  QPointer<QAbstractButton> m_ptrMicVolBtn;
  QPointer<QAbstractButton> m_ptrMusicAccompanyBtn;
  QPointer<QTimer> m_ptrUpdateMicIcon;
  QPointer<CWaveDelegate> m_micWaveDelegate;
  QPointer<CWaveDelegate> m_accompanyWaveDelegate;
  qint64 m_micCheckStamp = 0;  // Seconds since the epoch of the pending no-sound check; 0 for none.
  int m_lastAGC = -1;
  int m_lastAEC = -1;
  int m_lastANCLevel = -1;
  bool m_reopenMicWanted = false;  // Nothing asks for a reopen on a device change yet.
  bool m_mediaVideoPlaying = false;
  bool m_selfCanOpenMic = false;
  std::set<quint64> m_audioUsers;  // The own user included.
  bool m_accompanyUsable = true;
  bool m_applyingStoredAudioSettings = false;
  std::unique_ptr<Zuz::AudioPlayerHelper::CAudioPlayerSelectMenu> m_playerSelectMenu;
};
