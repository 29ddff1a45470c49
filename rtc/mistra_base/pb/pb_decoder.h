#pragma once

#include <map>

#include "rtc/mistra_base/pb/pb_base.h"

namespace mistra::pb {

// Reads wire bytes without a schema. Numbers arrive raw: no zigzag decoding, and a float is its bits. Strings, bytes
// and nested messages all arrive as strings; a nested message is decoded when it is first asked for.
class PbDecoder : public PbBase {
 public:
  // False for empty or damaged input; the fields before the damage stay readable. The bytes are copied.
  bool Decode(const void* bytes, size_t length) override;
  bool Decode(ByteSpan bytes) { return Decode(bytes.data(), bytes.size()); }

  // A field's list of messages is filled once, by the first of these calls: GetMessage takes only the first occurrence,
  // the others take all. Occurrences that are empty or damaged are left out.
  std::shared_ptr<PbBase> GetMessage(int number) const override;
  int GetRepeatMessageCount(int number) const override;
  std::shared_ptr<PbBase> GetRepeatMessage(int number, int index) const override;

 private:
  using Messages = std::vector<std::shared_ptr<PbBase>>;

  bool ReadFields(size_t start);
  const Messages& Nested(int number, bool only_first) const;

  mutable std::map<int, Messages> nested_;
};

}  // namespace mistra::pb
