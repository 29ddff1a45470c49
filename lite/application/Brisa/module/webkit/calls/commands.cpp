// Commands and pushes for pages, which see their bodies as JSON.

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/UIDebug/command_names.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/platform/login_keys.h"
#include "platform/base/json.h"

using namespace Zuz::WebKit;
using Zuz::ProtoDef::CZuzProtoDef;

namespace {

constexpr int kLoggedLength = 300;

// Empty when the table has no such converter for the command.
std::string Convert(const std::string& cmd, Zuz::ProtoDef::Converter CZuzProtoDef::*direction,
                    const std::string& input) {
  CZuzProtoDef definition;
  std::string output;
  if (Zuz::ProtoDef::GetProtoDef(cmd.c_str(), definition) && definition.*direction)
    (definition.*direction)(input, output);
  return output;
}

QString ToJson(const std::string& cmd, const std::string& body) {
  return QString::fromStdString(Convert(cmd, &CZuzProtoDef::pbToJson, body));
}

std::optional<std::vector<std::string>> CommandNames(const Json::Value& commands) {
  if (!commands.isArray()) return std::nullopt;
  std::vector<std::string> names;
  for (const Json::Value& command : commands) {
    if (!TextOf(command)) return std::nullopt;
    names.push_back(command.asString());
  }
  return names;
}

// Gives the reason why the request has not gone out, if any.
QString SendByTiny(const Json::Value& request, int seq) {
  if (seq > IInitTinyChannelCoreController::kLastPageSeq) return "seq to big";
  auto* tiny = Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>();
  if (!tiny || !tiny->TinyOk()) return "tiny not ready";
  return tiny->WebCallNativeToSendTinyCsRequest(platform::WriteJson(request), seq);
}

}  // namespace

QString CUIZuzWebKitControllerBase::JsInvoke_SendCSRequest(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(HasText(root, "callback"), "Param: need a valid callback string");
  const QString strCallback = TextOrEmpty(root["callback"]);
  JS_REQUIRE(!strCallback.isEmpty(), "Param: callback need a non-empty string");
  JS_REQUIRE(HasText(root, "id"), "Param: need a valid id string");
  const std::string sIdEscaped = root["id"].asString();
  JS_REQUIRE(!sIdEscaped.empty(), "Param: id need a non-empty string");
  const Json::Value& reqInfo = root["CSRequest"];
  JS_REQUIRE(reqInfo.isObject(), "Param: CSRequest need a valid json object string");
  const std::string sCmd = TextOrEmpty(reqInfo["Cmd"]).toStdString();
  JS_REQUIRE(!sCmd.empty(), "Param: Cmd is empty or ReqBody is empty");
  std::string sPBBuf = Convert(sCmd, &CZuzProtoDef::jsonToPb, platform::WriteJson(reqInfo["ReqBody"]));
  JS_REQUIRE(!sPBBuf.empty(), "Json to pb failed! Please check proto define!");
  if (IsForD12Class() && Zuz::Tools::IsCSRequestInvalidForD12(sCmd)) {
    ZUZ_ERROR("It's D12 class! Web cs请求的课堂命令字无效:{}", sCmd);
    return Refuse(__FILE__, __LINE__, "false", "Cmd is invalid for D12 class!");
  }

  PageRequest request{QString::fromStdString(Zuz::Escape::UnescapeStringFromHex(sIdEscaped)), strCallback};
  if (sCmd == "0x3a4" || sCmd == "0x414") {
    const bool picture = param.contains("msg_not_online_image") && param.contains("bytes_pic_md5");
    request.chat = picture ? ChatKind::kPicture : ChatKind::kText;
  }
  const int seq =
      Zuz::Net::SendCSRequestViaBuf(this, sCmd, BaseLib::Base::GenerateUuidWithoutBar().toStdString(), sPBBuf,
                                    std::bind_front(&CUIZuzWebKitControllerBase::Native_OnCSResponse, this, request));
  if (request.chat == ChatKind::kPicture) ZUZ_INFO("【图片聊天消息】发送 seq={}", seq);
  if (request.chat == ChatKind::kText) ZUZ_INFO("【非图片聊天消息】发送 seq={}", seq);
  return JsResult(QString::number(seq));
}

void CUIZuzWebKitControllerBase::Native_OnCSResponse(const PageRequest& request, int code, const std::string& cmd,
                                                     const std::string& body) {
  if (ZUZ_CHECK_AS(RequireCheck, m_ptrWebKit && !cmd.empty(), "m_ptrWebKit && !cmd.empty()")) {
    m_conversions.Run([=, this, seq = Zuz::Net::CS_GetCurrentCSCallbackSeq()] {
      return [=, this, args = Native_OnCSResponseInSub(request, code, cmd, body, seq)] {
        CallWebJs(request.callback, args);
      };
    });
  }
  Evt_WebCSResponse event;
  event.nErrorCode = code;
  event.strCmd = cmd;
  event.strBody = body;
  FireEvent(event);
}

QVector<QString> CUIZuzWebKitControllerBase::Native_OnCSResponseInSub(const PageRequest& request, int code,
                                                                      const std::string& cmd, const std::string& body,
                                                                      unsigned seq) {
  const QString json = code == 0 ? ToJson(cmd, body) : QString();
  const QString message = code == 0 ? QString() : QString::fromStdString(body);
  ZUZ_LOG("OnCSResponseInSub", "cmd:{} error:{} msg:{} body:{} seq:{}", cmd, code, message,
          BaseLib::PlatformUtil::MaskLoginKeys(json.left(kLoggedLength)), seq);
  const ZUZ_LOG_TYPE kind = code == 0 ? ZUZ_LOG_INFO : ZUZ_LOG_ERROR;
  if (request.chat == ChatKind::kPicture)
    ZUZ_TRACE(kind, "【图片聊天消息】- 收到回包 seq={} err={} errMsg={}", seq, code, message);
  if (request.chat == ChatKind::kText)
    ZUZ_TRACE(kind, "【非图片聊天消息】收到回包 seq={} err={} errMsg={}", seq, code, message);
  return {request.id, QString::fromStdString(cmd), QString::number(code), message, json, QString::number(seq)};
}

QString CUIZuzWebKitControllerBase::JsInvoke_RegisterCSPush(const QString& strParam) {
  JS_REQUIRE(!strParam.isEmpty(), "Param is empty ");
  JS_PARSE(root, strParam);
  JS_REQUIRE(HasText(root, "callback"), "callback param must be specified");
  const QString callback = TextOrEmpty(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "callback need a non-empty string");
  const auto commands = CommandNames(root["Commands"]);
  if (!commands) return JsError("Commands param invalid");
  JsInvoke_RealRegisterCSPush(*commands, callback);
  return kJsSuccess;
}

void CUIZuzWebKitControllerBase::JsInvoke_RealRegisterCSPush(const std::vector<std::string>& commands,
                                                             const QString& callback) {
  for (const std::string& cmd : commands) {
    if (IsForD12Class() && Zuz::Tools::IsSCPushInvalidForD12(cmd)) {
      ZUZ_ERROR("It's D12 class! Web注册的push无效：{}!", cmd);
      continue;
    }
    m_setWantedPushCmds.insert(cmd);
    if (!m_setRegisteredPushCmds.insert(cmd).second) continue;
    Zuz::Net::RegeditSCPushWithSeq(this, cmd,
                                   std::bind_front(&CUIZuzWebKitControllerBase::Native_OnSCPush, this, callback, cmd));
  }
}

QString CUIZuzWebKitControllerBase::JsInvoke_UnRegisterCSPush(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("Commands"), "必须传入Commands参数");
  const auto commands = CommandNames(root["Commands"]);
  JS_REQUIRE(commands, "Param 1: Commands should be a valid json array string");
  for (const std::string& cmd : *commands) {
    if (IsForD12Class() && Zuz::Tools::IsSCPushInvalidForD12(cmd)) {
      ZUZ_ERROR("It's D12 class! Web push 反注册的课堂命令字无效: {}!", cmd);
    } else {
      m_setWantedPushCmds.erase(cmd);
    }
  }
  return commands->empty() ? JsError("command array is empty") : kJsSuccess;
}

void CUIZuzWebKitControllerBase::Native_OnSCPush(const QString& strCallback, const std::string& cmd,
                                                 const std::string& push, uint64_t seq) {
  if (!m_setWantedPushCmds.contains(cmd)) return;
  ZUZ_REQUIRE(m_ptrWebKit && !strCallback.isEmpty() && !cmd.empty() && !push.empty());
  m_conversions.Run([=, this, arrival = Util::Time::GetTickCount64()] {
    return [=, this, json = ToJson(cmd, push)] {
      Native_NotifySCPush(strCallback, QString::fromStdString(cmd), json, seq, arrival);
    };
  });
}

void CUIZuzWebKitControllerBase::Native_NotifySCPush(const QString& callback, const QString& cmd, const QString& json,
                                                     uint64_t seq, quint64 arrivalTick) {
  Json::Value timing;
  timing["PushNotifiedTime"] = std::to_string(arrivalTick);
  timing["PushForwardTime"] = std::to_string(Util::Time::GetTickCount64());
  CallWebJs(callback, {cmd, json, QString::number(seq), JsonText(timing)});
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzWebSendTinyCsRequst(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  JS_REQUIRE(HasText(root, "callback"), "Error: 必须指定一个callback参数!");
  JS_REQUIRE(root["seq"].isInt(), "Error: 必须指定一个类型为int的seq参数!");
  JS_REQUIRE(root["data"].isObject(), "Error: 必须指定一个类型为object的data参数!");
  const QString error = SendByTiny(root["data"], root["seq"].asInt());
  CallWebJs(TextOrEmpty(root["callback"]), {error});
  return error.isEmpty() ? kJsSuccess : JsError(error);
}
