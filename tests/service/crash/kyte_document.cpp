/*
 * Reads and writes a tagged binary format in which each value follows a head holding its tag and
 * type. The reader walks the bytes with a single position and fails on the first malformed or
 * cut-off value, which makes ReadKyte return nothing instead of a partial result. Lists, maps and
 * records are read by recursion. The writer appends to one buffer and returns itself, so calls can
 * be chained; fields appear in the order of the calls.
 */
#include "tests/service/crash/kyte_document.h"

#include <cstring>

namespace service {
namespace {

constexpr int kMostDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ >= bytes_.size(); }

  // The low four bits are the type and the high four the tag: 0x7D is tag 7, type 13. A high half
  // of 15 means the tag is in the next byte, so F8 11 is tag 17, type 8.
  bool Head(int& tag, int& type) {
    if (AtEnd()) return false;
    const auto first = static_cast<uint8_t>(bytes_[at_++]);
    type = first & 0x0F;
    tag = first >> 4;
    if (tag == 15) {
      if (AtEnd()) return false;
      tag = static_cast<uint8_t>(bytes_[at_++]);
    }
    return true;
  }

  bool Raw(int width, uint64_t& value) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas adding a large count to
    // at_ could.
    if (bytes_.size() - at_ < static_cast<size_t>(width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }

  bool Take(uint64_t count, std::string& out) {
    if (bytes_.size() - at_ < count) return false;
    out.assign(bytes_.substr(at_, count));
    at_ += count;
    return true;
  }

  // A count is itself an integer value with tag 0. It may not exceed the bytes left, since each
  // list item or map entry needs at least one; this stops a wrong count before any loop starts.
  bool Count(int64_t& count) {
    int tag = 0, type = 0;
    KyteValue value;
    if (!Head(tag, type) || tag != 0 || !Value(type, value, 0) || value.kind != KyteValue::kInteger) return false;
    count = value.integer;
    return count >= 0 && static_cast<uint64_t>(count) <= bytes_.size() - at_;
  }

  // The caller has already read the head. The integer cases set no kind and so rely on a fresh
  // value being kInteger.
  bool Value(int type, KyteValue& value, int depth) {
    if (depth > kMostDepth) return false;
    uint64_t raw = 0;
    switch (type) {
      case 0:
        if (!Raw(1, raw)) return false;
        // The signed cast restores negative numbers: the byte FF becomes -1.
        value.integer = static_cast<int8_t>(raw);
        return true;
      case 1:
        if (!Raw(2, raw)) return false;
        value.integer = static_cast<int16_t>(raw);
        return true;
      case 2:
        if (!Raw(4, raw)) return false;
        value.integer = static_cast<int32_t>(raw);
        return true;
      case 3:
        if (!Raw(8, raw)) return false;
        value.integer = static_cast<int64_t>(raw);
        return true;
      // This type is the number zero by itself, with no bytes after the head.
      case 12:
        value.integer = 0;
        return true;
      case 4: {
        if (!Raw(4, raw)) return false;
        const auto bits = static_cast<uint32_t>(raw);
        float real;
        std::memcpy(&real, &bits, sizeof real);
        value.kind = KyteValue::kReal;
        value.real = real;
        return true;
      }
      case 5:
        if (!Raw(8, raw)) return false;
        value.kind = KyteValue::kReal;
        std::memcpy(&value.real, &raw, sizeof raw);
        return true;
      case 6:
      case 7:
        value.kind = KyteValue::kText;
        return Raw(type == 6 ? 1 : 4, raw) && Take(raw, value.text);
      case 13: {
        int tag = 0, element = 0;
        int64_t count = 0;
        value.kind = KyteValue::kBytes;
        // The order of these calls is the layout: a head for the element type, the count, then the
        // raw bytes, kept in text like a string's.
        return Head(tag, element) && tag == 0 && element == 0 && Count(count) && Take(count, value.text);
      }
      case 9: {
        int64_t count = 0;
        if (!Count(count)) return false;
        value.kind = KyteValue::kList;
        for (int64_t i = 0; i < count; ++i) {
          int tag = 0, element = 0;
          KyteValue item;
          if (!Head(tag, element) || tag != 0 || !Value(element, item, depth + 1)) return false;
          value.list.push_back(std::move(item));
        }
        return true;
      }
      case 8: {
        int64_t count = 0;
        if (!Count(count)) return false;
        value.kind = KyteValue::kMap;
        for (int64_t i = 0; i < count; ++i) {
          int tag = 0, element = 0;
          KyteValue key, item;
          // In each entry the key has tag 0 and the value tag 1. Entries stay in a sequence, so
          // repeated keys survive until TextMap, where the last one wins.
          if (!Head(tag, element) || tag != 0 || !Value(element, key, depth + 1)) return false;
          if (!Head(tag, element) || tag != 1 || !Value(element, item, depth + 1)) return false;
          value.map.emplace_back(std::move(key), std::move(item));
        }
        return true;
      }
      case 10: {
        value.kind = KyteValue::kRecord;
        for (;;) {
          int tag = 0, element = 0;
          if (!Head(tag, element)) return false;
          // Type 11 closes the record whatever its tag. Running out of bytes before it is a
          // failure.
          if (element == 11) return true;
          KyteValue field;
          if (!Value(element, field, depth + 1)) return false;
          value.fields.emplace_back(tag, std::move(field));
        }
      }
      default:
        return false;
    }
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

const KyteValue* KyteValue::Field(int tag) const {
  // When a tag is repeated, the first field with it is found.
  for (const auto& [field_tag, value] : fields) {
    if (field_tag == tag) return &value;
  }
  return nullptr;
}

std::string KyteValue::Text(int tag) const {
  const KyteValue* field = Field(tag);
  return field ? field->text : std::string();
}

int64_t KyteValue::Integer(int tag) const {
  const KyteValue* field = Field(tag);
  return field ? field->integer : 0;
}

std::map<std::string, std::string> KyteValue::TextMap(int tag) const {
  std::map<std::string, std::string> map;
  if (const KyteValue* field = Field(tag)) {
    for (const auto& [key, value] : field->map) map[key.text] = value.text;
  }
  return map;
}

std::optional<KyteFields> ReadKyte(std::string_view bytes) {
  Reader reader(bytes);
  KyteFields fields;
  // The top level has no closing mark and ends with the input, so empty input gives an empty list
  // of fields, not a failure.
  while (!reader.AtEnd()) {
    int tag = 0, type = 0;
    KyteValue value;
    if (!reader.Head(tag, type) || !reader.Value(type, value, 0)) return std::nullopt;
    fields.emplace_back(tag, std::move(value));
  }
  return fields;
}

void KyteWriter::Head(int tag, int type) {
  // Tag 15 itself needs the second byte, because 15 in the high half is the sign for one.
  if (tag < 15) {
    bytes_ += static_cast<char>(tag << 4 | type);
  } else {
    bytes_ += static_cast<char>(0xF0 | type);
    bytes_ += static_cast<char>(tag);
  }
}

void KyteWriter::Raw(uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
}

KyteWriter& KyteWriter::Integer(int tag, int64_t value) {
  // Picks the narrowest form that holds the value: 0 is the head alone, -1 takes one byte and 300
  // takes two, 01 2C.
  if (value == 0) {
    Head(tag, 12);
  } else if (value >= INT8_MIN && value <= INT8_MAX) {
    Head(tag, 0), Raw(static_cast<uint64_t>(value), 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    Head(tag, 1), Raw(static_cast<uint64_t>(value), 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    Head(tag, 2), Raw(static_cast<uint64_t>(value), 4);
  } else {
    Head(tag, 3), Raw(static_cast<uint64_t>(value), 8);
  }
  return *this;
}

KyteWriter& KyteWriter::Text(int tag, std::string_view text) {
  // One byte can state a length up to 255; from 256 on, four bytes are used.
  if (text.size() < 256) {
    Head(tag, 6), Raw(text.size(), 1);
  } else {
    Head(tag, 7), Raw(text.size(), 4);
  }
  bytes_ += text;
  return *this;
}

KyteWriter& KyteWriter::Bytes(int tag, std::string_view bytes) {
  Head(tag, 13);
  // This head gives the element type, a single byte, and the reader insists on it before the
  // count.
  Head(0, 0);
  Integer(0, static_cast<int64_t>(bytes.size()));
  bytes_ += bytes;
  return *this;
}

KyteWriter& KyteWriter::TextMap(int tag, const std::map<std::string, std::string>& map) {
  Head(tag, 8);
  Integer(0, static_cast<int64_t>(map.size()));
  for (const auto& [key, value] : map) Text(0, key).Text(1, value);
  return *this;
}

KyteWriter& KyteWriter::Record(int tag, const KyteWriter& fields) {
  Head(tag, 10);
  // The fields are copied in without a length, so only the closing head tells a reader where the
  // record ends.
  bytes_ += fields.bytes();
  Head(0, 11);
  return *this;
}

KyteWriter& KyteWriter::Attribute(int tag, std::string_view name, std::string_view type, std::string_view bytes) {
  // Writes a map of one entry, the name, whose value is again a map of one entry, from the type
  // name to the bytes.
  Head(tag, 8);
  Integer(0, 1);
  Text(0, name);
  Head(1, 8);
  Integer(0, 1);
  Text(0, type);
  Bytes(1, bytes);
  return *this;
}

}  // namespace service
