#include "lite/application/Brisa/util/proto_def/body_functions.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "lite/application/Brisa/util/debug/json_conversion.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace Zuz::ProtoDef {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Fields that would let a reader of the log act as the user.
constexpr std::string_view kSecretFields[] = {
    "auth_token",     "auth_key",        "string_auth_key",       "string_session_key",
    "sign",           "signature",       "str_signature",         "string_sign",
    "bytes_user_sig", "private_map_key", "privilege_map_encrypt", "bytes_priv_map_encrypt"};

bool IsSecret(const FieldDescriptor* field) {
  return field->cpp_type() == FieldDescriptor::CPPTYPE_STRING && !field->is_repeated() &&
         std::ranges::find(kSecretFields, field->name()) != std::end(kSecretFields);
}

void HideSecrets(Message& message) {
  const google::protobuf::Reflection* reflection = message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  for (const FieldDescriptor* field : fields) {
    if (IsSecret(field)) {
      reflection->SetString(&message, field, fmt::format("<{} bytes>", reflection->GetString(message, field).size()));
    } else if (field->message_type() && field->is_repeated()) {
      for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
        HideSecrets(*reflection->MutableRepeatedMessage(&message, field, i));
      }
    } else if (field->message_type()) {
      HideSecrets(*reflection->MutableMessage(&message, field));
    }
  }
}

// A failed parse leaves the field at the fault set to a value that was never sent. The body is then read again, one
// top-level field at a time, and a field is kept only once it has parsed.
void ParseCompleteFields(const std::string& body, Message& message) {
  if (message.ParsePartialFromString(body)) return;
  message.Clear();
  const std::unique_ptr<Message> field(message.New());
  google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(body.data()),
                                               static_cast<int>(body.size()));
  for (int start = 0; const uint32_t tag = input.ReadTag(); start = input.CurrentPosition()) {
    if (!google::protobuf::internal::WireFormatLite::SkipField(&input, tag)) return;
    if (!field->ParsePartialFromArray(body.data() + start, input.CurrentPosition() - start)) return;
    message.MergeFrom(*field);
  }
}

const char* Label(ProtoUsageLimit usageLimit) {
  switch (usageLimit) {
    case ForZUZ:
      return "ForZUZ";
    case ForD12:
      return "ForD12";
    default:
      return "ForBoth";
  }
}

}  // namespace

void PrintBody(Message&& message, const QString& prefix, ProtoUsageLimit usageLimit, const char* title,
               const std::string& body) {
  ParseCompleteFields(body, message);
  HideSecrets(message);
  BaseLib::Debug::TraceToErrorCollectorRaw(
      ZUZ_LOG_PROTO, zuzSprintfSafeFmt("{} [{}][{}]: {}", prefix, title, Label(usageLimit), message.Utf8DebugString()));
}

void EncodeBody(Message&& message, const std::string& json, std::string& body) {
  Debug::JsonToPb(json, message);
  message.SerializePartialToString(&body);
}

void DecodeBody(Message&& message, const std::string& body, std::string& json) {
  ParseCompleteFields(body, message);
  Debug::PbToJson(message, json);
}

}  // namespace Zuz::ProtoDef
