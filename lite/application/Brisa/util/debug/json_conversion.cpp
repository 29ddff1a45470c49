#include "lite/application/Brisa/util/debug/json_conversion.h"

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "platform/base/json.h"

namespace Zuz::Debug {

void JsonToPb(const std::string& json, google::protobuf::Message& message) {
  if (const auto value = platform::ParseJson(json)) PB2Json::ToPb(message, *value);
}

void PbToJson(const google::protobuf::Message& message, std::string& json) { json = PB2Json::ToJsonText(message); }

}  // namespace Zuz::Debug
