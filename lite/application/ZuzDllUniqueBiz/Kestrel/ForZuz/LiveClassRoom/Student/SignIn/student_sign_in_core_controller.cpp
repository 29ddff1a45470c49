/*
 * Brings up the student's sign-in window from two sources: a fetch of the running sign-in, and a
 * server push announcing a new one. Both paths filter out classes and terms that do not apply,
 * then meet in FindOrCreateWindow. They hand the window different times: the fetch passes the
 * seconds still left, the push a sequence value and the full duration. The stored push sequence is
 * touched only by the push path and keeps older start pushes from restarting the window.
 */
#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/application/Brisa/protowraper/teaching/sign_in.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_sign_in.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduproto/proto/zuz_online_class_im.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;
namespace im = quillon::zuz::online_class::im_logic;

// The outer sub-command of the push body; kStartSign is then compared with the sub-command inside
// its sign sheet.
enum PushKind : unsigned { kSignInPush = 2 };
constexpr unsigned kStartSign = 1;
constexpr unsigned kSignInfo = 1;
// These two results are normal outcomes, logged without an error, and leave the window closed.
constexpr int kNoneRunning = 531601;
constexpr int kAlreadySigned = 531602;

}  // namespace

// A student's classroom learns of a sign-in from its start push, and from a fetch once the class is entered, and
// shows it in the sign-in window, which it builds on demand.
class CStudentSignInCoreController : public CCoreClassControllerBase, public IStudentSignInCoreController {
 public:
  void OnInitController() override {
    // No student test is made here because the reply handler makes it. Both events can lead to a
    // fetch, and a second reply simply sets the same window again.
    Listen<IMemberListAndRoleRightCoreController::Evt_OnSelfRoleFetched>([this] { FetchSignInInfo(); });
    Listen<IUIClassRoomController::Evt_EnterRoomComplete>([this] {
      if (IsForStudent()) FetchSignInInfo();
    });
    Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(
        this, "0x210_0x84",
        [this](const std::string& body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& info) {
          OnSCPush(body, seq, storeSeq, info);
        });
  }

 private:
  void FetchSignInInfo() {
    // The reply may come after this controller has been destroyed; the QPointer is then null and
    // the reply is dropped.
    const QPointer self(this);
    ZuzProto::AttendSignInProto::GetSignInInfoForZuzStu(
        this, [self](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnGetSignInInfoForZuzStuRsp(code, cmd, body);
        });
  }

  void OnGetSignInInfoForZuzStuRsp(int code, const std::string& cmd, const std::string& body) {
    if (!ZUZ_CHECK_AS(AssertCheck, IsForStudent() && !IsForD12Class(), "IsForStudent() && !IsForD12Class()")) return;
    im::OnlineClassImLogicRsp reply;
    if (!Zuz::Debug::CheckReply("获取签到信息", reply, code, cmd, body)) return;
    // The sign-in message is read only if the reply carries exactly one sub-command and it is the
    // expected one.
    if (reply.sub_cmd_size() != 1 || reply.sub_cmd(0) != kSignInfo) return ZUZ_ERROR("失败: 回包子命令不匹配");
    const im::SubCmd0x1RspSignInfo& info = reply.msg_subcmd0x1_rsp_sign_info();
    if (info.result() == kNoneRunning || info.result() == kAlreadySigned) {
      return ZUZ_LOG("signin", "拉取到的签到result为: {}, 当前没有正在发起的签到或当前学员已签到, 不显示签到窗口",
                     info.result());
    }
    if (info.result() != 0) return ZUZ_ERROR("获取签到信息失败: result={}, err_msg:{} ", info.result(), info.err_msg());
    // The classroom may only show a sign-in of its own term, so a reply for another one is
    // dropped.
    if (!ZUZ_CHECK_AS(AssertCheck, info.term_id() == GetTermID(), "term_id == GetTermID()")) return;
    // last_seconds is the time remaining, so the window counts it from now and not from the start
    // of the sign-in.
    if (auto* window = FindOrCreateWindow()) window->SignInByLeftTime(info.seq(), info.last_seconds());
  }

  void OnSCPush(const std::string& body, uint64_t, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& info) {
    if (!ZUZ_CHECK_AS(AssertCheck, !IsForD12Class(), "!IsForD12Class()")) return;
    push::MsgBody message;
    if (!ZUZ_CHECK_AS(AssertCheck, message.ParseFromString(body), "pushBody.ParseFromString(push)")) return;
    // Other messages under the same push id are ignored without a log entry.
    if (message.uint32_sub_cmd() != kSignInPush || !message.has_msg_subcmd0x2_signsheet() ||
        message.msg_subcmd0x2_signsheet().uint32_sub_cmd() != kStartSign)
      return;
    // Only a strictly smaller sequence is stale: after 10, a push with 9 is dropped, while another
    // 10 is handled again.
    if (storeSeq < m_u64LastSignInStoreSeq) return ZUZ_WARN("【签到Push】收到过时的开始签到的push(seq = {})", storeSeq);
    m_u64LastSignInStoreSeq = storeSeq;
    const auto& start = message.msg_subcmd0x2_signsheet().msg_subcmd0x1_startsign();
    // A push for another term is only sampled here, with the own context id as retCode and the
    // pushed term as resultCode. OnSignInStartedPush then drops it by comparing the same ids.
    if (start.uint32_tid() != GetContextID()) {
      namespace Quality = Zuz::Report::Quality;
      Quality::AddNetWorkStatuSampleForClientWeb({.module = Quality::QualityModule::Push,
                                                  .time = Quality::kReportBatched,
                                                  .level = Quality::kLevelFailure,
                                                  .state = Quality::kStateFailure,
                                                  .cmd = "0x84",
                                                  .subCmd = "2",
                                                  .traceId = info.traceId,
                                                  .eventName = "pushWithErrTermid",
                                                  .retCode = static_cast<int>(GetContextID()),
                                                  .resultCode = static_cast<int>(start.uint32_tid()),
                                                  .errMsg = std::to_string(start.uint64_teacher_uin())});
    }
    OnSignInStartedPush(start.uint32_seq(), start.uint32_lastseconds(), start.uint32_tid());
  }

  void OnSignInStartedPush(unsigned seq, unsigned lastSeconds, unsigned termId) {
    ZUZ_INFO("OnSignInStartedPush");
    if (!IsForStudent() || IsForD12Class() || termId != GetContextID()) return;
    if (auto* window = FindOrCreateWindow()) window->SignIn(seq, lastSeconds);
  }

  IUIStudentSignInWndController* FindOrCreateWindow() {
    // An existing window is reused, so repeated pushes and fetches do not stack up windows.
    if (auto* window = TryFindController<IUIStudentSignInWndController>()) return window;
    auto* parent = qobject_cast<QWidget*>(GetContextMainWndObj());
    ZUZ_CHECK_AS(AssertCheck, parent, "GetContextMainWndObj()");
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIStudentSignInWndController::xtml, nullptr, parent);
    // Creating the object from the xtml is expected to make its controller findable, so it is
    // looked up again. The result can still be null, and both callers test for that.
    auto* window = FindController<IUIStudentSignInWndController>();
    ZUZ_CHECK_AS(AssertCheck, window, "pSignInWnd");
    return window;
  }

  // Starts at 0, and since no unsigned sequence is below that, the first start push is accepted.
  quint64 m_u64LastSignInStoreSeq = 0;
};

ZUZ_REGISTER_CORE_CONTROLLER(CStudentSignInCoreController, IStudentSignInCoreController);
