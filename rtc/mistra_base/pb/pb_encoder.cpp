#include "rtc/mistra_base/pb/pb_encoder.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>
#include <bit>

#include "rtc/mistra_base/pb/wire_type.h"

namespace mistra::pb {
namespace {

using Stream = google::protobuf::io::CodedOutputStream;

// Measuring and writing are the same walk over the fields with two sinks, so they cannot disagree.
struct Measurer {
  size_t size = 0;

  void Varint(uint64_t value) { size += Stream::VarintSize64(value); }
  void Fixed32(uint32_t value) { size += sizeof value; }
  void Fixed64(uint64_t value) { size += sizeof value; }
  void Bytes(std::string_view bytes) { size += bytes.size(); }
  void Message(const PbBase&, size_t length) { size += length; }
};

struct Writer {
  uint8_t* out;

  void Varint(uint64_t value) { out = Stream::WriteVarint64ToArray(value, out); }
  void Fixed32(uint32_t value) { out = Stream::WriteLittleEndian32ToArray(value, out); }
  void Fixed64(uint64_t value) { out = Stream::WriteLittleEndian64ToArray(value, out); }
  void Bytes(std::string_view bytes) { out = std::ranges::copy(AsBytes(bytes), out).out; }
  void Message(const PbBase& message, size_t length) {
    message.Encode(out, length);
    out += length;
  }
};

template <class Sink>
void EmitTag(Sink& sink, int number, WireType type) {
  sink.Varint(static_cast<uint32_t>(number) << kWireTypeBits | static_cast<uint32_t>(type));
}

template <class Sink>
void EmitInteger(Sink& sink, int number, FieldType type, uint64_t value) {
  switch (type) {
    case FieldType::kDouble:
      EmitTag(sink, number, WireType::kFixed64);
      return sink.Fixed64(std::bit_cast<uint64_t>(static_cast<double>(value)));
    case FieldType::kFloat:
      EmitTag(sink, number, WireType::kFixed32);
      return sink.Fixed32(std::bit_cast<uint32_t>(static_cast<float>(value)));
    case FieldType::kFixed32:
      EmitTag(sink, number, WireType::kFixed32);
      return sink.Fixed32(static_cast<uint32_t>(value));
    case FieldType::kInt64:
    case FieldType::kUInt64:
      break;
    case FieldType::kInt32:
      value = int64_t{static_cast<int32_t>(value)};
      break;
    case FieldType::kUInt32:
      value = static_cast<uint32_t>(value);
      break;
    case FieldType::kBool:
      value = value != 0;
      break;
    default:
      return;
  }
  EmitTag(sink, number, WireType::kVarint);
  sink.Varint(value);
}

}  // namespace

template <class Sink>
void PbEncoder::Emit(Sink& sink) const {
  for (const FieldItem& item : items_) {
    if (item.kind() == Kind::kInteger) {
      EmitInteger(sink, item.number(), item.type, item.value);
    } else if (item.kind() == Kind::kString && (item.type == FieldType::kString || item.type == FieldType::kBytes)) {
      EmitTag(sink, item.number(), WireType::kLengthDelimited);
      sink.Varint(item.length);
      sink.Bytes(StringOf(item));
    } else if (item.kind() == Kind::kMessage && item.type == FieldType::kMessage) {
      const PbBase& message = *messages_[item.value];
      const size_t length = message.BytesSize();
      EmitTag(sink, item.number(), WireType::kLengthDelimited);
      sink.Varint(length);
      sink.Message(message, length);
    }
  }
}

std::shared_ptr<PbBase> PbEncoder::SetMessage(int number) {
  SetMessage(number, std::make_shared<PbEncoder>());
  return messages_.back();
}

void PbEncoder::SetMessage(int number, std::shared_ptr<PbBase> encoder) {
  if (!encoder) return;
  Insert({KeyOf(number, Kind::kMessage), messages_.size(), FieldType::kMessage});
  messages_.push_back(std::move(encoder));
}

int PbEncoder::BytesSize() const {
  Measurer measurer;
  Emit(measurer);
  return static_cast<int>(measurer.size);
}

bool PbEncoder::Encode(void* output, size_t length) const {
  if (length < static_cast<size_t>(BytesSize())) return false;
  Writer writer{static_cast<uint8_t*>(output)};
  Emit(writer);
  return true;
}

CopyOnWriteBuffer PbEncoder::Encode() const {
  CopyOnWriteBuffer bytes(BytesSize());
  Writer writer{bytes.MutableData()};
  Emit(writer);
  return bytes;
}

}  // namespace mistra::pb
