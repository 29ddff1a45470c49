#pragma once

#include <optional>
#include <string>

#include "platform/base/bytes.h"

// gzip and DES over byte buffers. Errors carry the library's code and one of six fixed descriptions.
namespace nettle {

struct CodecError {
  int code = 0;
  std::string description;
};

class BghKYTE {
 public:
  // What decompression may produce at most; a stream that grows past it is refused.
  static constexpr size_t kMostInflated = size_t{16} << 20;

  static std::optional<platform::Bytes> dataByGZipCompressing(platform::ByteView data, CodecError* error = nullptr,
                                                              int level = -1, int windowBits = 31, int memoryLevel = 8,
                                                              int strategy = 0);
  static std::optional<platform::Bytes> dataByGZipDecompressing(platform::ByteView data, CodecError* error = nullptr,
                                                                int windowBits = 31);
  // Single DES, CBC, PKCS#7; key and vector are the first 8 bytes of the key text, which must have 8 at least.
  static std::optional<platform::Bytes> dataByENCryptDES(platform::ByteView data, const std::string& key,
                                                         CodecError* error = nullptr);
  static std::optional<platform::Bytes> dataByDECryptDES(platform::ByteView data, const std::string& key,
                                                         CodecError* error = nullptr);
};

}  // namespace nettle
