/*
 * Declares the window that lets a user choose camera, microphone and speaker, preview them and set
 * class options. Each device box is paired with a list of ids in the same order, so a selected
 * index leads to the device to switch to. Update flags tell refills by the program from choices by
 * the user. Controls belong to the host's widget tree and are held through guarded pointers, which
 * turn null when a widget is destroyed or was never found.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"

// A row of the camera's capture parameters; the table ends with a row whose label is null.
struct ZuzCameraCaptureParam {
  unsigned width;
  unsigned height;
  unsigned frameRate;
  // Readers of the table must stop at a null label, as its declaration carries no size.
  const char* label;
};
extern const ZuzCameraCaptureParam g_capProto[];

// The classroom's settings window. Devices and previews go through the classroom's video room; the class options
// are settings of the store, most of which act when their reader next starts. Main thread.
class CUIClassRoomSettingWndController : public CUIClassControllerBase, public IUIClassRoomSettingWndController {
  Q_OBJECT

 public:
  explicit CUIClassRoomSettingWndController(QWidget* host, QObject* parent = nullptr);

  void PreLoadWnd() override;
  void ShowWnd(int page) override;
  void StartCameraPreview() override;
  void FlashSelectTips(TipsType type) override;
  // Returns whether the three outputs were filled; they mean nothing after false.
  bool GetCameraOpenParam(unsigned& width, unsigned& height, unsigned& frameRate) override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;
  void OnHostFrameDidShowed() override;
  // Watches the root window, so that a close hides it and a show refreshes the device lists.
  bool eventFilter(QObject* watched, QEvent* event) override;

  void OnClassRoomVideoRoomReady(unsigned /*videoRoomId*/) override {}
  void OnClassRoomTeacherChange(unsigned long long teacher) override;

 public slots:
  // The device slots take an index into the matching id list. It can be -1, which Qt sends for a
  // box without a selection, so they check the range before using it.
  void OnCameraSelectChange(int curSel);
  void OnCameraOpenParamSelectChange(int curSel);
  void OnMicSelectChange(int curSel);
  void OnSpeakerSelectChange(int curSel);
  void OnOpenCameraPreviewClicked();
  void OnOpenMicPreview();
  void OnPPTViewerRemoveBlackBoarderChange(int state);
  void OnDoNotUseH5PPTSignalMode(int state);
  void OnPrimaryTecheModeChange(int state);
  void OnLoopBackAlwaysOnChange(int state);
  void OnMirrorCameraPreviewChange(int state);
  void OnFlipCamera180dChange(int state);
  void OnClearWboardWhenCloseInScreenShareChange(int state);
  void OnSaveClassRoomAVDataBtnChange(int state);
  void OnDarkThemeChange(int state);
  void OnComposePipPictureToMainPictureChange(int state);

 private:
  // Looks the room up on each call and may return null, so a posted step should ask again and not
  // keep an earlier pointer.
  IVideoRoomCoreController* Room() const;

  // Devices.
  void UpdateCameraList();
  void UpdateMicAndSpeakerList();
  void UpdateAllLists();

  // Previews.
  void StartOrStopCameraPreview(bool stop, bool uiOnly);
  void StopCameraPreviewIfOpen(const QString& notice);
  void StartOrStopMicPreview(bool stop);
  void UpdatePreviewMicBtnState();
  void FlashStep(TipsType type);
  void FillCaptureParams();
  void OnCameraOrPIPOpenStateChange(IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange* event);
  void OnHandsUpStateChange(IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange* event);

  // Class options.
  void BindHighQualityAudio();
  void BindOptions();
  void BindComposeOption();
  void BindPlainOptions();
  void BindBitrateScale();
  void OnHighQualityAudioChange(int state);

  QPointer<QWidget> m_PreviewCameraFrame;
  QPointer<QPushButton> m_PreviewCameraBtn;
  // Looked up both when the click is connected and when the options are bound, as the loopback
  // option decides whether it is enabled.
  QPointer<QPushButton> m_PreviewMicBtn;
  // True only while the camera box is being refilled; OnCameraSelectChange ignores changes during
  // that time.
  bool m_updatingCameraList = false;
  QPointer<QComboBox> m_selCameraCombo;
  QPointer<QComboBox> m_captureParamCombo;
  // Shared by the microphone and speaker boxes, which are refilled together.
  bool m_updatingMicAndSpeakerList = false;
  QPointer<QComboBox> m_selMicCombo;
  QPointer<QComboBox> m_selSpeakerCombo;
  // Entry i is the id of the device at position i of the box. The id lists are empty while a box
  // shows only a placeholder, so no index is valid then.
  std::vector<std::string> m_selCameraComboID;
  std::vector<std::string> m_selMicComboID;
  std::vector<std::string> m_selSpeakerComboID;
  int m_flashCount = 0;

  QPointer<QCheckBox> m_highQualityAudio;
  QPointer<QCheckBox> m_pComposePipPictureToMainPictureBtn;
  // Stays null unless the user is a teacher or manager in a D12 class; the same holds for
  // m_SaveClassRoomAVDataBtn.
  QPointer<QCheckBox> m_PrimaryTecheMode;
  QPointer<QCheckBox> m_AudioLoopBackAlwaysOnBtn;
  QPointer<QCheckBox> m_SaveClassRoomAVDataBtn;
};
