/*
 * Sends changes to a class's discussion rules and actions against single members, and checks the
 * replies that come back. Class-wide rules have two reply families, chosen by IsForD12Class(), and
 * a refused change is shown as a toast. An accepted rule change leaves the held settings as they
 * are; the black list replies do update the held set, and only on success. Handlers that need more
 * than the reply itself are wrapped in lambdas with a QPointer, so a reply that arrives after the
 * controller is gone does nothing.
 */
#include "lite/application/Brisa/protowraper/members/discipline.h"
#include "lite/application/Brisa/protowraper/members/permissions.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PermissionSetting/permission_setting_controller.h"
#include "lite/application/eduproto/proto/Cmd0x3af.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3cd.pb.h"
#include "lite/application/eduproto/proto/Cmd0x411.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace standard = quillon::im::cs::cmd0x3af;
namespace d12 = quillon::im::cs::cmd0x411;
namespace waitTime = quillon::im::cs::cmd0x3cd;
namespace blackList = quillon::im::cs::cmd0x3ba;
namespace classroom = quillon::im::cs::cmd0x6ff::subcmd0x505;
using Zuz::Debug::CheckReply;
using Zuz::Debug::ReplyCheck;

// Numbers 1 to 4 mean the same in both families. 5 does not: it is the wait time for a D12 class
// and the phone rule, kStandardPhoneRule, for a standard one.
enum SetSubCommand : unsigned { kSpeakBan = 1, kCustomPic = 2, kFlower = 3, kFrequency = 4, kD12WaitTime = 5 };
// A standard class sets its wait time through cmd0x3cd, so this 2 does not clash with kCustomPic.
constexpr unsigned kStandardWaitTime = 2;
constexpr unsigned kStandardPhoneRule = 5;
enum BlackListSubCommand : unsigned { kAddToBlackList = 1, kRemoveFromBlackList = 2 };
constexpr unsigned kKick = 5;

// The set replies of both families, each against its own record.
ReplyCheck CheckSetReply(bool isD12, const QString& operation, int code, const std::string& cmd,
                         const std::string& body, unsigned subCmd) {
  // The two replies are separate types, so the family has to be known before parsing. Both end in
  // the same ReplyCheck, which lets the callers ignore the difference.
  if (isD12) {
    d12::RspBody reply;
    return CheckReply(operation, reply, code, cmd, body, subCmd);
  }
  standard::RspBody reply;
  return CheckReply(operation, reply, code, cmd, body, subCmd);
}

void ToastUnlessOk(const ReplyCheck& check) {
  if (!check) Zuz::UIUtil::ShowToast(check.text, 0);
}

}  // namespace

void CPermissionSettingController::SetAllMemberSpeakBan(bool ban) {
  ZuzProto::PermissionSettingProto::ForbidSendMessage(this, ban ? 1 : 0,
                                                      Bound(&CPermissionSettingController::OnSetSpeakBanRsp));
}

// The callback is required and gets true or false once the reply has been checked. It is not
// called if the controller is destroyed before that.
void CPermissionSettingController::SetAllMemberSpeakBan(bool ban, ResultCallback callback) {
  ZUZ_ASSERT(callback);
  ZuzProto::PermissionSettingProto::ForbidSendMessage(
      this, ban ? 1 : 0, [self = QPointer(this), callback](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnSetSpeakBanRspWithCallback(callback, code, cmd, body);
      });
}

// A toggle: a banned member is sent 0, another one 1. No reply handler is attached, so a refusal
// is not reported here, and a second call before IsSpeakBanned changes sends the same value again.
void CPermissionSettingController::ChangeUserBanSpeakStatus(uint64_t uin) {
  const int flag = IsSpeakBanned(uin) ? 0 : 1;
  ZuzProto::PermissionSettingProto::ForbidSendMessage(this, flag, ZuzProto::PermissionSettingProto::kOneMember, uin,
                                                      _ProtCallbackNull_);
}

void CPermissionSettingController::SetAllMemberSendCustomPicBan(bool ban) {
  ZuzProto::PermissionSettingProto::ForbidSendCustomPic(this, ban ? 1 : 0,
                                                        Bound(&CPermissionSettingController::OnSetSendCustomPicBanRsp));
}

void CPermissionSettingController::SetAllMemberSendFlowerBan(bool ban) {
  ZuzProto::PermissionSettingProto::ForbidSendFlower(this, ban ? 1 : 0,
                                                     Bound(&CPermissionSettingController::OnSetSendFlowerBanRsp));
}

void CPermissionSettingController::SetAllMemberSpeakFrequency(bool on, uint32_t seconds) {
  ZuzProto::PermissionSettingProto::SetSpeechFrequency(this, on ? 1 : 0, seconds,
                                                       Bound(&CPermissionSettingController::OnSetSpeakFrequencyRsp));
  // Switching off takes effect here at once, ahead of the reply, while switching on leaves the
  // held flag alone. OnSetSpeakFrequencyRsp fetches the real value if the server refuses.
  if (!on) m_bAllMemberSpeakFrequencyLimited = false;
}

void CPermissionSettingController::SetAllMemberWaitTimeToSpeak(uint32_t seconds) {
  ZuzProto::PermissionSettingProto::SetWaitTimeToSpeak(this, seconds,
                                                       Bound(&CPermissionSettingController::OnSetWaitTimeToSpeakRsp));
}

void CPermissionSettingController::SetOnlyFillInPhoneMemberAllowed(bool allowed) {
  // The flag is raised in fetching only for classes that are not D12, which is why the reply
  // handler knows just the standard record.
  if (!ZUZ_ASSERT(m_bShowOnlyFillInPhoneMember)) return;
  ZuzProto::PermissionSettingProto::SetOnlyFillInPhoneMemberAllowed(
      this, allowed ? 1 : 0, Bound(&CPermissionSettingController::OnSetOnlyFillInPhoneMemberAllowed));
}

void CPermissionSettingController::ChangeUserBlackListStatus(uint64_t uin, ResultCallback callback) {
  ZUZ_ASSERT(callback);
  // Both directions need the same wrapping: the member and the callback travel with the request,
  // and the handler passed in is called only while the controller lives.
  auto bind = [self = QPointer(this), uin, callback](auto handler) {
    return [self, uin, callback, handler](int code, const std::string& cmd, const std::string& body) {
      if (self) (self->*handler)(uin, callback, code, cmd, body);
    };
  };
  // The direction follows from the held list at the moment of the call, so until a reply has
  // changed that list a repeated call asks for the same thing.
  if (IsUserInBlackList(uin)) {
    ZuzProto::DisciplineManagement::RemoveFromBlackList(this, m_nAVRoomID, uin,
                                                        bind(&CPermissionSettingController::OnRemoveFromBlackListRsp));
  } else {
    ZuzProto::DisciplineManagement::AddMemberToBlackList(this, m_nAVRoomID, uin,
                                                         bind(&CPermissionSettingController::OnAddToBlackListRsp));
  }
}

void CPermissionSettingController::KickUser(uint64_t uin) {
  ZuzProto::DisciplineManagement::KickMember(
      this, uin, [self = QPointer(this), uin](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnKickUserRsp(uin, code, cmd, body);
      });
}

// Shared by the plain and the callback variant, so a refusal gives the toast in both, and the
// result is returned for the callback.
bool CPermissionSettingController::CheckSetSpeakBanRsp(int code, const std::string& cmd, const std::string& body) {
  const ReplyCheck check = CheckSetReply(IsForD12Class(), "更改课堂禁言设置", code, cmd, body, kSpeakBan);
  ToastUnlessOk(check);
  return static_cast<bool>(check);
}

void CPermissionSettingController::OnSetSpeakBanRsp(int code, const std::string& cmd, const std::string& body) {
  CheckSetSpeakBanRsp(code, cmd, body);
}

// The held ban changes with the push, not here.
void CPermissionSettingController::OnSetSpeakBanRspWithCallback(const ResultCallback& callback, int code,
                                                                const std::string& cmd, const std::string& body) {
  const bool ok = CheckSetSpeakBanRsp(code, cmd, body);
  if (callback) callback(ok);
}

void CPermissionSettingController::OnSetSpeakFrequencyRsp(int code, const std::string& cmd, const std::string& body) {
  const ReplyCheck check = CheckSetReply(IsForD12Class(), "更改课堂发言频率设置", code, cmd, body, kFrequency);
  // On success the held limit stays untouched. The fetch below follows every refused change,
  // switching on included.
  if (check) return;
  Zuz::UIUtil::ShowToast(check.text, 0);
  // Switching the limit off cleared the held flag already; the server's value repairs it.
  ZuzProto::PermissionSettingProto::FetchSpeechFrequency(
      this, Bound(&CPermissionSettingController::OnFetchSpeakFrequencyRsp));
}

void CPermissionSettingController::OnSetWaitTimeToSpeakRsp(int code, const std::string& cmd, const std::string& body) {
  // The wait time is the one rule whose standard reply lies outside the shared family.
  // CheckSetReply with false would parse it as cmd0x3af, so the standard case is checked
  // separately.
  if (IsForD12Class()) {
    return ToastUnlessOk(CheckSetReply(true, "更改课堂发言等待时间设置", code, cmd, body, kD12WaitTime));
  }
  waitTime::RspBody reply;
  ToastUnlessOk(CheckReply("更改课堂发言等待时间设置", reply, code, cmd, body, kStandardWaitTime));
}

void CPermissionSettingController::OnSetSendFlowerBanRsp(int code, const std::string& cmd, const std::string& body) {
  ToastUnlessOk(CheckSetReply(IsForD12Class(), "更改课堂禁止献花设置", code, cmd, body, kFlower));
}

void CPermissionSettingController::OnSetSendCustomPicBanRsp(int code, const std::string& cmd, const std::string& body) {
  ToastUnlessOk(CheckSetReply(IsForD12Class(), "更改课堂禁止发送自定义图片设置", code, cmd, body, kCustomPic));
}

void CPermissionSettingController::OnSetOnlyFillInPhoneMemberAllowed(int code, const std::string& cmd,
                                                                     const std::string& body) {
  standard::RspBody reply;
  ToastUnlessOk(CheckReply("更改课堂仅允许填写手机号的学员参与讨论设置", reply, code, cmd, body, kStandardPhoneRule));
}

void CPermissionSettingController::OnAddToBlackListRsp(uint64_t uin, const ResultCallback& callback, int code,
                                                       const std::string& cmd, const std::string& body) {
  blackList::RspBody reply;
  const bool ok = static_cast<bool>(
      CheckReply(QString("添加%1到全体课程禁言黑名单").arg(uin), reply, code, cmd, body, kAddToBlackList));
  // The set follows the server's consent and is updated before the callback runs, so a callback
  // that looks the member up sees the new state. Removal below keeps the same order.
  if (ok) {
    ZUZ_TRACE(ZUZ_LOG_INFO, "添加{}到全部课程禁言黑名单成功", uin);
    m_setBlackList.insert(uin);
  }
  if (callback) callback(ok);
}

void CPermissionSettingController::OnRemoveFromBlackListRsp(uint64_t uin, const ResultCallback& callback, int code,
                                                            const std::string& cmd, const std::string& body) {
  blackList::RspBody reply;
  const bool ok = static_cast<bool>(
      CheckReply(QString("从全体课程禁言黑名单中移除%1").arg(uin), reply, code, cmd, body, kRemoveFromBlackList));
  if (ok) {
    ZUZ_TRACE(ZUZ_LOG_INFO, "把{}从全部课程禁言黑名单中移除成功", uin);
    m_setBlackList.erase(uin);
  }
  // Called on failure too, with the member still in the held set.
  if (callback) callback(ok);
}

void CPermissionSettingController::OnKickUserRsp(uint64_t uin, int code, const std::string& cmd,
                                                 const std::string& body) {
  classroom::RspBody reply;
  // Success is only logged; no held state changes here.
  if (CheckReply(QString("踢出%1").arg(uin), reply, code, cmd, body, kKick))
    ZUZ_TRACE(ZUZ_LOG_INFO, "踢人成功 uin={}", uin);
}
