#pragma once

#include <string>

namespace google::protobuf {
class Message;
}

// PB2Json for JSON as text. Any thread.
namespace Zuz::Debug {

// Adds to the message. Text that does not parse sets nothing, so that half a request is never sent.
void JsonToPb(const std::string& json, google::protobuf::Message& message);

// Replaces `json` with one compact line; an empty message gives "null".
void PbToJson(const google::protobuf::Message& message, std::string& json);

}  // namespace Zuz::Debug
