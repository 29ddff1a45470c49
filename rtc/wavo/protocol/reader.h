#pragma once

#include "rtc/mistra_base/pb/message.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// Reads the fields `first`, `first + 1` and so on. An absent one leaves its value as it is.
template <class... Values>
void GetFields(const pb::PbBase& message, int first, Values&... values) {
  (pb::Get(message, first++, values), ...);
}

// The base of everything that reads a received message. Copies share the decoded fields. An absent field reads as 0 or
// empty, and so does every field after a failed Init.
class MessageReader {
 public:
  explicit MessageReader(std::shared_ptr<pb::PbBase> message = nullptr) : message_(std::move(message)) {}

  bool Init(ByteSpan bytes);

 protected:
  template <class T>
  T Get(int field, T fallback = {}) const {
    if (message_) pb::Get(*message_, field, fallback);
    return fallback;
  }
  uint32_t U32(int field) const { return Get<uint32_t>(field); }
  uint64_t U64(int field) const { return Get<uint64_t>(field); }
  int32_t I32(int field) const { return Get<int32_t>(field); }
  bool Flag(int field) const { return U64(field) != 0; }
  std::string Text(int field, std::string fallback = {}) const { return Get(field, std::move(fallback)); }
  bool Has(int field) const { return message_ && message_->Has(field); }

  // An empty or damaged message counts as absent.
  std::shared_ptr<pb::PbBase> Nested(int field) const { return message_ ? message_->GetMessage(field) : nullptr; }
  std::vector<std::shared_ptr<pb::PbBase>> NestedList(int field) const;

  std::shared_ptr<pb::PbBase> message_;
};

// Reads the one message that an access server's body holds.
class BodyReader : public MessageReader {
 public:
  // False when the body does not decode or lacks the message.
  bool Init(ByteSpan body);

 protected:
  explicit BodyReader(int body_field) : body_field_(body_field) {}

 private:
  int body_field_;
};

}  // namespace wavo
