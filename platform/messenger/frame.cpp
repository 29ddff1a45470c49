/*
 * Packs JSON messages into length-prefixed frames and takes the first frame off a buffer of
 * received bytes, which may hold less than one frame or several.
 */
#include "platform/messenger/frame.h"

#include "platform/base/byte_io.h"

namespace platform::messenger {

std::optional<Bytes> WriteFrame(const Json::Value& message) {
  const std::string body = WriteJson(message);
  if (body.size() > kLongestFrameBody) return std::nullopt;
  return ByteWriter().U32(static_cast<uint32_t>(body.size())).Put(body).Take();
}

Result<ReadFrameResult> ReadFrame(ByteView received) {
  ByteReader reader(received);
  const size_t length = reader.U32();
  // Checked before the body is needed, so an excessive length is refused without waiting for its
  // bytes.
  if (length > kLongestFrameBody) return Failure{"a frame is too long"};
  const std::string_view body = reader.Text(length);
  if (!reader.ok()) return ReadFrameResult{};

  auto message = ParseJsonObject(body);
  if (!message || JsonString(*message, "type").empty()) return Failure{"a frame is malformed"};
  // The size includes the 4-byte length: a body of 10 bytes gives 14.
  return ReadFrameResult{.size = received.size() - reader.remaining(), .message = std::move(*message)};
}

}  // namespace platform::messenger
