#pragma once

#include "platform/base/bytes.h"
#include "platform/base/json.h"

// A frame is a big-endian 32-bit length and that many bytes of one JSON object with a "type".
namespace platform::messenger {

inline constexpr size_t kLongestFrameBody = size_t{16} << 20;

// Empty when the message is too long.
std::optional<Bytes> WriteFrame(const Json::Value& message);

struct ReadFrameResult {
  size_t size = 0;  // 0 while the frame is incomplete.
  Json::Value message;
};
Result<ReadFrameResult> ReadFrame(ByteView received);

}  // namespace platform::messenger
