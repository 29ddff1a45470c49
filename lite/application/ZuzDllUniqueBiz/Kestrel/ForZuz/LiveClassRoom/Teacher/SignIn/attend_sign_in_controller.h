/*
 * Declares the state and the handlers of a teacher's sign-in window. Pushes and server replies
 * arrive as serialized bytes, and further methods take the parsed values as plain arguments. The
 * numbers of the running sign-in are kept in unsigned members, beside two timers and the widgets
 * that show them.
 */
#pragma once

#include <google/protobuf/repeated_field.h>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/attend_sign_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"

// A declaration is enough because the header names the window just inside a QPointer; code that
// calls the window needs its full definition.
class CZuzRootWindowWidget;

// The teacher's class-wide sign-in: a duration is chosen and the sign-in started, or another teacher's start comes
// by push; while it runs the end button counts down from the server's clock, the result is fetched at a tenth of
// the duration (at least every 5 s) and shown as counts, a bar and the two name lists. The window refuses to close
// and asks before the class ends while a sign-in runs. Main thread.
class CUIAttendSignInWndForFerlinController : public CUIClassControllerBase,
                                              public IUIAttendSignInWndForFerlinController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIAttendSignInWndForFerlinController() override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnInitController() override;
  void OnUnInitController() override;

  void ShowOrHideSignInWnd() override;
  bool IsSelfSigninTeacher() const;

  using StudentList = google::protobuf::RepeatedPtrField<quillon::im::cs::cmd0x3e0::SubCmd0x2RspSign::StudentSignInfo>;

 private:
  void OnSignInOrHandsUpOrAnswerPush(const std::string& body, uint64_t storeSeq);
  bool IsSignInStartPushOutOfDate(uint64_t storeSeq);
  void OnSignInStartedPush(uint32_t seq, uint32_t lastseconds, uint32_t dwClassId, uint64_t teacher,
                           uint32_t total_num);
  void OnPreClassEnd(IUIClassEndControllerForTeacher::Evt_PreClassEnd& event);
  // The handler returns nothing, so its answer goes back through the pointer.
  void OnBeforeWindowClose(bool* cancel);

  void OnBtnStartSignInClick();
  void OnBtnRestartSignInClick();
  void OnBtnEndSignInClick();
  void OnStartSignInRsp(uint32_t seq, uint32_t duration, int code, const std::string& cmd, const std::string& body);
  // The same two flags reappear in OnGetSignInInfoRsp and OnGetSignInfo, so a reply can be handled
  // by the kind of request that asked for it and not by the state at the time it arrives.
  void GetSignInInfo(bool isEnd, bool isEndEarilerByTea);
  void OnGetSignInInfoRsp(bool isEnd, bool isEndEarilerByTea, int code, const std::string& cmd,
                          const std::string& body);
  // Both lists are references into storage the caller owns; copy the entries if they are needed
  // after the call.
  void OnGetSignInfo(bool isEnd, bool isEndEarilerByTea, bool isTotalNumsLimit, uint32_t seq, uint32_t lastseconds,
                     uint32_t total_num, uint32_t signed_num, uint64_t teacher, const StudentList& signedList,
                     const StudentList& notSignedList);
  void OnStartSignIn(bool fromPush);
  void StartTimeCountForSignIn();
  void OnCountDownTimer();
  void OnCollectResultTimer();
  void UpdateCountingDownTextOfEndBtn();
  void SwitchFrame(bool bIsShowResult);
  void CenterSigninWin();
  void ResetResultFrame();
  void UpdateUIOnSignInFinish();
  uint32_t FixStudentTotalNumber();
  void UpdateSignInNumberText();
  void UpdateSignInProgess(uint32_t signedCount, uint32_t total);
  void UpdateNameList(const StudentList& list, const QPointer<QLabel>& label);
  void UpdateToolBarSignInBtnState(bool active);

  // A QPointer turns null when Qt destroys its widget, so test each one before use, above all in a
  // timer or reply handler that may run late.
  QPointer<QWidget> m_wndClassroom;
  QPointer<CZuzRootWindowWidget> m_wndSignIn;
  QPointer<QLabel> m_waitingTips1;
  QPointer<QLabel> m_waitingTipsAboutAPP;
  QPointer<QStackedWidget> m_frmSignInStack;
  QPointer<QWidget> m_frmStartSignIn;
  QPointer<QWidget> m_frmSignInResult;
  QPointer<QButtonGroup> m_SignInTimeBtnGroup;
  QPointer<QPushButton> m_btnStartSignIn;
  QPointer<QPushButton> m_btnRestartSignIn;
  QPointer<QPushButton> m_btnEndSignInAndShowCountDownNum;
  QPointer<QLabel> m_staSignCollectCount;
  QPointer<QLabel> m_staNotSignNumCount;
  QPointer<QLabel> m_staSignedNumCount;
  QPointer<QLabel> m_staNumsLimitHint;
  QPointer<QProgressBar> m_progSignCollect;
  QPointer<QLabel> m_pNotSignTextContainer;
  QPointer<QLabel> m_pSignedTextContainer;
  QPointer<QScrollArea> m_pResultListScrollView;
  // The counts and the countdown are unsigned: 3 signed of a total of 2 would make the difference
  // 4294967295, and so would one step below a countdown of 0. Compare before subtracting.
  uint32_t m_intNumberTotalToSignIn = 0;
  uint32_t m_intNumberSigned = 0;
  uint64_t m_ullSignInTeacherUin = 0;
  uint32_t m_dwSignInLastSeconds = 0;
  uint32_t m_dwSignInSeq = 0;
  uint32_t m_dwSignInEndSeq = 0;
  uint32_t m_dwSignInCountdown = 0;
  // Unlike the widgets, the timers are raw pointers: null until created, and not reset by Qt if a
  // timer is deleted.
  QTimer* m_pCountDownTimer = nullptr;
  QTimer* m_pCollectResultTimer = nullptr;
  uint64_t m_ullLastStartPushStoreSeq = 0;
  uint32_t m_dwLastSignInSeq = 0;
};
