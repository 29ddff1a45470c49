#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace mistra::live {

// Splits a live URL after decoding it whole, so escaped delimiters (%26, %3D) act as delimiters.
class URLParser {
 public:
  struct Result {
    std::string scheme;
    std::string host;
    int32_t port = 0;
    std::string path;
    std::string query;
    std::map<std::string, std::string> params;  // A key that comes again replaces the earlier value.
  };

  Result Parse(const std::string& url) const;

  // '+' is a blank, %XY one byte (a character that is no hexadecimal digit counts 0); a '%' without two characters
  // after it is dropped.
  static std::string Decode(const std::string& text);
};

}  // namespace mistra::live
