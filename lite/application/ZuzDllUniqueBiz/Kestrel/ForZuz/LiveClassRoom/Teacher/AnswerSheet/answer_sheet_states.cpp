/*
 * Runs an answer sheet from set-up through countdown to results, driven by server replies, pushes
 * and timers. On opening, on start and on polling, GetState asks the server, and its reply joins a
 * running sheet, starts a new one, ends a stale one or fetches the set-up options. DoStartAnswer
 * and DoEndAnswer are the two transitions; replies, pushes and timers may reach them for the same
 * sheet, so both cope with a second call. The current id and times are zeroed when a sheet ends,
 * while m_dwShownId is kept so that late results still find their place.
 */
#include <QCoreApplication>
#include <QTimer>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/protowraper/teaching/answer_sheet.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/AnswerSheet/answer_sheet_wnd_controller.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace cs = quillon::im::cs::cmd0x3e0;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;

constexpr unsigned kAnswerSheetSubCommand = 1;
constexpr unsigned kDefaultAnswerOptionsCount = 4;
constexpr unsigned kMaxOptionsNum = 6;
constexpr int kStatePollMs = 10000;
constexpr int kFirstResultMs = 1000;
constexpr int kCountDownMs = 500;
// A floor for the interval between result polls, in seconds: a server value below 3 is raised to
// 3, a larger one is used as it is.
constexpr int kSlowestPollSeconds = 3;
constexpr int kMultipleChoice = 2;
constexpr int kSingleChoice = 1;
constexpr int kTooManyMembers = 17;
constexpr QSize kSettingUpSize{450, 400};
enum PushKind : unsigned { kAnswerSheetPush = 1 };
enum SheetPush : unsigned { kStarted = 1, kEnded = 2 };

QString Tr(const char* text) { return QCoreApplication::translate("CUIAnswerSheetWndController", text); }

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIAnswerSheetWndController, IUIAnswerSheetWndController);

CUIAnswerSheetWndController::~CUIAnswerSheetWndController() {
  BaseLib::Base::EraseTimer(m_pTimerGetResult);
  BaseLib::Base::EraseTimer(m_pTimerCountDown);
}

bool CUIAnswerSheetWndController::IsOwnAnswer() const {
  // Zero stands for no sheet, so it must not match even when the own id is zero as well.
  return m_ullAnswerTeacherUin != 0 && m_ullAnswerTeacherUin == Zuz::Core::GetSelfTinyID();
}

void CUIAnswerSheetWndController::OpenOrHideAnswerSheet() {
  if (!ZUZ_CHECK_POINTER(m_wndAnswerSheet)) return;
  // A hidden sheet is about to appear, so a minimized classroom window is restored first; hiding
  // the sheet leaves the classroom alone.
  if (m_bFirstOpen || m_wndAnswerSheet->isHidden()) {
    if (auto* classroom = TryFindController<IUIClassRoomWindowController>(); classroom && classroom->GetWindow()) {
      QWidget* window = classroom->GetWindow();
      if (window->isMinimized()) window->showNormal();
    }
  }
  if (m_bFirstOpen) {
    m_bFirstOpen = false;
    // Placed while hidden, so the window does not appear in one spot and jump to another.
    m_wndAnswerSheet->hide();
    UpdateAnswerSheetLocation();
    m_wndAnswerSheet->show();
    Zuz::UIUtil::SetNativeWindowTopMost(m_wndAnswerSheet, true);
    GetState(true, false);
    return;
  }
  m_wndAnswerSheet->setVisible(m_wndAnswerSheet->isHidden());
  UpdateAnswerSheetLocation();
}

void CUIAnswerSheetWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  InitUIObjects();
  if (m_frmAnswerSheet && m_frmQuestion) m_frmAnswerSheet->setCurrentWidget(m_frmQuestion);
  if (m_frmResultContentStackWidget && m_frmResultStatistics)
    m_frmResultContentStackWidget->setCurrentWidget(m_frmResultStatistics);
  // Pushes come with a store sequence number, by which OnPush drops those that arrive out of
  // order.
  Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0x84",
                                      [this](const std::string& body, quint64 storeSeq) { OnPush(body, storeSeq); });
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { OnClassBegin(); });
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { OnClassEnd(); });
  Listen<IVideoRoomCoreController::Evt_ExitRoom>([this] { OnExitRoom(); });
}

void CUIAnswerSheetWndController::OnHostFrameDestory() { OnExitRoom(); }

// The flags tell OnGetStateRsp what to do when no sheet is running: true, false loads the options
// on the first opening; false, true starts a sheet after a click on the start button; false, false
// is the periodic poll, which at most ends a sheet that is over.
void CUIAnswerSheetWndController::GetState(bool bFirstOpenWnd, bool bTryStart) {
  ZUZ_INFO("【答题卡】拉取房间答题卡状态, bFirstOpenWnd:{}, bTryStart:{}", bFirstOpenWnd, bTryStart);
  const QPointer self(this);
  ZuzProto::AnswerSheetProto::GetCurrentAnswerSheet(
      this, [self, bFirstOpenWnd, bTryStart](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnGetStateRsp(bFirstOpenWnd, bTryStart, code, cmd, body);
      });
}

// A failed fetch leaves the window usable: the start button comes back, and the next opening fetches again.
void CUIAnswerSheetWndController::OnCheckFailed(const QString& text) {
  ZUZ_ERROR("【答题卡】OnRsp {} 关闭界面", text);
  Zuz::UIUtil::ShowToast(text, 0);
  if (m_btnStart) m_btnStart->setEnabled(true);
  if (m_dwMaxOption == 0) m_bFirstOpen = true;
  if (m_wndAnswerSheet) m_wndAnswerSheet->close();
}

void CUIAnswerSheetWndController::OnGetStateRsp(bool bFirstOpenWnd, bool bTryStart, int code, const std::string& cmd,
                                                const std::string& body) {
  cs::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("获取当前答题卡信息"), reply, code, cmd, body, kAnswerSheetSubCommand);
  if (!check) return OnCheckFailed(check.text);
  const auto& current = reply.msg_subcmd0x1_rsp_answersheet().msg_subcmd0x6_rsp_getcurrentanswersheet();
  const unsigned start = current.uint32_start_time();
  const unsigned seconds = current.uint32_answer_time();
  const unsigned now = Zuz::Core::GetServerTimeInSecondAsDword();
  // Example: a start of 1000 and 60 seconds end at 1060, so at time 1030 the sheet is running with
  // 30 seconds left. This test comes before bTryStart, so a start click joins a sheet that is
  // already running and does not start a second one.
  if (start != 0 && start + seconds > now) {
    ZUZ_INFO("【答题卡】OnRsp 答题正在进行 id:{}, 出题老师:{} 答题时长:{}(s) 剩余时长:{}(s)", current.uint32_seq(),
             current.uint64_uin(), seconds, start + seconds - now);
    return DoStartAnswer(false, current.uint32_seq(), current.uint32_options_count(), seconds, start,
                         current.uint64_uin());
  }
  if (bTryStart) {
    ZUZ_INFO("【答题卡】OnRsp 当前房间无答题, 发起开始答题请求");
    // The server time in seconds serves as both the sheet's id and its start time.
    const unsigned seq = now;
    const unsigned time = m_mapTimeBtnIndexToSeconds[m_dwSelectedTimeBtnIndex];
    const QPointer self(this);
    ZuzProto::AnswerSheetProto::StartAnswer(
        this, seq, time, seq, IsMultiChoice() ? kMultipleChoice : kSingleChoice, m_dwOptionsCount,
        [self, seq, time](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnStartRsp(seq, time, seq, code, cmd, body);
        });
    return;
  }
  if (!bFirstOpenWnd) {
    // The poll found nothing running while a sheet is still current here, as happens when its end
    // push was missed.
    if (m_dwCurId != 0) {
      ZUZ_INFO("【答题卡】OnRsp 当前房间无答题, 显示答题结束的界面");
      DoEndAnswer();
    }
    return;
  }
  ZUZ_INFO("【答题卡】OnRsp 当前房间无答题，即将拉取出题配置");
  GetConfig();
}

void CUIAnswerSheetWndController::GetConfig() {
  ZUZ_INFO("【答题卡】拉取答题卡配置信息");
  const QPointer self(this);
  ZuzProto::AnswerSheetProto::GetConfig(this, [self](int code, const std::string& cmd, const std::string& body) {
    if (self) self->OnGetConfigRsp(code, cmd, body);
  });
}

void CUIAnswerSheetWndController::OnGetConfigRsp(int code, const std::string& cmd, const std::string& body) {
  cs::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("获取答题卡配置"), reply, code, cmd, body, kAnswerSheetSubCommand);
  if (!check) return OnCheckFailed(check.text);
  ZUZ_INFO("【答题卡】OnRsp 收到配置数据，即将展示出题界面");
  const auto& config = reply.msg_subcmd0x1_rsp_answersheet().msg_subcmd0x5_rsp_answersheetconfig();
  // A non-zero value also marks the configuration as loaded; OnCheckFailed and OnBtnRestartClick
  // test for that.
  m_dwMaxOption = config.uint32_options_max_count();
  m_cfgTimeOptions.assign(config.rpt_uint32_answer_time().begin(), config.rpt_uint32_answer_time().end());
  DoSetQuestion();
}

void CUIAnswerSheetWndController::DoSetQuestion() {
  m_mapTimeBtnIndexToSeconds.clear();
  m_dwTimeBtnCount = 0;
  m_dwOptionsCount = kDefaultAnswerOptionsCount;
  m_ullAnswerTeacherUin = 0;
  // With m_dwStartTime at zero, DoStartAnswer accepts the times of the next sheet from a reply as
  // well as from a push.
  m_dwAnswerTime = m_dwStartTime = m_dwEndTime = m_dwCurId = 0;
  InitUIObjects();
  if (m_frmAnswerSheet && m_frmQuestion) m_frmAnswerSheet->setCurrentWidget(m_frmQuestion);
  for (QAbstractButton* button : {m_btnRestart.data(), m_btnFinish.data(), m_btnStart.data()}) {
    if (button) button->setEnabled(true);
  }
  for (int i = 0; i < static_cast<int>(kMaxOptionsNum); ++i) InitAnswerSelectBtn(i);
  ShowMaxOptionAnswerBtn(m_dwMaxOption);
  SetAnswerSelectBtn(m_dwOptionsCount);
  SetAnswerSelectBtnNum(m_dwOptionsCount);
  InitTimeOptionsBtn();
  ChangeTimeBtnState(m_dwSelectedTimeBtnIndex);
  // While the set-up page is shown, this poll notices a sheet that another teacher started even if
  // the push was lost.
  BaseLib::Base::SetTimer(this, m_pTimerGetState, kStatePollMs, [this] { GetState(false, false); });
}

void CUIAnswerSheetWndController::OnBtnStartClick() {
  if (m_btnStart) m_btnStart->setEnabled(false);
  GetState(false, true);
}

void CUIAnswerSheetWndController::OnStartRsp(unsigned seq, unsigned answerTime, unsigned startTime, int code,
                                             const std::string& cmd, const std::string& body) {
  ZUZ_CHECK_AS(AssertCheck, !IsForD12Class(), "!IsForD12Class()");
  cs::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("开始答题"), reply, code, cmd, body, kAnswerSheetSubCommand);
  if (check) {
    ZUZ_INFO("【答题卡】OnRsp 开始答题");
    return DoStartAnswer(false, seq, m_dwOptionsCount, answerTime, startTime, Zuz::Core::GetSelfTinyID());
  }
  if (m_btnStart) m_btnStart->setEnabled(true);
  if (reply.int32_result() == kTooManyMembers) {
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, Tr("温馨提示：由于您直播间里当前人数较多，答题卡功能暂停使用。"), Tr("提示"),
                                 CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
    return;
  }
  Zuz::UIUtil::ShowToast(check.text, 0);
}

void CUIAnswerSheetWndController::DoStartAnswer(bool bFromPush, unsigned id, unsigned optionsCount, unsigned answerTime,
                                                unsigned startTime, quint64 teacherUin) {
  // A push overrides the stored values, while a reply fills them just when no sheet is stored. The
  // reply to an own start and the push about the same sheet can come in either order.
  if (bFromPush || m_dwStartTime == 0) {
    m_dwStartTime = startTime;
    m_dwAnswerTime = answerTime;
    m_dwEndTime = startTime + answerTime;
    m_dwCurId = id;
    m_ullAnswerTeacherUin = teacherUin;
  }
  // The countdown timer doubles as the sign that the sheet page is already up. A second call for
  // the same sheet stops here, and CountDown picks up a changed m_dwEndTime at its next tick.
  if (m_pTimerCountDown) return;
  const unsigned now = Zuz::Core::GetServerTimeInSecondAsDword();
  // Unsigned subtraction would wrap: an end of 1060 at time 1065 must give 0 and not 4294967291.
  const unsigned left = m_dwEndTime > now ? m_dwEndTime - now : 0;
  ZUZ_INFO("【答题卡】进入答题过程 id:{} 出题老师:{} 答题时长:{}(s), 剩余时长:{}(s)", id, teacherUin, answerTime, left);
  // Results are requested and matched by this id, because DoEndAnswer zeroes m_dwCurId while the
  // last result may still be on its way.
  m_dwShownId = m_dwCurId;
  ResetResultOptions(std::min(optionsCount, kMaxOptionsNum));
  UpdateCountDownText(left);
  SwitchFrameAndUpdateAnswerSheetWndSize(false);
  if (m_btnRestart) m_btnRestart->hide();
  if (m_btnFinish) {
    m_btnFinish->show();
    m_btnFinish->setEnabled(IsOwnAnswer());
  }
  BaseLib::Base::SetTimer(this, m_pTimerCountDown, kCountDownMs, [this] { CountDown(); });
  BaseLib::Base::SetTimer(this, m_pTimerGetResult, kFirstResultMs, [this] { GetResult(true); });
  // An own sheet is ended from here, so the state poll rests until DoEndAnswer starts it again.
  // For another teacher's sheet, a poll already running is kept and can report the end.
  if (IsOwnAnswer()) {
    BaseLib::Base::EraseTimer(m_pTimerGetState);
  } else {
    Zuz::UIUtil::ShowToast(Tr("老师 %1 发起了答题").arg(m_ullAnswerTeacherUin), 0);
    if (m_btnFinish) m_btnFinish->setEnabled(false);
  }
}

void CUIAnswerSheetWndController::CountDown() {
  const unsigned now = Zuz::Core::GetServerTimeInSecondAsDword();
  if (m_dwEndTime > now) return UpdateCountDownText(m_dwEndTime - now);
  BaseLib::Base::EraseTimer(m_pTimerCountDown);
  BaseLib::Base::EraseTimer(m_pTimerGetResult);
  // One last fetch without re-arming the timer. An own sheet is then closed on the server, and
  // OnEndRsp calls DoEndAnswer; another teacher's sheet is closed just in this window.
  GetResult(false);
  if (IsOwnAnswer()) return SendEnd();
  DoEndAnswer();
}

void CUIAnswerSheetWndController::GetResult(bool keepPolling) {
  const QPointer self(this);
  const unsigned seq = m_dwShownId;
  ZuzProto::AnswerSheetProto::GetAnswerResult(
      this, seq, [self, seq, keepPolling](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnGetResultRsp(seq, keepPolling, code, cmd, body);
      });
}

void CUIAnswerSheetWndController::OnGetResultRsp(unsigned seq, bool keepPolling, int code, const std::string& cmd,
                                                 const std::string& body) {
  cs::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("获取答题结果"), reply, code, cmd, body, kAnswerSheetSubCommand);
  // A reply for an earlier sheet must not be added to the one on display. On failure the timer is
  // left as it was, so polling goes on at the previous interval.
  if (!check || seq != m_dwShownId) return;
  const Result& result = reply.msg_subcmd0x1_rsp_answersheet().msg_subcmd0x4_rsp_getanswerresult();
  // The views have six rows; a larger count from the server is cut there.
  const unsigned options = std::min(result.uint32_options_count(), kMaxOptionsNum);
  const std::vector<unsigned> counts(result.rpt_uint32_answer_results().begin(),
                                     result.rpt_uint32_answer_results().end());
  const int interval = static_cast<int>(result.uint32_next_req_time());
  ZUZ_CHECK_AS(AssertCheck, interval != 0, "dwReqInterval");
  const int period = interval > kSlowestPollSeconds ? interval : kSlowestPollSeconds;
  // When the check fails, no names are extracted either, so m_setAnsweredUin does not mark
  // students whose names were not shown, and a later reply can still add them.
  if (ZUZ_CHECK_AS(AssertCheck, options >= counts.size(), "dwOptionsCount >= vecAnswerResults.size()")) {
    std::vector<std::vector<QString>> lists(options);
    ExtractNamelistForEachOption(result, options, lists);
    UpdateResultDetails(result.uint32_valid_answer(), counts, lists);
  }
  // A reply that arrives after the sheet has ended must not revive the timer. With a server
  // interval of 1 the next fetch comes after 3000 ms, with 8 after 8000 ms.
  if (keepPolling && seq == m_dwCurId && m_pTimerCountDown)
    BaseLib::Base::SetTimer(this, m_pTimerGetResult, period * 1000, [this] { GetResult(true); });
  if (result.uint32_msg_too_long() == 1 && !m_bMsgTooLongTipShown) {
    Zuz::UIUtil::ShowToast(Tr("课程上课学员较多，限于“答题明细”展示区篇幅，部分答题学生名单未予显示。"), 0);
    m_bMsgTooLongTipShown = true;
  }
}

void CUIAnswerSheetWndController::ExtractNamelistForEachOption(const Result& result, unsigned optionsCount,
                                                               std::vector<std::vector<QString>>& lists) {
  for (const auto& info : result.rpt_stu_answer_info()) {
    // A student already taken from an earlier reply is skipped, so lists holds the newcomers of
    // this reply and not the whole class.
    if (!m_setAnsweredUin.insert(info.uin()).second) continue;
    QString name = QString::fromStdString(info.name());
    if (name.isEmpty()) {
      ZUZ_LOG("AnswerSheet答题卡", "答题列表有姓名为空，使用uin代替：{}", info.uin());
      name = QString::number(info.uin());
    }
    if (info.answer_index().empty()) ZUZ_LOG("AnswerSheet答题卡", "OnGetResultRsp：学生：{}选中的选项数为0！", name);
    for (unsigned option : info.answer_index()) {
      // Options count from 0: with four options, a student who chose 0 and 2 is listed under both,
      // and an index of 4 is logged and left out.
      if (option < optionsCount) {
        lists[option].push_back(name);
      } else {
        ZUZ_LOG("AnswerSheet答题卡", "OnGetResultRsp：学生：{}选中的选项数:{}大于总选项数:{}！", name, option,
                optionsCount);
      }
    }
  }
}

void CUIAnswerSheetWndController::OnBtnFinishClick() {
  if (m_btnFinish) m_btnFinish->setEnabled(false);
  SendEnd();
}

void CUIAnswerSheetWndController::SendEnd() {
  const QPointer self(this);
  const unsigned id = m_dwCurId;
  ZuzProto::AnswerSheetProto::EndAnswer(this, id,
                                        [self, id](int code, const std::string& cmd, const std::string& body) {
                                          if (self) self->OnEndRsp(id, code, cmd, body);
                                        });
}

void CUIAnswerSheetWndController::OnEndRsp(unsigned id, int code, const std::string& cmd, const std::string& body) {
  ZUZ_CHECK_AS(AssertCheck, !IsForD12Class(), "!IsForD12Class()");
  cs::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("结束答题"), reply, code, cmd, body, kAnswerSheetSubCommand);
  // A push may have ended this sheet before the reply came; m_dwCurId is then zero or the id of a
  // newer sheet, which this reply must not end.
  if (id != m_dwCurId) return;
  if (!check) {
    if (m_btnFinish) m_btnFinish->setEnabled(true);
    Zuz::UIUtil::ShowToast(check.text, 0);
    return;
  }
  ZUZ_INFO("【答题卡】OnRsp 结束答题");
  // Answers that came in since the last poll still reach the tally.
  GetResult(false);
  DoEndAnswer();
}

void CUIAnswerSheetWndController::DoEndAnswer() {
  // The end can be reported by push, reply, poll and countdown; after the first, m_dwEndTime is
  // zero and the others do nothing.
  if (m_dwEndTime == 0) return;
  if (m_btnRestart) m_btnRestart->show();
  if (m_btnFinish) m_btnFinish->hide();
  UpdateCountDownText(0);
  BaseLib::Base::EraseTimer(m_pTimerGetResult);
  BaseLib::Base::EraseTimer(m_pTimerCountDown);
  // Ownership must be read before m_ullAnswerTeacherUin is cleared below; after that IsOwnAnswer
  // is false.
  if (IsOwnAnswer()) {
    BaseLib::Base::SetTimer(this, m_pTimerGetState, kStatePollMs, [this] { GetState(false, false); });
  } else {
    Zuz::UIUtil::ShowToast(Tr("老师 %1 结束了答题").arg(m_ullAnswerTeacherUin), 0);
  }
  m_bMsgTooLongTipShown = false;
  m_ullAnswerTeacherUin = 0;
  m_dwAnswerTime = m_dwStartTime = m_dwEndTime = m_dwCurId = 0;
}

void CUIAnswerSheetWndController::OnBtnRestartClick() {
  if (m_wndAnswerSheet) m_wndAnswerSheet->resize(kSettingUpSize);
  if (m_btnRestart) m_btnRestart->setEnabled(false);
  // The configuration is still missing when the window was first opened during a running sheet,
  // because that path skips GetConfig.
  if (m_dwMaxOption != 0) return DoSetQuestion();
  GetConfig();
}

// A push that does not parse is dropped whole.
void CUIAnswerSheetWndController::OnPush(const std::string& body, quint64 storeSeq) {
  push::MsgBody message;
  if (!ZUZ_CHECK_AS(AssertCheck, message.ParseFromString(body), "pushBody.ParseFromString(push)")) return;
  if (message.uint32_sub_cmd() != kAnswerSheetPush) return;
  // A lower number than the last one is out of date; an equal one still passes.
  if (storeSeq < m_ullStoreSeq) {
    ZUZ_WARN("【答题卡】收到过时的push(store seq = {})", storeSeq);
    return;
  }
  m_ullStoreSeq = storeSeq;
  if (!message.has_msg_subcmd0x1_answersheet()) return;
  const push::SubCmd0x1AnswerSheet& sheet = message.msg_subcmd0x1_answersheet();
  if (sheet.uint32_sub_cmd() == kStarted) {
    const auto& start = sheet.msg_subcmd0x1_startanswer();
    ZUZ_INFO("【答题卡】收到开始答题的push，答题id:{}", start.uint32_seq());
    // A start for a different id while a sheet is current is refused; one for the same id goes on
    // to refresh its times.
    if (!ZUZ_CHECK_AS(AssertCheck, m_dwCurId == 0 || start.uint32_seq() == m_dwCurId,
                      "m_dwCurId == 0 || dwSeq == m_dwCurId"))
      return;
    DoStartAnswer(true, start.uint32_seq(), start.uint32_options_count(), start.uint32_answer_time(),
                  start.uint32_start_time(), start.uint64_uin());
  } else if (sheet.uint32_sub_cmd() == kEnded) {
    const unsigned seq = sheet.msg_subcmd0x2_endanswer().uint32_seq();
    ZUZ_INFO("【答题卡】收到答题结束的push，答题id:{}", seq);
    if (seq == m_dwCurId) return DoEndAnswer();
    ZUZ_CHECK_AS(AssertCheck, m_dwCurId == 0, "m_dwCurId == 0");
  }
}

void CUIAnswerSheetWndController::OnClassBegin() {
  if (!m_pTimerCountDown || !m_wndAnswerSheet) return;
  UpdateAnswerSheetLocation();
  m_wndAnswerSheet->show();
}

void CUIAnswerSheetWndController::OnClassEnd() {
  if (m_wndAnswerSheet && !Zuz::UIUtil::IsFrameHidden(m_wndAnswerSheet)) m_wndAnswerSheet->hide();
}

void CUIAnswerSheetWndController::OnExitRoom() {
  // Reached from the room's exit event and from the frame's destruction. The reply may find the
  // controller gone; the QPointer in SendEnd then drops it.
  if (IsOwnAnswer() && m_dwCurId != 0) SendEnd();
}
