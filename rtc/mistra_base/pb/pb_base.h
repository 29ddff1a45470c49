#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra::pb {

// Protobuf's numbering. The encoder skips fixed64, groups and everything from kEnum on.
enum class FieldType : uint8_t {
  kDouble = 1,
  kFloat,
  kInt64,
  kUInt64,
  kInt32,
  kFixed64,
  kFixed32,
  kBool,
  kString,
  kGroup,
  kMessage,
  kBytes,
  kUInt32,
  kEnum,
  kSFixed32,
  kSFixed64,
  kSInt32,
  kSInt64,
};

// The fields of one message, by number. A number that is set or received several times is a repeated field, and its
// plain getters give the first value. A getter gives 0, empty or null for what is absent or of another kind.
//
// A message and those nested in it belong to one thread at a time. pb/message.h maps whole structs onto this.
class PbBase {
 public:
  virtual ~PbBase() = default;

  bool Has(int number) const;

  uint64_t GetVarints(int number) const { return GetRepeatUInt64(number, 0); }
  int GetRepeatUInt32Count(int number) const { return GetRepeatUInt64Count(number); }
  int GetRepeatUInt64Count(int number) const { return Count(number, Kind::kInteger); }
  uint32_t GetRepeatUInt32(int number, int index) const {
    return static_cast<uint32_t>(GetRepeatUInt64(number, index));
  }
  uint64_t GetRepeatUInt64(int number, int index) const;

  std::string GetString(int number) const { return std::string(GetRepeatString(number, 0)); }
  int GetRepeatStringCount(int number) const { return Count(number, Kind::kString); }
  // Valid until the message is next changed.
  std::string_view GetRepeatString(int number, int index) const;

  virtual std::shared_ptr<PbBase> GetMessage(int number) const { return GetRepeatMessage(number, 0); }
  virtual int GetRepeatMessageCount(int number) const { return Count(number, Kind::kMessage); }
  virtual std::shared_ptr<PbBase> GetRepeatMessage(int number, int index) const;

  void SetVarints(int number, uint64_t value, FieldType type) { Insert({KeyOf(number, Kind::kInteger), value, type}); }
  void SetString(int number, std::string_view text) { InsertString(number, text, FieldType::kString); }
  void SetBytes(int number, ByteSpan bytes) { InsertString(number, AsText(bytes), FieldType::kBytes); }
  void SetBytes(int number, const void* bytes, size_t length) {
    SetBytes(number, {static_cast<const uint8_t*>(bytes), length});
  }

  // See PbEncoder and PbDecoder.
  virtual std::shared_ptr<PbBase> SetMessage(int /*number*/) { return nullptr; }
  virtual bool Decode(const void* /*bytes*/, size_t /*length*/) { return false; }
  virtual int BytesSize() const { return 0; }
  virtual bool Encode(void* /*output*/, size_t /*length*/) const { return false; }

 protected:
  enum class Kind : uint8_t { kInteger, kString, kMessage };

  // One value of a field. All lie in one flat list, so that a message costs few allocations.
  struct FieldItem {
    uint64_t key;    // Number and kind, in the order of encoding.
    uint64_t value;  // The integer, an offset into strings_ or an index into messages_.
    FieldType type;
    uint32_t length = 0;  // Of a string.

    int number() const { return static_cast<int>(key >> 2); }
    Kind kind() const { return static_cast<Kind>(key & 3); }
  };

  static constexpr size_t kUsualFieldCount = 16;

  static uint64_t KeyOf(int number, Kind kind) {
    return uint64_t{static_cast<uint32_t>(number)} << 2 | static_cast<uint64_t>(kind);
  }
  std::string_view StringOf(const FieldItem& item) const { return {strings_.data() + item.value, item.length}; }
  void Insert(const FieldItem& item);

  std::vector<FieldItem> items_;  // Sorted by key; equal keys in the order of arrival.
  std::string strings_;
  std::vector<std::shared_ptr<PbBase>> messages_;

 private:
  size_t LowerBound(uint64_t key) const;
  int Count(int number, Kind kind) const;
  const FieldItem* Find(int number, Kind kind, int index) const;
  void InsertString(int number, std::string_view text, FieldType type);
};

}  // namespace mistra::pb
