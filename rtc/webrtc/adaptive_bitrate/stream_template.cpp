/*
 * Turns a stream-switch request into the bytes of an RTCP application packet, and such a packet
 * back into a response. A request is built from the inside out, because the header's length field
 * needs the size of the padded data. A response is read the other way: the header is matched
 * first, and only then is the data behind it parsed.
 */
#include "rtc/webrtc/adaptive_bitrate/stream_template.h"

#include <cstring>

#include "rtc/mistra_base/buffer/byte_buffer.h"

namespace skarn::StreamTemplate {
namespace {

constexpr size_t kAppHeaderSize = 12;  // Header word, SSRC, name.
constexpr char kName[] = "TABR";

}  // namespace

// One byte carries the template's length, so the template is cut to 255 bytes. For "sd" the fields
// take 4 + 4 + 1 + 2 = 11 bytes, and one zero byte pads them to 12.
mistra::CopyOnWriteBuffer CreateData(uint32_t sequence, const std::string& stream_template) {
  const std::string_view name = std::string_view(stream_template).substr(0, kMaxTemplateLength);
  mistra::ByteBufferWriter writer;
  writer.WriteUInt32(sequence);
  writer.WriteUInt32(0);
  writer.WriteUInt8(static_cast<uint8_t>(name.size()));
  writer.WriteString(name);
  while (writer.Length() % 4 != 0) writer.WriteUInt8(0);
  return mistra::CopyOnWriteBuffer(writer.Data(), writer.Length());
}

mistra::CopyOnWriteBuffer BuildAppRequest(uint32_t sequence, const std::string& stream_template) {
  const mistra::CopyOnWriteBuffer data = CreateData(sequence, stream_template);
  mistra::ByteBufferWriter writer;
  writer.WriteUInt8(0x80 | kRequestSubtype);
  writer.WriteUInt8(kAppPacketType);
  // RTCP counts the length in 32-bit words less one, hence the padded data: for "sd" it is (12 +
  // 12) / 4 - 1 = 5.
  writer.WriteUInt16(static_cast<uint16_t>((kAppHeaderSize + data.size()) / 4 - 1));
  writer.WriteUInt32(0);
  writer.WriteString(kName);
  writer.WriteBytes(data.data(), data.size());
  return mistra::CopyOnWriteBuffer(writer.Data(), writer.Length());
}

bool IsStreamTemplateResponseApp(const uint8_t* packet, size_t length) {
  // The length test must come first, as the others read up to byte 11. The mask drops the version
  // and padding bits and leaves the subtype.
  return length >= kAppHeaderSize && packet[1] == kAppPacketType && (packet[0] & 0x1F) == kResponseSubtype &&
         std::memcmp(packet + 8, kName, 4) == 0;
}

std::optional<Response> ParseAppResponse(const uint8_t* packet, size_t length) {
  if (!IsStreamTemplateResponseApp(packet, length)) return std::nullopt;
  return ParseData(packet + kAppHeaderSize, length - kAppHeaderSize);
}

// A template whose length byte runs past the packet is refused, not read beyond it.
std::optional<Response> ParseData(const uint8_t* data, size_t length) {
  mistra::ByteBufferReader reader(data, length);
  Response response;
  uint8_t template_length = 0;
  // At least nine bytes are needed: sequence, code, two skipped bytes and the template's length.
  // Padding behind the template stays unread.
  if (!reader.ReadUInt32(&response.sequence) || !reader.ReadUInt16(&response.code) || !reader.Consume(2) ||
      !reader.ReadUInt8(&template_length) || !reader.ReadString(&response.response_template, template_length)) {
    return std::nullopt;
  }
  return response;
}

std::string ResponseCodeToString(uint16_t code) {
  switch (code) {
    case kSuccess:
      return "success";
    case kContentFormatError:
      return "content format error";
    case kTemplateNotExisted:
      return "stream template not existed";
    case kSequenceRollback:
      return "sequence rollback";
    case kClientControlNotSupported:
      return "control by client is not supported";
    case kConnectionNotExisted:
      return "connection not existed";
    default:
      return "unrecognized error code " + std::to_string(code);
  }
}

}  // namespace skarn::StreamTemplate
