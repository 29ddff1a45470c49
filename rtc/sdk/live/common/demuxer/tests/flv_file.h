#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mistra::live::test {

using Bytes = std::vector<uint8_t>;

// The tags of an FLV file as a test writes or rewrites them.
struct FlvTag {
  uint8_t type = 0;
  uint32_t timestamp = 0;
  Bytes body;
};

std::vector<FlvTag> ReadFlvTags(const Bytes& file);
Bytes WriteFlv(const std::vector<FlvTag>& tags);
// One tag, with its header and the PreviousTagSize that follows it.
Bytes TagBytes(const FlvTag& tag);

Bytes ReadBytes(const std::string& path);
// AES-CBC without padding by the openssl program, from the IV each time.
Bytes OpensslEncrypt(const Bytes& plain, const std::string& key_hex, const std::string& iv_hex);

}  // namespace mistra::live::test
