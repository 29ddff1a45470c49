#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The server's own reading and writing of the tagged binary format of crash uploads, without any schema: a document
// is a list of fields, each a tag and a value.
namespace service {

struct KyteValue;
using KyteFields = std::vector<std::pair<int, KyteValue>>;

struct KyteValue {
  enum Kind { kInteger, kReal, kText, kBytes, kMap, kList, kRecord } kind = kInteger;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // Also the bytes.
  std::vector<std::pair<KyteValue, KyteValue>> map;
  std::vector<KyteValue> list;
  KyteFields fields;

  // The field with this tag of a record, if any.
  const KyteValue* Field(int tag) const;
  std::string Text(int tag) const;
  int64_t Integer(int tag) const;
  std::map<std::string, std::string> TextMap(int tag) const;
};

// Nothing when the bytes are damaged, truncated or nest too deep.
std::optional<KyteFields> ReadKyte(std::string_view bytes);

// Builds documents field by field, narrowing integers as the format does.
class KyteWriter {
 public:
  KyteWriter& Integer(int tag, int64_t value);
  KyteWriter& Text(int tag, std::string_view text);
  KyteWriter& Bytes(int tag, std::string_view bytes);
  KyteWriter& TextMap(int tag, const std::map<std::string, std::string>& map);
  KyteWriter& Record(int tag, const KyteWriter& fields);
  // The attribute set of a packet holding one value: name to (type to bytes).
  KyteWriter& Attribute(int tag, std::string_view name, std::string_view type, std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

 private:
  void Head(int tag, int type);
  void Raw(uint64_t value, int width);
  std::string bytes_;
};

}  // namespace service
