/*
 * Builds request packets and takes response packets apart, with a chained TEA cipher around the
 * inner part. Packing works from the inside out: head and body get length prefixes, are enciphered
 * together, and then follow the plain outer fields under a total length. Unpacking peels the
 * layers in the opposite order but expects other fields, so it does not undo PackSsoRequestPacket.
 * Both read the key from the same setting at each call.
 */
#include "rtc/wavo/completion_report/sso_packet.h"

#include <utility>

#include "platform/base/byte_io.h"
#include "platform/base/random.h"
#include "platform/system/settings.h"

namespace wavo {
namespace {

using platform::ByteReader;
using platform::Bytes;
using platform::ByteView;
using platform::ByteWriter;

constexpr uint32_t kTeaDelta = 0x9E3779B9;
constexpr uint32_t kTeaRounds = 16;
constexpr size_t kBlockSize = 8;
// The stream is a byte that counts the padding, the padding, salt, the message and zeros.
constexpr size_t kCountAndSaltSize = 3;
constexpr size_t kTrailingZeros = 7;
constexpr uint8_t kPaddingMask = 0x07;

uint32_t Mix(uint32_t half, uint32_t sum, uint32_t key_a, uint32_t key_b) {
  return ((half << 4) + key_a) ^ (half + sum) ^ ((half >> 5) + key_b);
}

uint64_t TeaEncrypt(uint64_t block, const TeaKey& key) {
  uint32_t y = block >> 32, z = block;
  for (uint32_t round = 1; round <= kTeaRounds; ++round) {
    y += Mix(z, round * kTeaDelta, key[0], key[1]);
    z += Mix(y, round * kTeaDelta, key[2], key[3]);
  }
  return uint64_t{y} << 32 | z;
}

uint64_t TeaDecrypt(uint64_t block, const TeaKey& key) {
  uint32_t y = block >> 32, z = block;
  // Rounds and halves run backwards because z was changed last, with the final y. The product
  // wraps at 32 bits to the same sums that TeaEncrypt used, so no running sum is kept.
  for (uint32_t round = kTeaRounds; round >= 1; --round) {
    z -= Mix(y, round * kTeaDelta, key[2], key[3]);
    y -= Mix(z, round * kTeaDelta, key[0], key[1]);
  }
  return uint64_t{y} << 32 | z;
}

// The setting's first 16 bytes, filled up with zeros.
TeaKey DeployedKey() {
  std::string text = platform::system::SettingString("sdk_report_key");
  text.resize(sizeof(TeaKey));
  ByteReader reader(text);
  return {reader.U32(), reader.U32(), reader.U32(), reader.U32()};
}

// A length prefix counts itself.
template <class Prefix = uint32_t>
void PutPrefixed(ByteWriter& writer, ByteView bytes) {
  writer.Write<Prefix>(sizeof(Prefix) + bytes.size()).Put(bytes);
}

// A prefix below its own size wraps around to more than any packet holds.
std::string_view TakePrefixed(ByteReader& reader) { return reader.Text(size_t{reader.U32()} - sizeof(uint32_t)); }

}  // namespace

Bytes TeaEncryptChained(ByteSpan plain, const TeaKey& key) {
  // The outer modulo turns a full block of padding into none: 6 plain bytes make 3 + 6 + 7 = 16
  // and need 0, while 7 make 17 and need 7.
  const size_t padding = (kBlockSize - (kCountAndSaltSize + plain.size() + kTrailingZeros) % kBlockSize) % kBlockSize;
  Bytes stream = platform::RandomBytes(kCountAndSaltSize + padding);
  // Only the low three bits carry the padding length; the upper five stay random and are masked
  // off when deciphering.
  stream[0] = (stream[0] & ~kPaddingMask) | padding;
  platform::Append(stream, plain);
  stream.resize(stream.size() + kTrailingZeros);

  ByteWriter writer;
  uint64_t cipher = 0, mixed = 0;
  for (ByteReader reader(stream); reader.remaining() > 0;) {
    // Each block is mixed with the previous cipher block before TEA and with the previous mixed
    // block after it. Both start at 0, so the first block goes through plain TEA.
    const uint64_t previous_mixed = std::exchange(mixed, reader.U64() ^ cipher);
    cipher = TeaEncrypt(mixed, key) ^ previous_mixed;
    writer.U64(cipher);
  }
  return writer.Take();
}

std::optional<Bytes> TeaDecryptChained(ByteSpan cipher_text, const TeaKey& key) {
  // Even an empty message takes 3 + 7 bytes and is padded to 16, so fewer than two blocks cannot
  // be a valid stream.
  if (cipher_text.size() < 2 * kBlockSize || cipher_text.size() % kBlockSize != 0) return std::nullopt;
  ByteWriter writer;
  uint64_t cipher = 0, mixed = 0;
  for (ByteReader reader(cipher_text); reader.remaining() > 0;) {
    const uint64_t previous_cipher = std::exchange(cipher, reader.U64());
    // The right-hand side still holds the previous mixed block, which takes off the outer layer
    // before TEA is undone; the previous cipher block then takes off the inner one.
    mixed = TeaDecrypt(cipher ^ mixed, key);
    writer.U64(mixed ^ previous_cipher);
  }
  const ByteSpan stream = writer.bytes();
  const size_t start = kCountAndSaltSize + (stream[0] & kPaddingMask);
  // The zeros serve as the integrity check, since a wrong key or a changed block garbles them. The
  // size is tested first: with 7 bytes of padding, two blocks are one byte short (10 + 7 > 16).
  if (start + kTrailingZeros > stream.size() || std::ranges::count(stream.last(kTrailingZeros), 0) != kTrailingZeros) {
    return std::nullopt;
  }
  return Bytes(stream.begin() + start, stream.end() - kTrailingZeros);
}

CopyOnWriteBuffer PackSsoRequestPacket(const SsoRequestPacket& packet) {
  const SsoRequestHeader& header = packet.header;
  ByteWriter head;
  head.U32(header.request_sequence).U32(header.app_id).Put(header.account_block);
  for (const auto* text :
       {&header.head_text1, &header.service_command, &header.head_text3, &header.head_text4, &header.head_text5}) {
    PutPrefixed(head, *text);
  }
  PutPrefixed<uint16_t>(head, header.head_short_text);

  ByteWriter inner;
  PutPrefixed(inner, head.bytes());
  PutPrefixed(inner, ByteSpan(packet.body));

  ByteWriter outer;
  PutPrefixed(outer.U32(packet.outer_word).U8(packet.outer_byte1), packet.outer_text1);
  PutPrefixed(outer.U8(packet.outer_byte2), packet.outer_text2);
  outer.Put(TeaEncryptChained(inner.bytes(), DeployedKey()));

  ByteWriter whole;
  PutPrefixed(whole, outer.bytes());
  return CopyOnWriteBuffer(ByteSpan(whole.bytes()));
}

std::optional<SSOResponsePacket> UnpackSsoRequestPacket(ByteSpan bytes) {
  ByteReader outer(bytes);
  // The leading length counts itself, so it has to equal the whole input; a truncated packet or
  // one with extra bytes is refused here.
  if (outer.U32() != bytes.size()) return std::nullopt;
  // Braces evaluate their elements from left to right, so the order of the reads is the order on
  // the wire. The same holds for the header below.
  SSOResponsePacket packet{outer.U32(), outer.U8(), outer.U8(), std::string(TakePrefixed(outer))};
  const auto plain = TeaDecryptChained(outer.rest(), DeployedKey());
  if (!plain) return std::nullopt;

  ByteReader inner(*plain);
  const auto text = [&] { return std::string(TakePrefixed(inner)); };
  packet.header = {inner.U32(), inner.U32(), inner.U32(), text(), text(), text(), inner.U32()};
  packet.body = CopyOnWriteBuffer(TakePrefixed(inner));
  return inner.ok() ? std::optional(packet) : std::nullopt;
}

}  // namespace wavo
