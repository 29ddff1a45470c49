#pragma once

#include <array>

#include "platform/base/bytes.h"

namespace platform {

std::array<uint8_t, 16> Md5(ByteView bytes);
std::array<uint8_t, 20> Sha1(ByteView bytes);
std::array<uint8_t, 32> Sha256(ByteView bytes);
std::array<uint8_t, 20> HmacSha1(ByteView key, ByteView bytes);
std::array<uint8_t, 32> HmacSha256(ByteView key, ByteView bytes);
uint32_t Crc32(ByteView bytes);

// In lower case.
std::string Md5Hex(ByteView bytes);
std::string Sha256Hex(ByteView bytes);

}  // namespace platform
