#include "platform/base/random.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <random>

#include "platform/base/encoding.h"

namespace platform {
namespace {

void Fill(void* bytes, size_t count) {
  // Going on without randomness would give predictable keys.
  if (RAND_bytes(static_cast<uint8_t*>(bytes), static_cast<int>(count)) != 1) std::abort();
}

struct Generator {
  using result_type = uint64_t;
  static constexpr uint64_t min() { return 0; }
  static constexpr uint64_t max() { return UINT64_MAX; }
  uint64_t operator()() const { return RandomUint64(); }
};

}  // namespace

Bytes RandomBytes(size_t count) {
  Bytes bytes(count);
  if (count > 0) Fill(bytes.data(), count);
  return bytes;
}

uint64_t RandomUint64() {
  uint64_t value = 0;
  Fill(&value, sizeof value);
  return value;
}

uint32_t RandomUint32() { return static_cast<uint32_t>(RandomUint64()); }

int64_t RandomInRange(int64_t low, int64_t high) {
  Generator generator;
  return low < high ? std::uniform_int_distribution<int64_t>(low, high)(generator) : low;
}

std::string RandomUuid() {
  Bytes bytes = RandomBytes(16);
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // The version.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // The variant.
  std::string text = HexEncode(bytes, LetterCase::kUpper);
  for (const size_t position : {8, 13, 18, 23}) text.insert(position, 1, '-');
  return text;
}

}  // namespace platform
