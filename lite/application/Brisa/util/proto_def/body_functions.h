#pragma once

#include <string>

#include "lite/application/Brisa/util/proto_def/proto_def.h"

namespace google::protobuf {
class Message;
}

// The printer and the two converters of a message type. Each template only supplies an empty message of its type.
// Missing required fields are no fault here, and of a damaged body the complete top-level fields before the fault
// count.
namespace Zuz::ProtoDef {

void PrintBody(google::protobuf::Message&& message, const QString& prefix, ProtoUsageLimit usageLimit,
               const char* title, const std::string& body);
void EncodeBody(google::protobuf::Message&& message, const std::string& json, std::string& body);
void DecodeBody(google::protobuf::Message&& message, const std::string& body, std::string& json);

// Traces "<prefix> [<title>][<edition>]: <text format>", with tokens and signatures reduced to their length.
template <class T>
void PrintProto(QString prefix, ProtoUsageLimit usageLimit, const char* title, const std::string& body) {
  PrintBody(T(), prefix, usageLimit, title, body);
}

template <class T>
void JsonToProtoBuffer(const std::string& json, std::string& body) {
  EncodeBody(T(), json, body);
}

template <class T>
void ProtoBufferToJson(const std::string& body, std::string& json) {
  DecodeBody(T(), body, json);
}

}  // namespace Zuz::ProtoDef
