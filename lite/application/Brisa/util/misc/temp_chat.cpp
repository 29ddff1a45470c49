/*
 * Gets a signed chat command from the service and runs it to open a chat in the desktop messenger.
 * A start function checks the id, sends request 0x3a6 and returns at once. The reply later reaches
 * OnFetchTempChatSession, which either shows a toast or passes the signed command to
 * RunQuillonCmd. The start functions' results therefore tell nothing about whether the chat
 * opened.
 */
#include "lite/application/Brisa/util/misc/temp_chat.h"

#include <limits>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/Cmd0x3a6.pb.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/store.h"

namespace Zuz::Misc {
namespace {

namespace cmd0x3a6 = quillon::im::cs::cmd0x3a6;

constexpr unsigned kSignSubCmd = 1;
constexpr quint64 kHighestUin = std::numeric_limits<quint32>::max();

bool IsValidUin(quint64 uin) { return ZUZ_ASSERT(uin != 0 && uin <= kHighestUin); }

bool IsMessengerInstalled() {
  const platform::system::Store handler(R"(HKEY_CLASSES_ROOT\Quillon\shell\open\command)");
  QString command = QString::fromStdString(handler.Get<std::string>("Default").value_or(""));
  return IsFileExist(command.remove("%1").remove('"'));
}

void OnFetchTempChatSession(quint64 senderUin, int code, const std::string& cmd, const std::string& body) {
  cmd0x3a6::RspBody reply;
  if (const auto check = Debug::CheckReply("获取临时会话签名", reply, code, cmd, body, kSignSubCmd); !check) {
    const QString detail = check.result == Debug::kProtoBusinessError ? QString::fromStdString(reply.str_erro()) : "";
    return UIUtil::ShowToast(QObject::tr("换取临时会话失败，请稍后重试(042-106.5)") + detail);
  }
  const QString command = QString::fromStdString(reply.msg_subcmd0x1_rsp_edusigverifyinfo().str_quillon());
  const CCoreControllerBase* global = Core::GetGoloableController();
  // A sender of 0 means that the caller named none. In a D12 class the user's own id then takes
  // its place; elsewhere the signed command runs without a fuin parameter.
  if (senderUin == 0 && global && global->IsForD12Class()) senderUin = Core::GetSelfTinyID();
  RunQuillonCmd(senderUin ? zuzSprintfSafeFmt("{}&fuin={}", command, senderUin) : command);
}

}  // namespace

bool StartPCZoqTempChatSession(CCoreControllerBase* controller, quint64 uin, quint64 senderUin) {
  ZUZ_REQUIRE(controller, false);
  if (!IsValidUin(uin)) {
    UIUtil::ShowToast(QObject::tr("不是一个有效的Zoq号码，无法发起临时会话(042-106.3)"));
    return false;
  }
  cmd0x3a6::ReqBody request;
  request.set_uint32_sub_cmd(kSignSubCmd);
  auto* info = request.mutable_msg_subcmd0x1_req_edusigverifyinfo();
  // The own id can be wider than 32 bits. One of 4294967295 or more leaves the field unset,
  // because it would not fit.
  if (Core::GetSelfTinyID() < kHighestUin) info->set_uint32_fuin(Core::GetSelfTinyID());
  info->set_uint32_tuin(uin);
  info->set_uint32_course_id(controller->GetContextID());
  // The sender is bound as the first argument, ahead of the code, command and body that come with
  // the reply.
  Net::SendCSRequest(controller, "0x3a6", &request, std::bind_front(OnFetchTempChatSession, senderUin));
  // This is asked after sending, so false does not mean that the request was held back.
  return IsMessengerInstalled();
}

bool StartPCZoqTempChatSessionWithOurSelectZoqWnd(CCoreControllerBase* controller, quint64 uin) {
  if (!IsValidUin(uin)) {
    UIUtil::ShowToast("不是一个有效的Zoq号码，无法发起临时会话(042 - 106.3)");
    return false;
  }
  // The result is dropped on purpose: it concerns the installation, while this function reports
  // only on the id.
  StartPCZoqTempChatSession(controller, uin, 0);
  return true;
}

bool RunQuillonCmd(const QString& command) {
  if (!ZUZ_CHECK(BaseLib::Base::IsCurPlatformType_Mac())) return false;
  OpenUrlRaw(QUrl(command));
  return true;
}

}  // namespace Zuz::Misc
