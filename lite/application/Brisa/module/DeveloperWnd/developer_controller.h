#pragma once

// The developer window's controller. Split by topic: the window, its switches and tools (developer_controller.cpp)
// and the test actions (developer_test_actions.cpp). Main thread, except the stutter test's blocks on the pool.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/developer.h"

class QTimer;

class CUIDeveloperController : public CUIControllerBase, public IUIDeveloperController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  unsigned GetTermID(unsigned classId) override { return classId == m_classId ? m_termId : 0; }
  bool IsButtonCheck(CheckButtonType type) override;
  int GetSpcAudioCodeType() override { return m_spcAudioCodeType; }
  void ShowWin() override;
  bool TestEventSettingRedEnd() override { return m_testAppIdApplied; }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

 private:
  struct Switch;
  static const Switch kSwitches[];

  // The window.
  void OnCourseListUpdate();
  void OnLoginComplete();
  void UpdateWinTitle();
  void UpdateCourseListView();
  void OnParloAppIDSelectChange(int index);
  void OnSelectSSOChanelTypeChange(int index);
  void OnForceSdkEnterRoomClicked();
  void OnUseEnterRoomAuthClicked();
  void OnAudioCodeTypeCheckChange(QAbstractButton* button);
  void OnClassRoomModeSelectRadioButton(QAbstractButton* button);
  void OnEnterClassBtnClick();
  void OnDoubleClickCourseList(QListWidgetItem* item);
  void OnOpenLogDirBtnClick();
  void OnOpenConfigDirBtnClick();
  void OnOpenWebUrlBtnClick();
  void OnEnterWebClassBtnClick();
  void OnRemortFetchLogBtnClick();
  void OnUpgradeConfigTestBtnClick();
  void OnStyleWinShowBtnClick();
  void OnStuDirectOpenMicBtnClick();
  void OnErrorCollectorBtnClick();
  void OnExitBtnClick();
  void OnCSCBtnClick();
  void OnCaptureScreenBtnClick();
  void OnFackWebMsgBtnClick();
  void OnUnitTestBtnBtnClick();
  void OnAutoTestBtnClick();
  void OnPrivilegeCheckBtnClick();
  void OnRemortErrorCollectorBtnClick();
  void OnZuzSpyBtnClick();
  // The switches, each stored under its key as it is ticked or cleared.
  void OnAutoOpenDevWndCheckChange(bool checked);
  void OnOpenTinyWndCheckChange(bool checked);
  void OnDisableWebResCheckChange(bool checked);
  void OnEnterWavoTestEvnCheckChange(bool checked);
  void OnEnableF7ReEnterRoomSilentlyCheckChange(bool checked);
  void OnEnableMediaFileLoopCheckChange(bool checked);
  void StoreSwitch(QPointer<QCheckBox> CUIDeveloperController::*box, bool checked);
  void RestoreSwitch(const Switch& each);
  void BindButtons();
  void RestoreSwitches();

  // The test actions.
  void OnAckMsgTestBtnClick();
  void DoSendAckMsgReq(const QString& target);
  void OnAckMsgTestRsp(uint64_t storeSeq, int code, const std::string& cmd, const std::string& body);
  void OnCheckMsgTestBtnClick();
  void DoSendCheckMsgReq(const QString& target);
  void OnCheckMsgTestRsp(int code, const std::string& cmd, const std::string& body);
  void OnDevelopProtoBtnClick();
  void FetchMember(bool nextPage);
  void OnFetchMemberList(int code, const std::string& cmd, const std::string& body);
  void OnMainThreadStuckBtnClick();
  void OnNotSmoothBtnClick();
  void OnCrashAppBtnClick();
  void OnRestartClassRoomLoopBtnClick();
  void OnReportMonitorBtnClick();
  void OnAVMonitorBtnClick();
  void OnEnterZoqClassClick();
  // The toggle of a load test: starts it with the counter at 1, or stops it and reports the rate.
  void ToggleLoadTest(const char* buttonName, const char* runningText, const char* stoppedText, QTimer*& timer,
                      uint64_t& counter, uint64_t& startTick, const char* report,
                      void (CUIDeveloperController::*send)(const QString&));

  QPointer<QListWidget> m_ptrCourseList;
  QPointer<QLineEdit> m_ptrTermID;
  QPointer<QButtonGroup> m_ptrAudioCodeType;
  QPointer<QCheckBox> m_ptrDisableWavoRecordVideo;
  QPointer<QCheckBox> m_EnterWavoTestEvnBtn;
  QPointer<QCheckBox> m_ptrEnableF7ReEnterRoomSilently;
  QPointer<QButtonGroup> m_ptrEnterRoomMode;
  QPointer<QCheckBox> m_AutoOpenDevWnd;
  QPointer<QCheckBox> m_EnableMediaFileLoop;
  QPointer<QCheckBox> m_OpenTinyWnd;
  QPointer<QComboBox> m_selParloAppIDCombo;
  QPointer<QComboBox> m_SelectSSOChanelType;
  QPointer<QCheckBox> m_forceSdkEnterRoomType;
  QPointer<QRadioButton> m_forceUseEnterAuthRoomInterface;
  unsigned m_classId = 0;
  unsigned m_termId = 0;
  QVector<ICourseListCoreController::CourseInfo> m_courseList;
  int m_memberPage = 0;
  uint64_t m_ackCount = 0, m_ackStartTick = 0;
  uint64_t m_checkCount = 0, m_checkStartTick = 0;
  QTimer* m_ackTimer = nullptr;
  QTimer* m_checkTimer = nullptr;
  int m_spcAudioCodeType = 0;
  bool m_testAppIdApplied = false;
};
