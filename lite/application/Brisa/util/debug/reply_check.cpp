#include "lite/application/Brisa/util/debug/reply_check.h"

#include <google/protobuf/message.h>

#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Debug {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// The first of these 32-bit fields that the message has, if it is set.
std::optional<int64_t> NumberField(const Message& message, std::initializer_list<const char*> names) {
  const google::protobuf::Reflection* reflection = message.GetReflection();
  for (const char* name : names) {
    const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name);
    if (!field || field->is_repeated() || !reflection->HasField(message, field)) continue;
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT32) return reflection->GetInt32(message, field);
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_UINT32) return reflection->GetUInt32(message, field);
  }
  return std::nullopt;
}

ReplyCheck DescribeErrorCode(const QString& operation, bool parsed, int code, const std::string& cmd,
                             const std::string& body) {
  if (body.empty()) {
    const char* hint = Net::IsRequestTimeoutErrorCode(code) ? "(网络超时,请检查网络)" : "";
    return {kProtoRequestFailed, zuzSprintfSafeFmt("{}失败,code:{}{}", operation, code, hint)};
  }
  if (parsed) {
    ZUZ_ERROR("[协议回包错误]{}-{},错误码:{}({}),错误信息:{}", cmd, operation, code, GetProtoPackageErrorDesc(code),
              body);
    return {kProtoErrorCode, zuzSprintfSafeFmt("{}失败: {}", operation, code)};
  }
  const QString text = zuzSprintfSafeFmt("{}失败: {}({})", operation, code, body);
  ZUZ_ERROR("[协议回包带错误信息]{}-{}", cmd, text);
  return {kProtoBusinessError, text};
}

ReplyCheck CheckFields(const QString& operation, const Message& reply, const std::string& cmd,
                       std::optional<unsigned> subCmd) {
  const auto received = NumberField(reply, {"uint32_sub_cmd"});
  if (subCmd && received && !ZUZ_ASSERT(*received == *subCmd)) {
    ZUZ_ERROR("[协议子命令不匹配]{}-{},预期是{}, 实际是{}", cmd, operation, *subCmd, *received);
    return {kProtoSubCmdMismatch, zuzSprintfSafeFmt("{}失败：回包子命令不匹配，请稍后重试(042-116.4)", operation)};
  }
  const int64_t result = NumberField(reply, {"int32_result", "uint32_result"}).value_or(0);
  if (!ZUZ_ASSERT(result == 0)) {
    ZUZ_ERROR("[协议业务错误]{}-{},错误码:{}", cmd, operation, result);
    return {kProtoBusinessError, zuzSprintfSafeFmt("{}失败：业务错误{}，请稍后重试(042-116.3)", operation, result)};
  }
  return {kProtoOk, operation};
}

ReplyCheck Judge(const QString& operation, Message& reply, int code, const std::string& cmd, const std::string& body,
                 std::optional<unsigned> subCmd) {
  const bool parsed = !body.empty() && reply.ParseFromString(body);
  if (!parsed) reply.Clear();
  if (code != 0) return DescribeErrorCode(operation, parsed, code, cmd, body);
  if (body.empty())
    return {kProtoBadReply, zuzSprintfSafeFmt("{}失败: 协议回包为空，请稍后重试(042-116.1)", operation)};
  if (!ZUZ_ASSERT(parsed))
    return {kProtoBadReply, zuzSprintfSafeFmt("{}失败：回包解析错误，请稍后重试(042-116.2)", operation)};
  return CheckFields(operation, reply, cmd, subCmd);
}

}  // namespace

ReplyCheck CheckReply(const QString& operation, Message& reply, int code, const std::string& cmd,
                      const std::string& body, std::optional<unsigned> subCmd) {
  const ReplyCheck check = Judge(operation, reply, code, cmd, body, subCmd);
  __OnProtoCheckResult(check.result, cmd, code, check.text);
  return check;
}

QString GetProtoPackageErrorDesc(int code) {
  switch (code) {
    case 9508:
      return "网络已断开，未建立连接，请检测网络后重试";
    case 9509:
      return "网络连接重复建立错误";
    case 9510:
      return "建立网络连接超时，请等网络恢复后重试";
    case 9519:
      return "无法发送数据，请等网络恢复后重试";
    case 9520:
      return "网络超时，请等网络恢复后重试";
    default:
      return "未描述的错误码";
  }
}

}  // namespace Zuz::Debug

void __OnProtoCheckResult(Zuz::Debug::PROTO_CHECK_RESULT result, const std::string& cmd, int code,
                          const QString& text) {
  using namespace Zuz::Report::Quality;
  if (result == Zuz::Debug::kProtoOk || code == 0) return;
  AddNetWorkStatuSample({.module = QualityModule::SSO,
                         .time = kReportBatched,
                         .level = kLevelFailure,
                         .state = kStateFailure,
                         .cmd = cmd,
                         .retCode = code,
                         .errMsg = std::to_string(result) + '_' + text.toStdString()});
}
