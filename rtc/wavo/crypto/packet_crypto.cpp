#include "rtc/wavo/crypto/packet_crypto.h"

#include <algorithm>

namespace wavo {
namespace {

constexpr size_t kMediaLengthOffset = 1;
constexpr size_t kMediaNonceOffset = 3;
constexpr size_t kHeadLengthOffset = 1;
constexpr size_t kBodyLengthOffset = 5;

template <class T>
void StoreBigEndian(T value, uint8_t* out) {
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(value >> 8 * (sizeof(T) - 1 - i));
}

}  // namespace

void PacketCrypto::SetKey(std::string key, int tag_length) {
  key_ = std::move(key);
  // 0 asks for the cipher's full tag.
  tag_length_ = tag_length == 0 ? AesCrypto::kMaxTagLength : static_cast<size_t>(tag_length);
}

PacketCrypto::Nonce PacketCrypto::GetIV(ByteSpan packet, const PacketInfo& info) {
  Nonce nonce{};
  if (info.type != kPacketSignal) {
    std::ranges::copy(packet.subspan(kMediaNonceOffset, nonce.size()), nonce.begin());
    return nonce;
  }
  const auto rest = std::ranges::copy(packet.subspan(kHeadLengthOffset, sizeof(uint32_t)), nonce.begin()).out;
  const ByteSpan head = info.Head(packet);
  std::ranges::copy(head.first(std::min<size_t>(head.size(), nonce.end() - rest)), rest);
  return nonce;
}

bool PacketCrypto::DoEncrypOrDecrypt(CopyOnWriteBuffer* packet, CryptoMode mode) const {
  const ByteSpan input = *packet;
  PacketInfo info;
  if (!ParsePacket(input, &info)) return false;

  CopyOnWriteBuffer output(0, input.size() + AesCrypto::kMaxTagLength);
  output.AppendData(input.first(info.payload_offset));
  const AesCrypto cipher(mistra::AsBytes(key_), tag_length_);
  if (!cipher.AeadEncryptDecrypt(mode, GetIV(input, info), info.Payload(input), &output)) return false;
  const size_t body_length = output.size() - info.payload_offset;
  output.AppendData(input.last(1));

  if (info.type == kPacketSignal) {
    StoreBigEndian<uint32_t>(body_length, output.MutableData() + kBodyLengthOffset);
  } else {
    if (output.size() > UINT16_MAX) return false;
    StoreBigEndian<uint16_t>(output.size(), output.MutableData() + kMediaLengthOffset);
  }
  *packet = std::move(output);
  return true;
}

}  // namespace wavo
