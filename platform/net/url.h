#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace platform::net {

// An absolute URL of any scheme. Its pieces stay percent-encoded.
struct Url {
  std::string scheme;  // In lower case.
  std::string user;
  std::string password;
  std::string host;   // An IPv6 literal comes without its brackets.
  uint16_t port = 0;  // 0 when the URL names none.
  std::string path;   // At least "/"; dot segments are kept.
  std::string query;
  std::string fragment;

  static Result<Url> Parse(std::string_view text);
  std::string ToString() const;

  // The port named, else the scheme's usual one, else 0.
  uint16_t EffectivePort() const;
  // The decoded value of the query's first parameter of that name.
  std::optional<std::string> QueryValue(std::string_view name) const;
};

// Names and values, decoded and in order; "+" reads as a space.
using QueryParameters = std::vector<std::pair<std::string, std::string>>;
QueryParameters ParseQuery(std::string_view query);
std::string BuildQuery(const QueryParameters& parameters);

}  // namespace platform::net
