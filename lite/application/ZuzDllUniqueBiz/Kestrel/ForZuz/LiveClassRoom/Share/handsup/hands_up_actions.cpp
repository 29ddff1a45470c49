/*
 * Carries out what is clicked in the hands-up list: bringing a student on stage or off, cancelling
 * a hand, opening a chat or ending all answers. A student action is packed with the state its row
 * should take and the sub-command expected in the reply, then sent through one shared helper. The
 * reply handler either updates the row and the on-stage count or shows why the request failed, and
 * reports a quality sample in both cases. Ending all answers has a reply handler of its own, as it
 * touches the whole list.
 */
#include <QCoreApplication>

#include "lite/application/Brisa/protowraper/teaching/hands_up.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/hands_up_controller.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The teacher's actions on raised hands: each is a hands-up request, and the row follows only the server's acceptance.

namespace {

namespace cmd0x3a0 = quillon::im::cs::cmd0x3a0;
using ZuzHandsListCtrl::Event::ListEvent;

// The D12 command answers every student action with its outer sub-command.
constexpr unsigned kD12ReplySubCmd = 1;
enum ReplySubCmd : unsigned { kAnswered = 3, kFinished = 4, kCancelled = 5, kAllFinished = 8 };

// A free function has no tr() of its own, so the class name is given as the context under which
// the translations are looked up.
QString Tr(const char* text) { return QCoreApplication::translate("CUIHandsUpController", text); }

// The server's refusals that have words of their own.
QString RefusalText(int result) {
  switch (result) {
    case 103:
      return Tr("没有权限");
    case 201:
      return Tr("举手区已满");
    case 202:
      return Tr("学生已经举手");
    case 203:
      return Tr("学生没有被点名");
    case 204:
      return Tr("上台人数已满");
    case 205:
      return Tr("学生版本不支持");
    case 206:
      return Tr("学生已经取消举手");
    default:
      return {};
  }
}

}  // namespace

void CUIHandsUpController::OnHandsListEvent2(ListEvent event, const HandsUpItemData* item) {
  if (!item) {
    ZUZ_ERROR("举手：pHandInfo为空");
    return;
  }
  const bool d12 = IsForD12Class();
  switch (event) {
    case ZuzHandsListCtrl::Event::UpStage:
      static_cast<IUIHandsUpController*>(this)->SetStudentOnOrOff(item->uin, true);
      return;
    case ZuzHandsListCtrl::Event::DownStage:
      static_cast<IUIHandsUpController*>(this)->SetStudentOnOrOff(item->uin, false);
      return;
    case ZuzHandsListCtrl::Event::CancelHandsUp:
      // The braces fill a PendingAction: the user, the hand state to set on success, the
      // sub-command expected in the reply, and the action's name for messages.
      return SendAction(&ZuzProto::HandsUpProto::CancelAnswer,
                        {item->uin, HandsNone, d12 ? kD12ReplySubCmd : kCancelled, Tr("取消学生上台")});
    case ZuzHandsListCtrl::Event::SendMessage:
      // The chat is opened only for a uin of at most 4294967295; a larger one gets the toast
      // instead.
      if (ZUZ_CHECK_AS(AssertCheck, item->uin <= 0xFFFFFFFFull, "uin < 2^32")) {
        Zuz::Misc::StartPCZoqTempChatSessionWithOurSelectZoqWnd(this, item->uin);
      } else {
        Zuz::UIUtil::ShowToast(Tr("该用户不支持PCZoq会话(042-106.2)"), 0);
      }
      return;
    case ZuzHandsListCtrl::Event::EndAllAnswers: {
      // The old request carries a 32-bit sequence; the clicked row's id fills it, as nothing says otherwise.
      const QPointer self(this);
      ZuzProto::HandsUpProto::CancelAllAnswer(this, static_cast<unsigned>(item->uin),
                                              [self](int code, const std::string& cmd, const std::string& body) {
                                                if (self) self->OnClearAllOnStateRsp(code, cmd, body);
                                              });
      return;
    }
  }
}

bool CUIHandsUpController::SetStudentOnOrOff(quint64 uin, bool on) {
  ZUZ_REQUIRE(m_ListLogic, false);
  // A user who is not in the list is turned down before a request is made. A true result from this
  // method means that the request was sent, not that the server agreed.
  if (!m_ListLogic->IsUinInHandsupList(uin, false)) return false;
  const bool d12 = IsForD12Class();
  if (!on) {
    SendAction(&ZuzProto::HandsUpProto::FinishAnswer,
               {uin, HandsNone, d12 ? kD12ReplySubCmd : kFinished, Tr("结束回答")});
    return true;
  }
  // The limit is tested before sending, so a full stage costs no request: with a limit of 6 and 6
  // students on stage, the toast appears and false is returned. Taking a student off stage returns
  // earlier and is not held back by the limit.
  if (m_ListLogic->GetHandsOnCount() >= static_cast<int>(m_nMaxStageCount)) {
    Zuz::UIUtil::ShowToast(Tr("当前上课老师过多，为保证稳定，只支持%1个学生上麦发言").arg(m_nMaxStageCount), 0);
    return false;
  }
  SendAction(&ZuzProto::HandsUpProto::Answer, {uin, HandsOnStage, d12 ? kD12ReplySubCmd : kAnswered, Tr("学生上台")});
  return true;
}

void CUIHandsUpController::SendAction(void (*send)(CCoreClassControllerBase*, uint64_t,
                                                   const Zuz::Net::CSReplyCallBack&),
                                      PendingAction action) {
  // The callback may outlive the controller, so it goes through a QPointer. The action moves into
  // the callback, which keeps the expected state and sub-command until the reply comes.
  const QPointer self(this);
  const quint64 uin = action.uin;
  send(this, uin, [self, action = std::move(action)](int code, const std::string& cmd, const std::string& body) {
    if (self) self->OnUpdateMemberStateRsp(code, cmd, body, action);
  });
}

void CUIHandsUpController::OnUpdateMemberStateRsp(int code, const std::string& cmd, const std::string& body,
                                                  const PendingAction& action) {
  // Both commands answer with the sub-command and the result under these numbers.
  cmd0x3a0::RspBody reply;
  const Zuz::Debug::ReplyCheck check = Zuz::Debug::CheckReply(action.operation, reply, code, cmd, body, action.subCmd);
  if (check) {
    // The row must change before UpdateStateText runs, because that method counts the students on
    // stage from the list.
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic"))
      m_ListLogic->UpdateItemHandState(action.uin, action.stateOnSuccess);
    UpdateStateText();
    return AddQualitySample(true, action.subCmd, 0, 0);
  }
  // A listed result gets its own words: 202 for 学生上台 shows 学生上台失败,学生已经举手 (code:202). With an
  // unlisted result the refusal is empty and the text from CheckReply is shown.
  const int result = reply.int32_result();
  const QString refusal = RefusalText(result);
  Zuz::UIUtil::ShowToast(
      refusal.isEmpty()
          ? check.text
          : QString("%1%2,%3 (code:%4)").arg(action.operation, Tr("失败"), refusal, QString::number(result)),
      0);
  AddQualitySample(false, action.subCmd, code, result);
}

void CUIHandsUpController::OnClearAllOnStateRsp(int code, const std::string& cmd, const std::string& body) {
  cmd0x3a0::RspBody reply;
  // Unlike the single-student actions, this reply is checked against sub-command 8 in D12 classes
  // too.
  const Zuz::Debug::ReplyCheck check = Zuz::Debug::CheckReply(Tr("结束全部回答"), reply, code, cmd, body, kAllFinished);
  if (check) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic")) m_ListLogic->ClearAllOnState();
    UpdateStateText();
    return AddQualitySample(true, kAllFinished, 0, 0);
  }
  Zuz::UIUtil::ShowToast(check.text, 0);
  AddQualitySample(false, kAllFinished, code, 0);
}

void CUIHandsUpController::AddQualitySample(bool accepted, unsigned subCmd, int code, int result) {
  namespace quality = Zuz::Report::Quality;
  quality::AddNetWorkStatuSample({.module = quality::QualityModule::LiveBroadcast,
                                  .time = quality::kReportBatched,
                                  .level = quality::kLevelNormal,
                                  .state = accepted ? quality::kStateSuccess : quality::kStateFailure,
                                  .cmd = "0x3a0",
                                  .subCmd = std::to_string(subCmd),
                                  .retCode = code,
                                  .resultCode = result});
}
