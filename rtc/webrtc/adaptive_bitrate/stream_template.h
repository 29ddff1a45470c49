#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

// The stream-switch request and response: RTCP application packets named "TABR".
namespace skarn::StreamTemplate {

inline constexpr uint8_t kRequestSubtype = 3;
inline constexpr uint8_t kResponseSubtype = 4;
inline constexpr uint8_t kAppPacketType = 204;
inline constexpr size_t kMaxTemplateLength = 255;

enum ResponseCode : uint16_t {
  kSuccess = 0,
  kContentFormatError = 400,
  kTemplateNotExisted = 401,
  kSequenceRollback = 402,
  kClientControlNotSupported = 403,
  kConnectionNotExisted = 404,
};

struct Response {
  uint32_t sequence = 0;
  uint16_t code = 0;
  std::string response_template;
};

// The application data: sequence, four zero bytes, the template with its length, padded to whole words.
mistra::CopyOnWriteBuffer CreateData(uint32_t sequence, const std::string& stream_template);
mistra::CopyOnWriteBuffer BuildAppRequest(uint32_t sequence, const std::string& stream_template);

// One RTCP packet of a compound one: its header words and all that its length covers.
bool IsStreamTemplateResponseApp(const uint8_t* packet, size_t length);
std::optional<Response> ParseAppResponse(const uint8_t* packet, size_t length);
std::optional<Response> ParseData(const uint8_t* data, size_t length);

std::string ResponseCodeToString(uint16_t code);

}  // namespace skarn::StreamTemplate
