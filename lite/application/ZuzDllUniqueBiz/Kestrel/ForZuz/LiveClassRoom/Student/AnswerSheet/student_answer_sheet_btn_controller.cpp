#include <QAbstractButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/protowraper/teaching/answer_sheet.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_answer_sheet.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;
enum PushKind : unsigned { kAnswerSheetPush = 1 };
enum SheetPush : unsigned { kStarted = 1, kEnded = 2 };
constexpr unsigned kAnswerSheetSubCommand = 1;

}  // namespace

// The student's answer-sheet button. It learns of sheets from the push and, on entry, from the running sheet, and
// hands them to the answer window, which it builds on demand.
class CUIStudentAnswerSheetBtnController : public CUIClassControllerBase, public IUIStudentAnswerSheetBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    const QPointer self(this);
    ZuzProto::AnswerSheetProto::GetCurrentAnswerSheet(
        this, [self](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnGetCurrentAnswerSheetRsp(code, cmd, body);
        });
    Zuz::Net::RegeditSCPushWithStoreSeq(
        this, "0x210_0x84", [this](const std::string& body, quint64 storeSeq) { OnSCPush(body, storeSeq); });
    SetBtnHidden(true);
    using Hidden = IUIStudentAnswerSheetWndController::Evt_RequireSetStudentAnswerSheetHidden;
    Listen<Hidden>([this](const Hidden& event) { SetBtnHidden(event.bHidden); });
  }

  void OnHostFrameWillFirstShow() override {
    auto* button = qobject_cast<QAbstractButton*>(GetHostControl());
    if (!ZUZ_CHECK_AS(AssertCheck, button, "host button")) return;
    ZUZ_CHECK(connect(button, &QAbstractButton::clicked, this, [this] { OnAnswerSheetBtnClicked(); }));
  }

  void SetBtnHidden(bool hidden) override {
    if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) host->setHidden(hidden);
  }

 private:
  IUIStudentAnswerSheetWndController* FindOrCreateWindow() {
    if (auto* window = TryFindController<IUIStudentAnswerSheetWndController>()) return window;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIStudentAnswerSheetWndController::xtml, nullptr,
                                       GetZuzRootWindow());
    auto* window = FindController<IUIStudentAnswerSheetWndController>();
    ZUZ_CHECK_AS(AssertCheck, window, "pAnswerWnd");
    return window;
  }

  void OnAnswerSheetBtnClicked() {
    SetBtnHidden(true);
    auto* window = FindController<IUIStudentAnswerSheetWndController>();
    if (ZUZ_CHECK_AS(AssertCheck, window, "pAnswerWnd")) window->RestoreAnswerSheet();
  }

  void OnGetCurrentAnswerSheetRsp(int code, const std::string& cmd, const std::string& body) {
    quillon::im::cs::cmd0x3e0::RspBody reply;
    if (!Zuz::Debug::CheckReply("获取答题卡信息", reply, code, cmd, body, kAnswerSheetSubCommand)) return;
    const auto& sheet = reply.msg_subcmd0x1_rsp_answersheet().msg_subcmd0x6_rsp_getcurrentanswersheet();
    const std::vector<unsigned> answers(sheet.rpt_uint32_answers().begin(), sheet.rpt_uint32_answers().end());
    if (!IsForStudent() || IsForD12Class()) return;
    if (auto* window = FindOrCreateWindow()) {
      window->OpenAnswerSheet(sheet.uint32_option_style(), sheet.uint32_options_count(), sheet.uint32_start_time(),
                              sheet.uint32_answer_time(), sheet.uint32_seq(), answers);
    }
  }

  // A push that does not parse is dropped whole.
  void OnSCPush(const std::string& body, quint64 storeSeq) {
    push::MsgBody message;
    if (!ZUZ_CHECK_AS(AssertCheck, message.ParseFromString(body), "pushBody.ParseFromString(push)")) return;
    if (message.uint32_sub_cmd() != kAnswerSheetPush) return;
    if (m_u64LastPushSeq > storeSeq) {
      ZUZ_TRACE(ZUZ_LOG_WARNING, "【答题卡Push】收到过时的push(seq = {})", storeSeq);
      return;
    }
    m_u64LastPushSeq = storeSeq;
    if (!message.has_msg_subcmd0x1_answersheet()) return;
    const push::SubCmd0x1AnswerSheet& sheet = message.msg_subcmd0x1_answersheet();
    if (sheet.uint32_sub_cmd() == kEnded) {
      const auto& end = sheet.msg_subcmd0x2_endanswer();
      if (!ZUZ_CHECK_AS(AssertCheck, end.uint32_course_id() == GetContextID(),
                        "endAnswer.uint32_course_id() == GetContextID()"))
        return;
      if (auto* window = FindOrCreateWindow()) window->EndAnswer(end.uint32_seq(), end.uint64_uin());
    } else if (sheet.uint32_sub_cmd() == kStarted) {
      const auto& start = sheet.msg_subcmd0x1_startanswer();
      if (!ZUZ_CHECK_AS(AssertCheck, start.uint32_course_id() == GetContextID(),
                        "startAnswer.uint32_course_id() == GetContextID()"))
        return;
      if (auto* window = FindOrCreateWindow()) {
        window->OpenAnswerSheet(start.uint32_option_style(), start.uint32_options_count(), start.uint32_start_time(),
                                start.uint32_answer_time(), start.uint32_seq());
      }
    }
  }

  quint64 m_u64LastPushSeq = 0;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentAnswerSheetBtnController, IUIStudentAnswerSheetBtnController);
