#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_begin.h"

class QTimer;

// The class-begin panel of the teacher's window. "上课" is enabled only while the server has confirmed the right to
// begin, the class is off and no earlier click holds it; the watermark half (marquee_setting.cpp) keeps the chosen
// kind and broadcasts it while the class runs. Main thread.
class CUIClassBeginAndMarqueeControllerForTeacher : public CUIClassControllerBase,
                                                    public IUIClassBeginAndMarqueeControllerForTeacher {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIClassBeginAndMarqueeControllerForTeacher() override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;
  void OnInitController() override;
  void DoBeginClassBtnClick() override { OnBeginClassBtnClick(); }

 private:
  // The right to begin.
  void RequestForSelfBeginClassRight();
  template <class Reply>
  void OnRecvSelfCanBeginClassRsp(int code, const std::string& cmd, const std::string& body);
  bool CheckClassBeginEnv();
  void OnBeginClassBtnClick();
  void OnEnterRoomResult(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event);
  void UpdateBeginButton();
  // The pre-class system information: built for a label that the panel does not bind, so nothing shows it.
  void StartSystemInfo();
  void UpdateSystemInfo();

  // The watermark.
  void ConnectMarqueeControls();
  void updateMarqueeSetting();
  void updateRadioBtnState(int type);
  void DoChangeMarqueeSettingReport(int change);
  void StartOrStopMarquee(bool open);
  void OnMarqueeTimer();
  void InitMarqueeTips();
  bool OnTipsIconEvent(QObject* watched, QEvent* event);
  void OnRequestClassBeginOK();
  void OnRequestClassEndOK();
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push);
  void OnClassInfoFirst(const IUIClassRoomController::Evt_OnGetClassInfoEndFirst& event);

  QPointer<QPushButton> m_pStartClassBtn;
  QPointer<QCheckBox> m_checkMarquee;
  QPointer<QRadioButton> m_radioDynamicMarquee;
  QPointer<QRadioButton> m_radioStaticMarquee;
  QPointer<QLabel> m_dynamicMarqueeTips;
  QPointer<QLabel> m_staticWaterMarqueeTips;
  QPointer<QCheckBox> m_ptrPleaseOpenANS;
  QPointer<QLabel> m_ptrBeforeClassInfoLabel;
  QTimer* m_pSystemInfoTimer = nullptr;
  int m_waterMarkType = IUIClassRoomController::kWaterMarkUnknown;
  QTimer* m_pMarqueeTimer = nullptr;
  int m_nNtpWarnCount = 0;
  bool m_bClassBegun = false;
  bool m_bBeforeFirstClassBegin = true;
  // The button's three conditions.
  bool m_bHaveRight = false;
  bool m_bClickHeld = false;
};
