#include "lite/application/Brisa/util/core/channels.h"

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Core {

bool IsTinyOrJorumConnected() {
  auto* tiny = FindGlobalController<IInitTinyChannelCoreController>();
  auto* messaging = FindGlobalController<IJorumCoreController>();
  return (tiny && tiny->TinyOk()) || (messaging && messaging->IsLogIn());
}

bool IsJorumConnected() {
  auto* messaging = FindGlobalController<IJorumCoreController>();
  return ZUZ_ASSERT(messaging) && messaging->IsLogIn();
}

std::string OnWebPushMessage(CCoreControllerBase*, const uint64_t& seq, const std::string& traceId,
                             const std::string& cmd, const std::string& json) {
  const std::string key = "0x210_" + cmd;
  ProtoDef::CZuzProtoDef def;
  if (!ProtoDef::GetProtoDef(key.c_str(), def) || !def.jsonToPb) {
    ZUZ_FAULT();
    ZUZ_LOG("WebChatArea", "协议[{}]没有注册到ZuzProtoDef里，无法解析", key);
    return {};
  }

  proto::QAppPkg<codec::QAppRequest> package;
  codec::QAppRequest& push = package.m_msg;
  push.set_version(Ver_GetProtoVer());
  push.set_app_name(IsAppForD12() ? "d12" : "zuz");
  push.set_cmd(cmd);
  push.set_seq(seq);
  push.set_client_ip(Misc::GetLocalIp(true));
  push.set_uid(GetSelfTinyID());
  push.set_trace_id(traceId);
  def.jsonToPb(json, *push.mutable_body());
  return ZUZ_CHECK(package.Encode() == 0) ? package.m_frame : std::string();
}

}  // namespace Zuz::Core
