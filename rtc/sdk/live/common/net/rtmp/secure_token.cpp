#include <array>
#include <vector>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

// The answer to a server's SecureToken challenge: the challenge, a hexadecimal text, deciphered with XXTEA (Wheeler
// and Needham's corrected block TEA) under the key that the connection was given.
namespace {

constexpr uint32_t kDelta = 0x9E3779B9;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void Decipher(std::vector<uint32_t>& v, const std::array<uint32_t, 4>& key) {
  const size_t n = v.size();
  uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  uint32_t z = 0;
  const auto mix = [&](size_t p, uint32_t e) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
  };
  while (rounds-- > 0) {
    const uint32_t e = (sum >> 2) & 3;
    for (size_t p = n - 1; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mix(p, e);
    }
    z = v[n - 1];
    y = v[0] -= mix(0, e);
    sum -= kDelta;
  }
}

}  // namespace

std::string RTMP_DecryptSecureToken(std::string_view text, std::string_view key_text) {
  const size_t words = (text.size() + 7) / 8;
  if (words == 0) return {};
  std::array<uint32_t, 4> key{};
  for (size_t i = 0; i < std::min<size_t>(key_text.size(), 16); ++i) {
    key[i / 4] |= uint32_t{static_cast<uint8_t>(key_text[i])} << (8 * (i % 4));
  }
  std::vector<uint32_t> data(words);
  for (size_t i = 0; i < words * 4; ++i) {
    const size_t digit = 2 * i;
    const int high = digit < text.size() ? HexDigit(text[digit]) : 0;
    const int low = digit + 1 < text.size() ? HexDigit(text[digit + 1]) : 0;
    data[i / 4] |= static_cast<uint32_t>(high << 4 | low) << (8 * (i % 4));
  }
  Decipher(data, key);
  std::string answer(text.size() / 2, '\0');
  for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>(data[i / 4] >> (8 * (i % 4)));
  return answer;
}
