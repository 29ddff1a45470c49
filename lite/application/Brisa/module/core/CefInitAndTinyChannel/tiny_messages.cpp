#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_messages.h"

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

using platform::JsonGet;
using platform::JsonInt;
using platform::JsonMember;
using platform::JsonString;

namespace Zuz::Tiny {
namespace {

constexpr int kTutoringAppId = 1000470;
constexpr int kCourseAppId = 1000471;
constexpr char kProject[] = "pc-sdk";

enum TokenType : int { kCompositeToken = 0, kMessengerToken = 1, kTicketToken = 2 };
enum BufferType : int { kProtobufBuffer = 0, kJsonBuffer = 1 };

Json::Value Token(TokenType type, const QString& token, int messengerType = 0) {
  Json::Value value;
  value["tokenType"] = type;
  value["token"] = Util::Encode::Base64Encode(token.toStdString()).toStdString();
  value["zoqTokenType"] = messengerType;
  return value;
}

QString CompositeToken(const std::map<QString, QString>& keys) {
  QString token;
  for (const QString name : {"uid_uin", "uid_a2", "uid_type"}) {
    if (ZUZ_CHECK_AS(FaultCheck, keys.contains(name), "0")) token += name + '=' + keys.at(name) + ';';
  }
  if (const auto origin = keys.find("uid_origin_uid_type"); origin != keys.end())
    token += origin->first + '=' + origin->second;
  return token;
}

std::string UrlOf(const std::string& cmd) {
  const bool prefixed =
      cmd == "EnterRoomAuth" || cmd == "FetchLiveClassRoomState" || cmd == "TerminalKick" || cmd == "AcceptCoupon";
  return prefixed ? "pc." + cmd : cmd;
}

Reply LocalFailure(ErrorCode code, std::string text, std::string traceId = {}) {
  return {.code = code, .errorType = Net::kCsLocalError, .data = std::move(text), .traceId = std::move(traceId)};
}

// Names what the reply's head lacks.
std::string MissingInHead(const Json::Value& baseInfo, int seq) {
  std::string notes;
  const auto expect = [&](bool present, const char* name) {
    if (present) return;
    notes += std::string("no ") + name;
    ZUZ_ERROR("【web】【tiny】 回包没有{}{}", name, seq);
  };
  expect(baseInfo["appId"].isInt(), "appid");
  expect(baseInfo["url"].isString(), "url");
  expect(baseInfo["traceId"].isString(), "trace_id");
  return notes;
}

Reply ParseSuccess(const Json::Value& rsp, int seq, const std::string& cmd) {
  const Json::Value& baseInfo = JsonMember(rsp, "baseInfo");
  if (!baseInfo.isObject()) {
    ZUZ_ERROR("【web】【tiny】 回包没有baseinfo{}", seq);
    return LocalFailure(kReplyWithoutBaseInfo, "rsp no baseinfo");
  }
  const std::string notes = MissingInHead(baseInfo, seq);
  const std::string traceId = JsonString(baseInfo, "traceId");
  if (!rsp["bizBody"].isObject()) {
    ZUZ_ERROR("【web】【tiny】 回包没有bizbody{}", seq);
    return LocalFailure(kReplyWithoutBody, notes + "no bizbody", traceId);
  }
  const std::optional<std::string> buffer = JsonGet<std::string>(rsp["bizBody"], "bizBuff");
  if (!buffer) {
    if (cmd != "UploadCourseAction") ZUZ_ERROR("【web】【tiny】 回包bizbuf错误{}", seq);
    return LocalFailure(kReplyWithoutBuffer, notes + "bizBuff error", traceId);
  }
  return {.data = QByteArray::fromBase64(QByteArray::fromStdString(*buffer)).toStdString(), .traceId = traceId};
}

// A numbered push comes in decimal, and is known in hexadecimal.
std::string CommandOf(const std::string& url) {
  if (url.empty() || url.find_first_not_of("0123456789") != url.npos) return url;
  return zuzSprintfSafeFmt("{:#x}", QString::fromStdString(url).toInt()).toStdString();
}

void TraceMissingInPush(const Json::Value& push) {
  const auto expect = [](bool present, const char* name) {
    if (!present) ZUZ_WARN("【web】【tiny】 收到push但没有{}", name);
    return present;
  };
  if (const Json::Value& baseInfo = push["baseInfo"]; baseInfo.isObject()) {
    expect(baseInfo["appId"].isInt(), "appid");
    expect(baseInfo["url"].isString(), "url");
    expect(baseInfo["traceId"].isString(), "traceId");
    expect(baseInfo["seq"].isInt64(), "seq");
  } else {
    ZUZ_WARN("【web】【tiny】 收到push但解析失败,没有baseinfo");
  }
  if (!expect(push["extInfo"].isObject(), "extInfo")) return;
  for (const char* name : {"beginTimeStamp", "roomId"})
    expect(!JsonMember(push["extInfo"]["pushInfo"], name).isNull(), name);
}

}  // namespace

const char* NotRetriedText(int code) {
  static const std::map<int, const char*> s_mapErrCodeNotRetry{
      {501000, "参数错误"},
      {501001, "未支持的 token type 类型错误"},
      {501003, "TOKEN错误"},
      {501004, "用户信息 或 token 为空"},
      {501005, "无效的uid"},
      {501006, "appid尚未支持"},
      {501007, "获取用户tinyid发生错误"},
      {501010, "a2票据参数错误"},
      {501011, "a2票据init错误"},
      {501012, "a2 票据校验失败"},
      {501013, "a2票据过期"},
      {501014, "票据校验失败"},
      {501015, "票据过期"},
  };
  const auto found = s_mapErrCodeNotRetry.find(code);
  return found == s_mapErrCodeNotRetry.end() ? nullptr : found->second;
}

int AppId() { return Core::IsAppForD12() ? kTutoringAppId : kCourseAppId; }

Json::Value UserToken(const std::map<QString, QString>& keys) {
  for (const auto& [name, messengerType] : {std::pair("p_lskey", 1), {"p_skey", 2}, {"skey", 0}}) {
    if (keys.contains(name)) return Token(kMessengerToken, keys.at(name), messengerType);
  }
  if (!keys.contains("uid_a2")) return Token(kCompositeToken, {});
  if (keys.contains("uid_type") && keys.at("uid_type") != "2") return Token(kCompositeToken, CompositeToken(keys));
  return Token(kTicketToken, keys.at("uid_a2"));
}

Json::Value ConnectParameters(const std::string& uid, const Json::Value& userToken, const std::string& deviceGuid) {
  Json::Value parameters;
  parameters["appId"] = AppId();
  parameters["roomid"] = 0;
  parameters["uid"] = uid;
  parameters["userToken"] = userToken;
  parameters["websocketUrl"] = "wss://" + Hosts::TutoringSite().toStdString() + "/tiny";
  parameters["loginType"] = "identity";
  parameters["platform"] = ZUZ_PLATFORM_MAC;
  parameters["guid"] = deviceGuid;
  parameters["project"] = kProject;
  Json::Value& client = parameters["qua"];
  client["version"] = Core::Ver_GetBuildVerString().toStdString();
  client["ver_code"] = Core::Ver_GetProtoVer();
  client["appName"] = Core::IsAppForD12() ? "PLIMSOLL" : "ORMOLU";
  client["platform"] = "WIN";
  client["project"] = kProject;
  return parameters;
}

Json::Value RequestEnvelope(const std::string& cmd, const std::string& body, const std::string& deviceGuid,
                            quint64 termId) {
  Json::Value envelope;
  Json::Value& baseInfo = envelope["baseInfo"];
  baseInfo["appId"] = AppId();
  baseInfo["url"] = UrlOf(cmd);
  baseInfo["traceId"] = BaseLib::Base::GenerateUuidWithoutBar().toStdString();
  baseInfo["clientInfo"]["guid"] = deviceGuid;
  baseInfo["clientInfo"]["appInfo"]["appVersion"] = Core::Ver_GetBuildVerString().toStdString();
  baseInfo["labels"][0]["key"] = "room_id";
  baseInfo["labels"][0]["value"] = std::to_string(termId);
  envelope["bizBody"]["bizBuff"] = Util::Encode::Base64Encode(body).toStdString();
  envelope["bizBody"]["bizBuffType"] = kProtobufBuffer;
  return envelope;
}

Reply ParseReply(const std::string& text, int seq, const std::string& cmd) {
  const Json::Value root = platform::ParseJson(text).value_or({});
  if (root.isNull()) {
    ZUZ_ERROR("【web】【tiny】 发生重大bug，回包解析失败 seq:{}", seq);
    return LocalFailure(kReplyUnreadable, "rsp parse failed");
  }
  const Json::Value& rsp = JsonMember(root, "rsp");
  const int errCode = JsonInt(rsp, "errCode");
  const int channelCode = JsonInt(rsp, "channelCode");
  if (errCode == 0 && channelCode == 0) return ParseSuccess(rsp, seq, cmd);
  return {.errCode = errCode,
          .channelCode = channelCode,
          .code = channelCode ? channelCode : errCode,
          .errorType = channelCode ? Net::kCsChannelError : Net::kCsBusinessError,
          .data = JsonString(rsp, "errMsg")};
}

std::optional<Push> ParsePush(const std::string& text) {
  const auto root = platform::ParseJson(text);
  if (!root || !root->isObject()) {
    ZUZ_INFO("【web】【tiny】 收到push但{} {}", root ? "不是json对象" : "解析失败", text);
    return std::nullopt;
  }
  TraceMissingInPush(*root);
  const Json::Value& baseInfo = (*root)["baseInfo"];
  Push push{.cmd = CommandOf(JsonString(baseInfo, "url")),
            .traceId = JsonString(baseInfo, "traceId"),
            .seq = static_cast<uint64_t>(platform::JsonInt64(baseInfo, "seq"))};

  const Json::Value& body = (*root)["bizBody"];
  if (!body.isObject()) {
    ZUZ_INFO("【web】【tiny】 收到push但没有bizBody");
  } else if (!body["bizBuff"].isObject()) {
    ZUZ_ERROR("【web】【tiny】 收到push但没有bizBuff");
    return push;
  } else if (JsonInt(body, "bizBuffType", kJsonBuffer) != kJsonBuffer) {
    ZUZ_ERROR("【web】【tiny】 收到不是json格式push但命令字，不应该呀");
  } else if (push.cmd.empty()) {
    ZUZ_ERROR("【web】【tiny】 收到json格式push但命令字未知，不能转换");
  } else {
    push.json = platform::WriteJson(body["bizBuff"]);
    return push;
  }
  return std::nullopt;
}

}  // namespace Zuz::Tiny
