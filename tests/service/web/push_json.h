#pragma once

#include <json/value.h>

#include <string>

namespace service {

// A push's body as pages read it: 64-bit integers in decimal text, and texts and bytes hex-escaped. Null when the
// command's message is unknown or the body does not parse.
Json::Value PushAsJson(const std::string& command, const std::string& body);

}  // namespace service
