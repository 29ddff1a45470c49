#include "rtc/wavo/protocol/reader.h"

namespace wavo {

bool MessageReader::Init(ByteSpan bytes) {
  auto decoder = std::make_shared<pb::PbDecoder>();
  message_ = decoder->Decode(bytes) ? std::move(decoder) : nullptr;
  return message_ != nullptr;
}

std::vector<std::shared_ptr<pb::PbBase>> MessageReader::NestedList(int field) const {
  std::vector<std::shared_ptr<pb::PbBase>> list;
  const int count = message_ ? message_->GetRepeatMessageCount(field) : 0;
  for (int i = 0; i < count; ++i) list.push_back(message_->GetRepeatMessage(field, i));
  return list;
}

bool BodyReader::Init(ByteSpan body) {
  if (MessageReader::Init(body)) message_ = Nested(body_field_);
  return message_ != nullptr;
}

}  // namespace wavo
