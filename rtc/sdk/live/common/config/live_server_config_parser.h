#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <vector>

namespace mistra {

// One parsed configuration with typed lookups. A text whose top level is no object reads as one that does not parse.
class LiveServerConfigParser {
 public:
  bool Parser(const std::string& text);
  // A JSON integer in the signed 32-bit range, as its 32 bits.
  std::optional<uint32_t> GetUint32(const std::string& key) const;
  // true and false, and the integers 0 and 1.
  std::optional<bool> GetBool(const std::string& key) const;
  std::optional<double> GetDouble(const std::string& key) const;
  // The list's strings in order; other elements are passed over.
  std::optional<std::vector<std::string>> GetStringInfolist(const std::string& key) const;

 private:
  const Json::Value* Find(const std::string& key) const;

  std::optional<Json::Value> value_;
};

}  // namespace mistra
