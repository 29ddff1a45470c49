#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <string>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip_and_beautify.h"

class CAVSdkOperator;
class CZuzRootWindowWidget;

// The camera settings button of the teacher's classroom window and its pop-up panel. The beauty settings live in
// pip_and_beautify_controller.cpp, the virtual background in virtual_background.cpp. Main thread, but for the
// decoding of background pictures on the sub-thread pool.
class CUIPIPAndBeautifyBtnController : public CUIClassControllerBase, public IUIPIPAndBeautifyBtnController {
 public:
  enum VitraulBkgMode : int {
    VBM_Close = 0,
    VBM_Default = 1,
    VBM_Blur = 2,
    VBM_Customize = 3,
    VBM_SelectLocalPic = 4,  // Opens the file dialog.
  };

  explicit CUIPIPAndBeautifyBtnController(QWidget* host, QObject* parent = nullptr)
      : CUIClassControllerBase(host, parent) {}

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override {}
  void OnHostFrameDestory() override {}
  void OnContextWillDestory() override;

  void SyncConfigToUIAndVideo(bool updateControls) override;
  bool IsVqnVirtualBackgrounPluginReady(bool silent) override;
  void PreLoadVqnPlugin() override;
  void TransparentForMouseEvents(bool transparent) override;
  QWidget* GetHostButton() override { return GetHostControl(); }

  void CreatePIPAndBeautifyWin();
  void UpdateBeautifyWndPos();
  void OnShowBeautifyWnd(bool show);
  void SetEnableBeautifySettingsWidgets(bool enable);

  // The panel's controls.
  void OnPIPButtonClick(bool checked);
  void OnMeiyanOpenOrCloseBtnClicked(bool on);
  void OnSkinWhiteSliderChange(int value);
  void OnSkinSmoothSliderChange(int value);
  void OnLessYelowSliderChange(int value);
  void OnBodySlimmerSliderChange(int value);
  void OnEnlargeColorComBtnChange(bool on);
  void OnEnhanceContrastChange(bool on);
  void OnVirtaulBkgComboIndexChanged(const QString& text);
  void OnSelectLocalPicItemClick();
  void SetCustomizsPathText(const QString& path);
  void OnAdvancedSettingsBtnClick(bool on);
  void OnHumanBkgSperateOpenOrCloseBtnClicked(bool on);
  void OnBkgSharpenSliderChange(int value);
  void OnBkgGammaCorrectionSliderChange(int value);
  void OnBkgSaturationSliderChange(int value);

  // The virtual background.
  bool CheckVQNFileListAndSetVirtualBkg(bool unused, bool silent);
  void SetVirtualBkgBySelectedIndex(bool silent);
  int GetVirtaulBkgModeFromCombox() const;
  void SetVirtaulBkgComboxMode(VitraulBkgMode mode);
  void OnVirtaulBkgError(int code, const QString& action, bool silent);
  void LoadImgFileAndSetBkg(const QString& path);
  void SetBkgBufferToCamera();
  void SyncHumanBkgSeperateConfigToVideoWhenVQNReady();

  // The picture as packed RGB, and its size; false when it does not decode. Any thread.
  struct BackgroundPicture {
    std::string rgb;
    int width = 0;
    int height = 0;
  };
  static bool LoadBkgImgTom_sBkgImgBuffer_InSubThread(const QString& path, BackgroundPicture& picture);

 private:
  // Null, with the assertion "pVideo", without a video room.
  CAVSdkOperator* Operator() const;
  void OnCameraOrPIPOpenStateChangeEvt(const IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange& event);
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event);
  void BuildPictureStyleControls();
  // False when the rest of the panel is not to be built.
  bool BuildVirtualBackgroundRow();
  void OnAdvancedBeautifyLoaded();
  void OnAdvancedBeautifyToggled(bool on);
  void SetLevel(int value, void (CAVSdkOperator::*setter)(int), const char* key);
  void SetPanelSize(QSize size);

  QPointer<QAbstractButton> m_pHostBtn;
  CZuzRootWindowWidget* m_preViewWin = nullptr;  // A child of the host button.
  QPointer<QComboBox> m_SelVirtaulBkgCombo;
  QPointer<QWidget> m_pVirtaulBkgContainer;
  QPointer<QCheckBox> m_pBeautifyOpenCheckBox;
  QPointer<QSlider> m_pSkinWhiteSlider;
  QPointer<QSlider> m_pSkinLessYellowSlider;
  QPointer<QSlider> m_pSkinSmoothSlider;
  QPointer<QSlider> m_pBodySlimmerSlider;
  QPointer<QComboBox> m_pLutComboBox;
  QPointer<QSlider> m_pLutWeightSlider;
  QPointer<QCheckBox> m_pColorEnhanceCheckbox;
  QPointer<QCheckBox> m_pContrastCheckbox;
  bool m_bAdvancedBeautifyReady = false;
  QPointer<QAbstractButton> m_pAdvancedBeautifyBtn;
  QPointer<QWidget> m_pAdvancedBeautifyPanel;
  QPointer<QAbstractButton> m_pAdvancedSettingsBtn;
  QPointer<QWidget> m_pAdvancedSettingsContainer;
  // The separation area is built but never bound, so these stay null.
  QPointer<QAbstractButton> m_pHumanBkgSperateOpenOrCloseBtn;
  QPointer<QSlider> m_pBkgSharpenSlider;
  QPointer<QSlider> m_pBkgGammaCorrectionSlider;
  QPointer<QSlider> m_pBkgSaturationSlider;

  // The picture of m_strBkgImgPath once it is loaded, as packed RGB; the size is 0 × 0 until then.
  std::string m_sBkgImgBuffer;
  int m_nBkgImgWidth = 0;
  int m_nBkgImgHeight = 0;
  QString m_strBkgImgPath;  // Of the load that counts: the last one asked for.
  unsigned m_bkgLoadSerial = 0;
  bool m_bToastWhenBkgSet = false;  // A picture chosen by the user says so once it is behind the camera.
};
