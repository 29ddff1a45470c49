#include "tests/service/web/push_json.h"

#include <map>
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "tests/service/core/text.h"

namespace service {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

std::string MessageName(const std::string& command) {
  static const std::map<std::string, std::string> kIrregular{
      {"0xc1", "quillon.zuz.RedEnvelope.RedEnvelopePushMsgBody"},
      {"0xc4", "quillon.im.s2c.msgtype0x210.submsgtype0xc2.CouponMsgBody"},
      {"0x104", "com.quillon.d12.intro.cmd0x104.IntroMsgBody"},
      {"0x1000", "quillon.im.cs.cmd0x1000.SSOPush_0x210_1001"},
      {"0x3001", "d12_video_room_manager.VideoRoomManagerPushMsgBody"},
      {"0x32c8", "zuz_handup.ZuzRoomHandupPushMsgBody"},
      {"0x32ca", "group_live_push_msg.MsgBody"},
      {"0x32cb", "CreditMsgEntry"},
      {"0x32d2", "d12_MsgType0x210_SubMsgType0x32d2_KickUser.KickUser13010Msg"},
      {"tiny.conn.kickOff", "tiny_kick.KickUidDeviceReq"},
  };
  const auto found = kIrregular.find(command);
  return found != kIrregular.end() ? found->second : "quillon.im.s2c.msgtype0x210.submsgtype" + command + ".MsgBody";
}

Json::Value AsJson(const Message& message);

// `index` counts only for a repeated field.
Json::Value ValueOf(const Message& message, const FieldDescriptor* field, int index) {
  const auto* fields = message.GetReflection();
#define READ(Type) \
  (field->is_repeated() ? fields->GetRepeated##Type(message, field, index) : fields->Get##Type(message, field))
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return READ(Int32);
    case FieldDescriptor::CPPTYPE_UINT32:
      return READ(UInt32);
    case FieldDescriptor::CPPTYPE_INT64:
      return std::to_string(READ(Int64));
    case FieldDescriptor::CPPTYPE_UINT64:
      return std::to_string(READ(UInt64));
    case FieldDescriptor::CPPTYPE_FLOAT:
      return READ(Float);
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return READ(Double);
    case FieldDescriptor::CPPTYPE_BOOL:
      return READ(Bool);
    case FieldDescriptor::CPPTYPE_ENUM:
      return READ(EnumValue);
    case FieldDescriptor::CPPTYPE_STRING:
      return "data:code/hex;" + Hex(READ(String));
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return AsJson(READ(Message));
  }
#undef READ
  return {};
}

Json::Value AsJson(const Message& message) {
  std::vector<const FieldDescriptor*> present;
  message.GetReflection()->ListFields(message, &present);
  Json::Value object(Json::objectValue);
  for (const FieldDescriptor* field : present) {
    if (!field->is_repeated()) {
      object[field->name()] = ValueOf(message, field, 0);
      continue;
    }
    for (int i = 0; i < message.GetReflection()->FieldSize(message, field); ++i)
      object[field->name()].append(ValueOf(message, field, i));
  }
  return object;
}

}  // namespace

Json::Value PushAsJson(const std::string& command, const std::string& body) {
  const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(MessageName(command));
  if (!type) return {};
  const std::unique_ptr<Message> message(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
  return message->ParsePartialFromString(body) ? AsJson(*message) : Json::Value();
}

}  // namespace service
