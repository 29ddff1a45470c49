/*
 * Deciphers a chained TEA text and strips its framing. Each block passes through the block cipher
 * and two XORs, and the joined result is then checked for its zero tail and cut to the text.
 */
#include "tests/service/core/tea.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kBlock = 8;
constexpr size_t kTrailerSize = 7;

std::string Xor(std::string a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

std::string TeaDecipher(std::string_view block, std::string_view key) {
  const auto k = [key](int word) { return ReadBigEndian32(key.substr(4 * word)); };
  uint32_t y = ReadBigEndian32(block);
  uint32_t z = ReadBigEndian32(block.substr(4));
  // The start is 16 times 0x9E3779B9 modulo 2^32, so the sum reaches zero after exactly 16 rounds.
  for (uint32_t sum = 0xE3779B90; sum != 0; sum -= 0x9E3779B9) {
    z -= ((y << 4) + k(2)) ^ (y + sum) ^ ((y >> 5) + k(3));
    y -= ((z << 4) + k(0)) ^ (z + sum) ^ ((z >> 5) + k(1));
  }
  return BigEndian32(y) + BigEndian32(z);
}

}  // namespace

std::string TeaDeciphered(std::string_view text, std::string_view key, size_t least_blocks) {
  if (text.size() < least_blocks * kBlock || text.size() % kBlock != 0 || text.empty()) return {};
  std::string stream;
  std::string mixed(kBlock, '\0');
  for (size_t at = 0; at < text.size(); at += kBlock) {
    // `mixed` must stay free of the second XOR, because the next block is chained to it.
    mixed = TeaDecipher(Xor(mixed, text.substr(at)), key);
    stream += at == 0 ? mixed : Xor(mixed, text.substr(at - kBlock));
  }
  if (!stream.ends_with(std::string(kTrailerSize, '\0'))) return {};
  stream.resize(stream.size() - kTrailerSize);
  // Low bits of 5 put the text at offset 8: one flag byte, five fill bytes, two random ones.
  const size_t start = 3 + (stream[0] & 7);
  return start <= stream.size() ? stream.substr(start) : std::string();
}

}  // namespace service
