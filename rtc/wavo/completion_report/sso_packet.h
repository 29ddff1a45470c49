#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/base/bytes.h"
#include "rtc/wavo/aliases.h"

// The envelope in which the quality service takes reports: a plain head, then an enciphered head and body.
namespace wavo {

struct SsoRequestHeader {
  uint32_t request_sequence = 0;
  uint32_t app_id = 0;
  std::array<uint8_t, 16> account_block{};
  std::string head_text1;
  std::string service_command;
  std::string head_text3;
  std::string head_text4;
  std::string head_text5;
  std::string head_short_text;
};

struct SsoRequestPacket {
  uint32_t outer_word = 2000;
  uint8_t outer_byte1 = 2;
  std::string outer_text1;
  uint8_t outer_byte2 = 30;
  std::string outer_text2;
  SsoRequestHeader header;
  CopyOnWriteBuffer body;
};

struct SsoResponseHeader {
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  uint32_t word3 = 0;
  std::string text1;
  std::string text2;
  std::string text3;
  uint32_t word4 = 0;
};

struct SSOResponsePacket {
  uint32_t response_word = 0;
  uint8_t response_byte1 = 2;
  uint8_t response_byte2 = 0;
  std::string response_text;
  SsoResponseHeader header;
  CopyOnWriteBuffer body;
};

CopyOnWriteBuffer PackSsoRequestPacket(const SsoRequestPacket& packet);
std::optional<SSOResponsePacket> UnpackSsoRequestPacket(ByteSpan bytes);

// TEA in 16 rounds, chained in both directions, over a randomly padded stream.
using TeaKey = std::array<uint32_t, 4>;
platform::Bytes TeaEncryptChained(ByteSpan plain, const TeaKey& key);
std::optional<platform::Bytes> TeaDecryptChained(ByteSpan cipher, const TeaKey& key);

}  // namespace wavo
