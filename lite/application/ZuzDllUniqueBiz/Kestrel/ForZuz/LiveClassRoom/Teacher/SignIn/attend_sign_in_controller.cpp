/*
 * Runs a timed sign-in for a class: the teacher picks a duration, the server is asked to start,
 * and a result page counts down while the signed and unsigned students are fetched again and
 * again. A round begins with the reply to the own request or with a server push. Both fill the
 * sequence, length and end time and call OnStartSignIn, and m_dwLastSignInSeq makes the later of
 * the two a no-op. A nonzero m_dwSignInCountdown marks a running round for the close, class-end
 * and take-down handlers. UpdateUIOnSignInFinish sets it to zero and stops both timers.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/SignIn/attend_sign_in_controller.h"

#include <QCoreApplication>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/protowraper/teaching/sign_in.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

ZUZ_REGISTER_CONTROLLER(CUIAttendSignInWndForFerlinController, IUIAttendSignInWndForFerlinController);

namespace {

namespace sign = quillon::im::cs::cmd0x3e0;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;

constexpr QSize kszStartWndSize(450, 296);
constexpr QSize kszResultWndSize(450, 448);
constexpr char kstrSigninStart[] = "发起全员签到";
constexpr char kstrSigninOnlyAPPCanSignOnPhone[] = "手机上仅支持学生在TesselAPP签到";
constexpr char kstrSigninStudents[] = "签到学员";
constexpr char kstrSigninDetailInAttendanceData[] = "手机仅支持在TesselAPP签到，考勤中可查看明细数据";

constexpr unsigned kSignSubCommand = 2;  // Of the outer command and of the push.
// The inner command, nested in kSignSubCommand. Replies are checked against both levels before
// their content is used.
enum SignSubCommand : unsigned { kStartSign = 1, kGetSignInfo = 3 };
constexpr unsigned kStartPush = 1;
constexpr int kSignInStillRunning = 12;
constexpr int kClassTooLarge = 17;
// Together with kLongestCountdown this bounds the first countdown value of a round. Later ticks
// are not clamped.
constexpr uint32_t kShortestCountdown = 30;
constexpr uint32_t kLongestCountdown = 300;
constexpr int kCountDownTickMs = 500;
constexpr int kLateCountDownMs = 2000;
// Lower bound for the polling interval, which is otherwise a tenth of the round's length.
constexpr uint32_t kShortestCollectSeconds = 5;
constexpr int kRootWinStyle = 4;
constexpr int kExtraTopAreaHeight = 90;
constexpr unsigned kBoxCountDownMs = 1800000;
// The durations offered, in seconds, with their buttons.
constexpr std::pair<int, const char*> kDurations[] = {{30, "btn_30s AttendSignIn_TimeSelectBtn"},
                                                      {60, "btn_60s AttendSignIn_TimeSelectBtn"},
                                                      {120, "btn_2min AttendSignIn_TimeSelectBtn"},
                                                      {300, "btn_5min AttendSignIn_TimeSelectBtn"}};

// The translation context is fixed, so the texts are looked up under CCoreControllerBase and not
// under this class.
QString Tr(const char* text) { return QCoreApplication::translate("CCoreControllerBase", text); }

// Widened to a signed type, so that end time minus now goes negative once the end has passed
// instead of wrapping round.
int64_t Now() { return Zuz::Core::GetServerTimeInSecondAsDword(); }

template <class T>
void Find(QWidget* parent, const char* name, QPointer<T>& element) {
  // A missing parent or child is reported under the name searched for and does not stop the
  // set-up. Each use of such a widget therefore tests its pointer.
  if (!ZUZ_CHECK_AS(AssertCheck, parent, name)) return;
  element = parent->findChild<T*>(name);
  ZUZ_CHECK_AS(AssertCheck, element, name);
}

}  // namespace

CUIAttendSignInWndForFerlinController::~CUIAttendSignInWndForFerlinController() {
  // Both timer callbacks use this object, so neither timer may outlive it.
  BaseLib::Base::EraseTimer(m_pCountDownTimer);
  BaseLib::Base::EraseTimer(m_pCollectResultTimer);
}

void CUIAttendSignInWndForFerlinController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (!m_wndSignIn) {
    m_wndSignIn = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
    if (!ZUZ_CHECK_AS(AssertCheck, m_wndSignIn, "m_wndSignIn")) return;
    m_wndSignIn->SetRootWinStyle(static_cast<CZuzRootWindowWidget::ZuzRootWinStyle>(kRootWinStyle), 0);
    // An accepted close destroys the window. OnBeforeWindowClose, connected below, refuses the
    // close while a round is running.
    m_wndSignIn->setAttribute(Qt::WA_DeleteOnClose);
    m_wndSignIn->SetRootWinExtraTopAreaBackgroundHeight(kExtraTopAreaHeight);
  }
  if (!m_wndClassroom) {
    if (auto* window = TryFindController<IUIClassRoomWindowController>()) m_wndClassroom = window->GetWindow();
  }
  connect(m_wndSignIn, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this,
          [this](bool* cancel) { OnBeforeWindowClose(cancel); });

  // The order matters: the start and result frames are looked up first because they are the
  // parents searched for the widgets after them.
  Find(m_wndSignIn, "st_waitingTips1", m_waitingTips1);
  Find(m_wndSignIn, "st_waitingTipsAboutAPP", m_waitingTipsAboutAPP);
  Find(m_wndSignIn, "frm_attendSignIn", m_frmSignInStack);
  Find(m_wndSignIn, "frm_attendSignInStart", m_frmStartSignIn);
  Find(m_wndSignIn, "frm_attendSignInResult", m_frmSignInResult);
  Find(m_frmSignInResult, "signin_prog_collect", m_progSignCollect);
  Find(m_frmSignInResult, "sta_collectCount", m_staSignCollectCount);
  Find(m_frmSignInResult, "btn_restart ZuzSmallBtn", m_btnRestartSignIn);
  Find(m_frmSignInResult, "btn_end ZuzSmallBtn", m_btnEndSignInAndShowCountDownNum);
  Find(m_frmSignInResult, "stp_notSignedStuNameListContainer", m_pNotSignTextContainer);
  Find(m_frmSignInResult, "stp_SignedStuNameListContainer", m_pSignedTextContainer);
  Find(m_frmSignInResult, "ChartStackPanelWithScroll", m_pResultListScrollView);
  Find(m_frmSignInResult, "sta_notSignStuNum", m_staNotSignNumCount);
  Find(m_frmSignInResult, "sta_SignedStuNum", m_staSignedNumCount);
  Find(m_frmSignInResult, "sta_NumsLimitHint", m_staNumsLimitHint);
  Find(m_frmStartSignIn, "btn_start ZuzSmallBtn", m_btnStartSignIn);
  // Names come from the server: shown as they are, never as rich text.
  for (QLabel* names : {m_pNotSignTextContainer.data(), m_pSignedTextContainer.data()}) {
    if (names) names->setTextFormat(Qt::PlainText);
  }

  if (m_frmSignInStack && m_frmStartSignIn) m_frmSignInStack->setCurrentWidget(m_frmStartSignIn);
  if (m_staNumsLimitHint) m_staNumsLimitHint->hide();

  if (m_frmStartSignIn) {
    m_SignInTimeBtnGroup = new QButtonGroup(m_frmStartSignIn);
    m_SignInTimeBtnGroup->setExclusive(true);
    for (const auto& [seconds, name] : kDurations) {
      QPointer<QPushButton> button;
      Find(m_frmStartSignIn, name, button);
      // The button's id is its duration in seconds, so checkedId() later gives the value to send
      // without another table.
      if (button) m_SignInTimeBtnGroup->addButton(button, seconds);
    }
    // The 30 second button is preselected, so a start without any choice still has a valid
    // duration.
    if (QAbstractButton* first = m_SignInTimeBtnGroup->button(kDurations[0].first)) first->setChecked(true);
  }
  if (m_btnStartSignIn) connect(m_btnStartSignIn, &QPushButton::clicked, this, [this] { OnBtnStartSignInClick(); });
  if (m_btnRestartSignIn)
    connect(m_btnRestartSignIn, &QPushButton::clicked, this, [this] { OnBtnRestartSignInClick(); });
  if (m_btnEndSignInAndShowCountDownNum)
    connect(m_btnEndSignInAndShowCountDownNum, &QPushButton::clicked, this, [this] { OnBtnEndSignInClick(); });
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_wndSignIn, false);
}

void CUIAttendSignInWndForFerlinController::OnInitController() {
  // The store sequence comes with the body because pushes can arrive late or out of order.
  // IsSignInStartPushOutOfDate uses it to drop the older ones.
  Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0x84", [this](const std::string& body, uint64_t storeSeq) {
    OnSignInOrHandsUpOrAnswerPush(body, storeSeq);
  });
  Listen<IUIClassEndControllerForTeacher::Evt_PreClassEnd>(&CUIAttendSignInWndForFerlinController::OnPreClassEnd);
}

void CUIAttendSignInWndForFerlinController::OnUnInitController() {
  // A round still running is reported and ended for the server too. This comes before the base
  // class is taken down, while the controller can still send.
  if (m_dwSignInCountdown != 0) {
    ZUZ_REPORT(AssertCheck, "sign-in running at take-down");
    OnBtnEndSignInClick();
  }
  CUIClassControllerBase::OnUnInitController();
}

// The id is set by the own start reply or by a start push. It decides whether the last fetch of a
// round may carry the end flag.
bool CUIAttendSignInWndForFerlinController::IsSelfSigninTeacher() const {
  return m_ullSignInTeacherUin == Zuz::Core::GetSelfTinyID();
}

void CUIAttendSignInWndForFerlinController::ShowOrHideSignInWnd() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_wndSignIn && m_wndClassroom, "m_wndSignIn && m_wndClassroom")) return;
  // Works as a toggle. A minimised classroom counts as not showing the sign-in window, so the call
  // then brings both back instead of hiding one that cannot be seen.
  if (!m_wndSignIn->isVisible() || m_wndClassroom->isMinimized()) {
    if (BaseLib::Base::IsCurPlatformType_Mac()) m_wndSignIn->showNormal();
    // Without a running round the window reopens on the start page, even if it last showed
    // results. During a round the result page stays.
    if (m_dwSignInCountdown == 0) SwitchFrame(false);
    if (m_wndClassroom->isMinimized()) m_wndClassroom->showNormal();
    m_wndSignIn->showNormal();
    m_wndSignIn->raise();
  } else {
    m_wndSignIn->hide();
  }
  CenterSigninWin();
}

void CUIAttendSignInWndForFerlinController::SwitchFrame(bool bIsShowResult) {
  ZUZ_LOG("Signin", "SwitchFrame, bIsShowResult:{}", bIsShowResult);
  if (!m_wndSignIn || !m_frmSignInStack) return;
  // The two pages differ in height, 296 against 448, so the window is resized with the page and
  // centred again at the end.
  m_wndSignIn->setFixedSize(bIsShowResult ? kszResultWndSize : kszStartWndSize);
  QWidget* frame = bIsShowResult ? m_frmSignInResult.data() : m_frmStartSignIn.data();
  if (frame) m_frmSignInStack->setCurrentWidget(frame);
  if (m_waitingTips1) m_waitingTips1->setText(Tr(bIsShowResult ? kstrSigninStudents : kstrSigninStart));
  if (m_waitingTipsAboutAPP)
    m_waitingTipsAboutAPP->setText(
        Tr(bIsShowResult ? kstrSigninDetailInAttendanceData : kstrSigninOnlyAPPCanSignOnPhone));
  CenterSigninWin();
}

void CUIAttendSignInWndForFerlinController::CenterSigninWin() {
  if (m_wndSignIn) m_wndSignIn->MoveRootWinToScreenCenter();
}

void CUIAttendSignInWndForFerlinController::OnBtnStartSignInClick() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_SignInTimeBtnGroup, "m_SignInTimeBtnGroup")) return;
  const int duration = m_SignInTimeBtnGroup->checkedId();
  // QButtonGroup gives -1 when no button is checked, and no request is sent in that case.
  if (!ZUZ_CHECK_AS(AssertCheck, duration != -1, "a duration chosen")) return;
  // The server time of the click is both the identity of the round and its start. A click at 1000
  // with 60 seconds chosen ends at 1060.
  const uint32_t seq = Zuz::Core::GetServerTimeInSecondAsDword();
  m_intNumberTotalToSignIn = 0;
  m_intNumberSigned = 0;
  FixStudentTotalNumber();
  UpdateSignInNumberText();
  ZUZ_TRACE(ZUZ_LOG_INFO, "老师点击开始签到");
  // Blocks a second request while the first is on its way. The reply enables the page again
  // whether it succeeded or not, and so does the push of a new round.
  if (m_frmStartSignIn) m_frmStartSignIn->setEnabled(false);

  sign::ReqBody request;
  request.set_uint32_sub_cmd(kSignSubCommand);
  auto& signRequest = *request.mutable_msg_subcmd0x2_req_sign();
  signRequest.set_uint32_sub_cmd(kStartSign);
  auto& start = *signRequest.mutable_msg_subcmd0x1_req_startsign();
  start.set_uint32_tid(GetTermID());
  start.set_uint32_seq(seq);
  start.set_uint32_lastseconds(static_cast<uint32_t>(duration));
  start.set_uint32_total_num(m_intNumberTotalToSignIn);
  Zuz::Net::SendCSRequest(
      this, "0x3e0", &request,
      [self = QPointer(this), seq, duration](int code, const std::string& cmd, const std::string& body) {
        // The reply may arrive after the controller is gone. The sequence and duration are
        // captured by value, so they belong to this request whatever the members hold by then.
        if (self) self->OnStartSignInRsp(seq, static_cast<uint32_t>(duration), code, cmd, body);
      });
}

void CUIAttendSignInWndForFerlinController::OnStartSignInRsp(uint32_t seq, uint32_t duration, int code,
                                                             const std::string& cmd, const std::string& body) {
  if (m_frmStartSignIn) m_frmStartSignIn->setEnabled(true);
  sign::RspBody reply;
  const Zuz::Debug::ReplyCheck check = Zuz::Debug::CheckReply("开始签到", reply, code, cmd, body, kSignSubCommand);
  const bool started = check && reply.msg_subcmd0x2_rsp_sign().uint32_sub_cmd() == kStartSign;
  // Reports only a reply that passed the general check but answers another inner command. Ordinary
  // failures are shown to the teacher further down.
  ZUZ_CHECK_AS(AssertCheck, started || !check, "bStartSignSuccess || Zuz::Debug::PCR_OK != ret");
  if (started) {
    // The push for the same round may have come first. It has then set m_dwLastSignInSeq to this
    // sequence, and starting again would reset the lists and timers of a running round.
    if (m_dwLastSignInSeq < seq) {
      m_dwSignInSeq = seq;
      m_dwSignInLastSeconds = duration;
      m_dwSignInEndSeq = seq + duration;
      m_ullSignInTeacherUin = Zuz::Core::GetSelfTinyID();
      ZUZ_TRACE(ZUZ_LOG_INFO, "收到最新开始签到成功的回包, seq:{}, lasttime:{}, endseq:{}, m_dwLastSignInSeq:{}", seq,
                duration, m_dwSignInEndSeq, m_dwLastSignInSeq);
      OnStartSignIn(false);
    } else {
      ZUZ_TRACE(ZUZ_LOG_INFO,
                "收到开始签到成功的回包, 但是已经处理过了 seq:{}, lasttime:{}, endseq:{}, m_dwLastSignInSeq:{}", seq,
                duration, seq + duration, m_dwLastSignInSeq);
    }
    return;
  }
  // The previous round is still open on the server. This has its own text and leaves the start
  // page ready for another try.
  if (check.result == Zuz::Debug::kProtoBusinessError && reply.int32_result() == kSignInStillRunning) {
    return Zuz::UIUtil::ShowToast(Tr("上一轮签到还没结束,\u00A0请等待下一轮签到(042-112.15)"), 0);
  }
  if (reply.int32_result() == kClassTooLarge) {
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "温馨提示：由于您直播间里当前人数较多，签到功能暂停使用。", "提示",
                                 CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kBoxCountDownMs);
    return;
  }
  // Every other failure shows the text prepared by the check. A reply that passed it but had the
  // wrong inner command shows no toast.
  if (!check) Zuz::UIUtil::ShowToast(check.text, 0);
}

void CUIAttendSignInWndForFerlinController::OnSignInOrHandsUpOrAnswerPush(const std::string& body, uint64_t storeSeq) {
  push::MsgBody pushed;
  // Other kinds of push share this channel. One that does not parse or is not a sign-in start is
  // dropped silently.
  if (!pushed.ParseFromString(body) || pushed.uint32_sub_cmd() != kSignSubCommand ||
      !pushed.has_msg_subcmd0x2_signsheet() || pushed.msg_subcmd0x2_signsheet().uint32_sub_cmd() != kStartPush)
    return;
  if (IsSignInStartPushOutOfDate(storeSeq)) return;
  const auto& start = pushed.msg_subcmd0x2_signsheet().msg_subcmd0x1_startsign();
  OnSignInStartedPush(start.uint32_seq(), start.uint32_lastseconds(), start.uint32_tid(), start.uint64_teacher_uin(),
                      start.uint32_total_num());
}

bool CUIAttendSignInWndForFerlinController::IsSignInStartPushOutOfDate(uint64_t storeSeq) {
  // The test also records the newest sequence, so it must run once per start push. After 50, a
  // push with 49 is dropped, while a second 50 passes and is left to the round check in
  // OnSignInStartedPush.
  if (storeSeq < m_ullLastStartPushStoreSeq) {
    ZUZ_TRACE(ZUZ_LOG_WARNING, "【签到Push】收到过时的开始签到的push(store seq = {})", storeSeq);
    return true;
  }
  m_ullLastStartPushStoreSeq = storeSeq;
  return false;
}

void CUIAttendSignInWndForFerlinController::OnSignInStartedPush(uint32_t seq, uint32_t lastseconds, uint32_t dwClassId,
                                                                uint64_t teacher, uint32_t total_num) {
  if (!ZUZ_CHECK_AS(AssertCheck, dwClassId == GetContextID(), "dwClassId == GetContextID()")) return;
  m_ullSignInTeacherUin = teacher;
  if (teacher != Zuz::Core::GetSelfTinyID()) Zuz::UIUtil::ShowToast(QString("老师 %1 发起了签到").arg(teacher), 0);
  // The counterpart of the check in OnStartSignInRsp: when the own reply came first, the push for
  // that round stops here.
  if (m_dwLastSignInSeq >= seq) {
    ZUZ_TRACE(ZUZ_LOG_INFO, "收到开始签到push, 但是已经处理过了 seq:{}, lasttime:{}, endseq:{}, m_dwLastSignInSeq:{}",
              m_dwSignInSeq, m_dwSignInLastSeconds, m_dwSignInEndSeq, m_dwLastSignInSeq);
    return;
  }
  // The push can overtake the reply to the own start request, so the page disabled by the click is
  // enabled here as well.
  if (m_frmStartSignIn) m_frmStartSignIn->setEnabled(true);
  m_dwSignInSeq = seq;
  m_dwSignInLastSeconds = lastseconds;
  m_dwSignInEndSeq = seq + lastseconds;
  // Counts start afresh for each round. The old signed number would otherwise make OnGetSignInfo
  // reject the first, lower counts of the new one.
  m_intNumberTotalToSignIn = total_num;
  m_intNumberSigned = 0;
  FixStudentTotalNumber();
  UpdateSignInNumberText();
  OnStartSignIn(true);
}

void CUIAttendSignInWndForFerlinController::OnStartSignIn(bool fromPush) {
  // Marks the round as handled before anything else, so that the other of reply and push is
  // recognised as a repeat.
  m_dwLastSignInSeq = m_dwSignInSeq;
  const int64_t left = static_cast<int64_t>(m_dwSignInEndSeq) - Now();
  // The lower bound keeps the value above zero, so the round counts as running even when the
  // notice came late. With 5 seconds left it starts at 30, and the first tick replaces that with
  // the real remainder.
  m_dwSignInCountdown = static_cast<uint32_t>(std::clamp<int64_t>(left, kShortestCountdown, kLongestCountdown));
  ZUZ_TRACE(ZUZ_LOG_INFO, "老师签到倒计时开始: countdown={} fromPush={}", m_dwSignInCountdown, fromPush);
  StartTimeCountForSignIn();
  if (m_dwSignInCountdown != 0) GetSignInInfo(false, false);
  // Longer rounds are polled less often: 30 seconds gives 3, raised to 5, while 120 gives 12 and
  // 300 gives 30.
  const uint32_t collectSeconds = std::max(m_dwSignInLastSeconds / 10, kShortestCollectSeconds);
  BaseLib::Base::SetTimer(this, m_pCollectResultTimer, static_cast<int>(collectSeconds * 1000),
                          [this] { OnCollectResultTimer(); });
  ResetResultFrame();
  SwitchFrame(true);
  if (m_btnEndSignInAndShowCountDownNum) m_btnEndSignInAndShowCountDownNum->show();
  if (m_btnRestartSignIn) m_btnRestartSignIn->hide();
  UpdateToolBarSignInBtnState(true);
}

void CUIAttendSignInWndForFerlinController::StartTimeCountForSignIn() {
  ZUZ_TRACE(ZUZ_LOG_INFO, "[Signin签到] StartTimeCountForSignIn, m_dwSignInCountdown:{}", m_dwSignInCountdown);
  UpdateCountingDownTextOfEndBtn();
  if (m_dwSignInCountdown != 0) {
    // Ticking twice a second keeps the displayed whole second close to the server's clock, where a
    // one second tick could skip a number.
    BaseLib::Base::SetTimer(this, m_pCountDownTimer, kCountDownTickMs, [this] { OnCountDownTimer(); });
  } else {
    BaseLib::Base::PostDelayInMainThread(QPointer(this), kLateCountDownMs, [this] { OnCountDownTimer(); });
  }
}

void CUIAttendSignInWndForFerlinController::ResetResultFrame() {
  if (m_staNumsLimitHint) m_staNumsLimitHint->hide();
  if (m_pResultListScrollView) m_pResultListScrollView->show();
  if (m_btnEndSignInAndShowCountDownNum) {
    // During a round this button only displays the countdown and takes no clicks. An early end
    // comes from the class-end and take-down handlers, which call OnBtnEndSignInClick directly.
    m_btnEndSignInAndShowCountDownNum->setEnabled(false);
    m_btnEndSignInAndShowCountDownNum->show();
  }
  if (m_btnRestartSignIn) m_btnRestartSignIn->hide();
  if (m_pNotSignTextContainer) m_pNotSignTextContainer->clear();
  if (m_pSignedTextContainer) m_pSignedTextContainer->clear();
  if (m_staSignCollectCount) m_staSignCollectCount->setText(Tr("0 / 0"));
  if (m_staNotSignNumCount) m_staNotSignNumCount->setText("(0)");
  if (m_staSignedNumCount) m_staSignedNumCount->setText("(0)");
}

// Recomputed from the server's clock on every tick, so that a slow main thread does not stretch the sign-in.
void CUIAttendSignInWndForFerlinController::OnCountDownTimer() {
  const int64_t left = static_cast<int64_t>(m_dwSignInEndSeq) - Now();
  m_dwSignInCountdown = left > 0 ? static_cast<uint32_t>(left) : 0;
  UpdateCountingDownTextOfEndBtn();
  ZUZ_LOG("Signin", "OnCountDownTimer signin countdown left:{}", m_dwSignInCountdown);
  if (m_dwSignInCountdown != 0) return;
  // Asks for the final state of the round. Its reply may come after the page has switched to
  // finished and still fills the lists, since OnGetSignInfo checks the sequence and not the
  // countdown.
  GetSignInInfo(true, false);
  UpdateUIOnSignInFinish();
}

void CUIAttendSignInWndForFerlinController::OnCollectResultTimer() {
  ZUZ_LOG("Signin", "OnCollectResultTimer collect signin result, cur m_dwSignInCountdown:{}", m_dwSignInCountdown);
  // The timer removes itself if it fires after the round is over.
  if (m_dwSignInCountdown == 0) return BaseLib::Base::EraseTimer(m_pCollectResultTimer);
  // Posted with no delay, so the request is sent from the event loop and not from inside the timer
  // callback.
  BaseLib::Base::PostDelayInMainThread(QPointer(this), 0, [this] { GetSignInInfo(false, false); });
}

void CUIAttendSignInWndForFerlinController::UpdateCountingDownTextOfEndBtn() {
  if (!m_btnEndSignInAndShowCountDownNum) return;
  QString text = Tr("签到中");
  // With 25 seconds left the label ends in " (25s)". At zero the bare text remains.
  if (m_dwSignInCountdown != 0) text += QString(" (%1s)").arg(m_dwSignInCountdown);
  m_btnEndSignInAndShowCountDownNum->setText(text);
}

void CUIAttendSignInWndForFerlinController::GetSignInInfo(bool isEnd, bool isEndEarilerByTea) {
  if (!ZUZ_CHECK_AS(AssertCheck, !IsForD12Class(), "!IsForD12Class()")) return;
  ZUZ_LOG("Signin", "GetSignInfo: 获取签到信息 courseId({}), isEndEarilerByTea:{} isend:{} ", GetContextID(),
          isEndEarilerByTea, isEnd);
  ZuzProto::AttendSignInProto::GetSignInInfoForFerlin(
      this, isEnd && IsSelfSigninTeacher(),
      [self = QPointer(this), isEnd, isEndEarilerByTea](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnGetSignInInfoRsp(isEnd, isEndEarilerByTea, code, cmd, body);
      });
}

void CUIAttendSignInWndForFerlinController::OnGetSignInInfoRsp(bool isEnd, bool isEndEarilerByTea, int code,
                                                               const std::string& cmd, const std::string& body) {
  sign::RspBody reply;
  const Zuz::Debug::ReplyCheck check =
      Zuz::Debug::CheckReply(isEndEarilerByTea ? "结束签到" : "获取签到信息", reply, code, cmd, body, kSignSubCommand);
  // A failed fetch keeps the figures already shown, and the next poll tries again. After a failed
  // early end the round goes on, because only a good reply leads to UpdateUIOnSignInFinish.
  if (!check) return Zuz::UIUtil::ShowToast(check.text, 0);
  const auto& subRsp = reply.msg_subcmd0x2_rsp_sign();
  if (!ZUZ_CHECK_AS(AssertCheck, subRsp.uint32_sub_cmd() == kGetSignInfo,
                    "subRsp.uint32_sub_cmd() == kSubCmd0x3RspGetSignInfo"))
    return;
  const auto& info = subRsp.msg_subcmd0x3_rsp_getsigninfo();
  OnGetSignInfo(isEnd, isEndEarilerByTea, info.uint32_msg_too_long() == 1, info.uint32_seq(), info.uint32_lastseconds(),
                info.uint32_total_num(), info.uint32_signed_num(), info.uint64_teacher_uin(), info.sign_stu_list(),
                info.unsign_stu_list());
}

void CUIAttendSignInWndForFerlinController::OnGetSignInfo(bool isEnd, bool isEndEarilerByTea, bool isTotalNumsLimit,
                                                          uint32_t seq, uint32_t lastseconds, uint32_t total_num,
                                                          uint32_t signed_num, uint64_t teacher,
                                                          const StudentList& signedList,
                                                          const StudentList& notSignedList) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pResultListScrollView, "m_pResultListScrollView")) return;
  // Drops a reply that belongs to an earlier round, whose numbers would otherwise mix with the
  // current ones.
  if (!ZUZ_CHECK_AS(AssertCheck, seq == m_dwSignInSeq, "dwSignInSeq == m_dwSignInSeq")) return;
  // Within a round the signed count only grows, so a lower one means that replies arrived out of
  // order.
  if (signed_num < m_intNumberSigned) {
    ZUZ_TRACE(ZUZ_LOG_INFO,
              "[Signin签到]收到当前签到信息的回包,但是签到人数(新已签到人数:{},原已签到人数:{})变少了? 丢弃这个回包",
              signed_num, m_intNumberSigned);
    return;
  }
  const int64_t now = Now();
  const auto signedSize = static_cast<uint32_t>(signedList.size());
  const auto notSignedSize = static_cast<uint32_t>(notSignedList.size());
  ZUZ_LOG("Signin",
          "OnGetSignInfoRsp: total={}, signed={}, signlist_size:{}, notSignlist_size:{} lastSec={}, teacher={}, "
          "seq={}, isEnd={}, curTime:{}, isTotalNumsLimit:{}",
          total_num, signed_num, signedSize, notSignedSize, lastseconds, teacher, seq, isEnd, now, isTotalNumsLimit);
  m_intNumberTotalToSignIn = total_num;
  m_intNumberSigned = std::max(signed_num, signedSize);
  if (!isTotalNumsLimit) {
    ZUZ_CHECK_AS(AssertCheck, signedSize == signed_num, "SignlistSize == dwSigned");
    ZUZ_CHECK_AS(AssertCheck, signedSize + notSignedSize == total_num, "SignlistSize + NotSignlistSize == dwTotal");
    // The lists are trusted over a total that is too small. With a total of 10, 4 signed and 7 not
    // signed, the total becomes 11.
    if (m_intNumberTotalToSignIn < notSignedSize + m_intNumberSigned) {
      m_intNumberTotalToSignIn = signedSize + notSignedSize;
      ZUZ_LOG("Signin", "先尝试用名单的数据fix一下,fix后 m_intNumberTotalToSignIn={}", m_intNumberTotalToSignIn);
    }
  }
  FixStudentTotalNumber();
  const int64_t end = static_cast<int64_t>(seq) + lastseconds;
  UpdateToolBarSignInBtnState(now < end && !isEnd);
  // Covers a poll answered late. For sequence 1000 and 60 seconds, a reply handled at 1060 or
  // later finishes the round here, and its names are not drawn.
  if (!isEnd && now >= end) {
    ZUZ_TRACE(ZUZ_LOG_WARNING, "不是老师结束时候拉的签到信息, 但是签到已经结束 Seq:{}, lastSecond:{}, curTime:{}", seq,
              lastseconds, now);
    return UpdateUIOnSignInFinish();
  }
  UpdateSignInNumberText();
  // With too many students the name lists give way to a hint, while the counts and the progress
  // bar are still updated.
  if (isTotalNumsLimit) {
    if (m_staNumsLimitHint) m_staNumsLimitHint->show();
    m_pResultListScrollView->hide();
    ZUZ_LOG("Signin", "[签到]总人数超过限制,显示提示语,隐藏名单列表frm");
  } else {
    UpdateNameList(signedList, m_pSignedTextContainer);
    UpdateNameList(notSignedList, m_pNotSignTextContainer);
  }
  // Only an early end is finished here. When the time runs out, OnCountDownTimer has already done
  // it.
  if (isEnd && isEndEarilerByTea) UpdateUIOnSignInFinish();
}

uint32_t CUIAttendSignInWndForFerlinController::FixStudentTotalNumber() {
  // Keeps the total from falling below the signed count. The member list is consulted only when it
  // does: with total 8, 10 signed, 25 members and 3 of them managers or teachers, the total
  // becomes 22.
  if (m_intNumberTotalToSignIn >= m_intNumberSigned) return m_intNumberTotalToSignIn;
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  if (ZUZ_CHECK_AS(AssertCheck, members, "IMemberListAndRoleRightCoreController")) {
    const int students = members->GetTotalMemberCount() - members->GetManagerOrTeacherCount();
    m_intNumberTotalToSignIn = static_cast<uint32_t>(std::max(students, 0));
    ZUZ_LOG("Signin", "FixStudentTotalNumber: 成员列表fix结果:{}", m_intNumberTotalToSignIn);
  }
  // The last resort if the member list is not available or still gives too few: with 9 students
  // and 10 signed, the total is raised to 10.
  if (!ZUZ_CHECK_AS(AssertCheck, m_intNumberTotalToSignIn >= m_intNumberSigned, "total >= signed"))
    m_intNumberTotalToSignIn = m_intNumberSigned;
  return m_intNumberTotalToSignIn;
}

void CUIAttendSignInWndForFerlinController::UpdateSignInNumberText() {
  const uint32_t total = m_intNumberTotalToSignIn;
  const uint32_t signedCount = m_intNumberSigned;
  if (m_staSignCollectCount) {
    m_staSignCollectCount->setText(total < signedCount ? QString::number(signedCount)
                                                       : QString("%1 / %2").arg(signedCount).arg(total));
  }
  if (m_staSignedNumCount) m_staSignedNumCount->setText(QString("(%1)").arg(signedCount));
  // An unsigned subtraction, which needs a total no smaller than the signed count. Callers
  // therefore run FixStudentTotalNumber first.
  if (m_staNotSignNumCount) m_staNotSignNumCount->setText(QString("(%1)").arg(total - signedCount));
  UpdateSignInProgess(signedCount, total);
}

void CUIAttendSignInWndForFerlinController::UpdateSignInProgess(uint32_t signedCount, uint32_t total) {
  if (!m_progSignCollect) return;
  m_progSignCollect->setRange(0, 100);
  // Whole percent, rounded down, so 7 of 9 gives 77 and the bar fills only when everyone has
  // signed. An empty class gives 0 and avoids dividing by zero.
  m_progSignCollect->setValue(total == 0 ? 0 : static_cast<int>(signedCount * 100u / total));
}

void CUIAttendSignInWndForFerlinController::UpdateNameList(const StudentList& list, const QPointer<QLabel>& label) {
  if (!ZUZ_CHECK_AS(AssertCheck, label, "pContainer")) return;
  QStringList names;
  for (const auto& student : list) {
    if (!student.name().empty()) {
      names << QString::fromStdString(student.name());
      continue;
    }
    ZUZ_LOG("Signin", "签到姓名为空，使用uin代替：{}", student.uin());
    names << QString::number(student.uin());
  }
  // The whole text is replaced on each poll, so students do not pile up twice and those who signed
  // since then move to the other label.
  label->setText(names.join("、"));
}

// Can run more than once for a round, from the countdown, a late poll or an early end. Each step
// only sets a final state, so repeating it changes nothing.
void CUIAttendSignInWndForFerlinController::UpdateUIOnSignInFinish() {
  if (m_btnEndSignInAndShowCountDownNum) {
    m_btnEndSignInAndShowCountDownNum->setText(Tr("签到中"));
    m_btnEndSignInAndShowCountDownNum->hide();
  }
  if (m_btnRestartSignIn) m_btnRestartSignIn->show();
  m_dwSignInCountdown = 0;
  BaseLib::Base::EraseTimer(m_pCountDownTimer);
  BaseLib::Base::EraseTimer(m_pCollectResultTimer);
  UpdateToolBarSignInBtnState(false);
}

void CUIAttendSignInWndForFerlinController::OnBtnEndSignInClick() {
  ZUZ_TRACE(ZUZ_LOG_INFO, "老师点击结束签到: countdown={}", m_dwSignInCountdown);
  // A length of zero means that no round was ever started here, so there is nothing to end.
  if (!ZUZ_CHECK_AS(AssertCheck, m_dwSignInLastSeconds != 0, "m_dwSignInLastSeconds")) return;
  // Only sends the request. The countdown and timers keep going until the reply arrives.
  GetSignInInfo(true, true);
}

// Goes back to the choice of duration. A new round needs another click on the start button.
void CUIAttendSignInWndForFerlinController::OnBtnRestartSignInClick() { SwitchFrame(false); }

void CUIAttendSignInWndForFerlinController::UpdateToolBarSignInBtnState(bool active) {
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  if (!ZUZ_CHECK_AS(AssertCheck, toolbar, "pToolBar")) return;
  toolbar->SetButtonActiveStateByName("signIn", active);
}

// The question runs a nested event loop in which the sign-in may end, so its state is read again after the answer.
void CUIAttendSignInWndForFerlinController::OnPreClassEnd(IUIClassEndControllerForTeacher::Evt_PreClassEnd& event) {
  if (m_dwSignInCountdown == 0) {
    if (m_wndSignIn) m_wndSignIn->hide();
    return;
  }
  // The controller may be destroyed while the question is open, and this pointer shows it
  // afterwards.
  const QPointer self(this);
  const auto answer =
      Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(m_wndClassroom, "【全员签到】活动进行中，是否直接结束上课？", "提示",
                                            CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 0, kBoxCountDownMs);
  // Any answer but yes keeps the class going. This branch touches only the event and no member, so
  // it may come before the test of self.
  if (answer != CZuzMsgBoxWidget::ZuzMsgBox_IDYES) {
    event.bCancel = true;
    return;
  }
  if (!self) return;
  if (m_dwSignInCountdown != 0) {
    OnBtnEndSignInClick();
  } else {
    ZUZ_LOG("Signin", "老师点击了直接结束签到并下课，但此时已经结束签到了，直接下课");
  }
  // The window is hidden at once, without waiting for the reply to the end request.
  if (m_wndSignIn) m_wndSignIn->hide();
}

void CUIAttendSignInWndForFerlinController::OnBeforeWindowClose(bool* cancel) {
  // With no round running the close goes ahead. Otherwise it is refused, because closing would
  // destroy the window that shows the countdown and results. The message does not block, so the
  // signal handler returns at once.
  if (m_dwSignInCountdown == 0 || !cancel) return;
  Zuz::UIUtil::ShowMsgBoxAsync(m_wndClassroom, "【全员签到】活动进行中，请先等签到结束后关闭窗口。", "提示",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kBoxCountDownMs);
  *cancel = true;
}
