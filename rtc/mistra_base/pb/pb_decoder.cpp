#include "rtc/mistra_base/pb/pb_decoder.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>

#include "rtc/mistra_base/pb/wire_type.h"

namespace mistra::pb {

bool PbDecoder::Decode(const void* bytes, size_t length) {
  if (!bytes || length == 0 || length > INT32_MAX) return false;
  const size_t start = strings_.size();
  strings_.append(static_cast<const char*>(bytes), length);
  items_.reserve(kUsualFieldCount);
  const bool intact = ReadFields(start);
  if (!std::ranges::is_sorted(items_, {}, &FieldItem::key)) std::ranges::stable_sort(items_, {}, &FieldItem::key);
  return intact;
}

// The input lies in strings_ from `start` on, so string fields only point into it.
bool PbDecoder::ReadFields(size_t start) {
  const ByteSpan bytes = AsBytes(strings_).subspan(start);
  const int size = static_cast<int>(bytes.size());
  google::protobuf::io::CodedInputStream input(bytes.data(), size);
  while (input.CurrentPosition() < size) {
    uint32_t tag = 0;
    if (!input.ReadVarint32(&tag)) return false;
    if (tag == 0) break;
    const int number = static_cast<int>(tag >> kWireTypeBits);
    uint64_t wide = 0;
    uint32_t narrow = 0;
    switch (static_cast<WireType>(tag & ((1 << kWireTypeBits) - 1))) {
      case WireType::kVarint:
        if (!input.ReadVarint64(&wide)) return false;
        items_.push_back({KeyOf(number, Kind::kInteger), wide, FieldType::kUInt64});
        break;
      case WireType::kFixed64:
        if (!input.ReadLittleEndian64(&wide)) return false;
        items_.push_back({KeyOf(number, Kind::kInteger), wide, FieldType::kFixed64});
        break;
      case WireType::kFixed32:
        if (!input.ReadLittleEndian32(&narrow)) return false;
        items_.push_back({KeyOf(number, Kind::kInteger), narrow, FieldType::kUInt32});
        break;
      case WireType::kLengthDelimited:
        if (!input.ReadVarint32(&narrow) || !input.Skip(static_cast<int>(narrow))) return false;
        items_.push_back(
            {KeyOf(number, Kind::kString), start + input.CurrentPosition() - narrow, FieldType::kMessage, narrow});
        break;
      case WireType::kEndGroup:
        return true;
      default:
        return false;
    }
  }
  return true;
}

const PbDecoder::Messages& PbDecoder::Nested(int number, bool only_first) const {
  Messages& messages = nested_[number];
  if (!messages.empty()) return messages;
  const int occurrences = only_first ? 1 : GetRepeatStringCount(number);
  for (int i = 0; i < occurrences; ++i) {
    auto message = std::make_shared<PbDecoder>();
    if (message->Decode(AsBytes(GetRepeatString(number, i)))) messages.push_back(std::move(message));
  }
  return messages;
}

std::shared_ptr<PbBase> PbDecoder::GetMessage(int number) const {
  const Messages& messages = Nested(number, true);
  return messages.empty() ? nullptr : messages.front();
}

int PbDecoder::GetRepeatMessageCount(int number) const { return static_cast<int>(Nested(number, false).size()); }

std::shared_ptr<PbBase> PbDecoder::GetRepeatMessage(int number, int index) const {
  const Messages& messages = Nested(number, false);
  return static_cast<size_t>(index) < messages.size() ? messages[index] : nullptr;
}

}  // namespace mistra::pb
