#pragma once

#include <array>
#include <string>

#include "rtc/wavo/crypto/aes_crypto.h"
#include "rtc/wavo/protocol/packet.h"

namespace wavo {

// Seals and opens the body of a signalling frame or media packet, and corrects its length field. The header stays in
// the clear and gives the nonce. One thread at a time.
class PacketCrypto {
 public:
  using CryptoMode = AesCrypto::EncryptOrDecrypt;
  using Nonce = std::array<uint8_t, AesCrypto::kNonceSize>;

  // The key is raw bytes.
  void SetKey(std::string key, int tag_length);
  size_t tag_length() const { return tag_length_; }

  // A failure leaves the packet as it was.
  [[nodiscard]] bool Encrypt(CopyOnWriteBuffer* packet) const { return DoEncrypOrDecrypt(packet, AesCrypto::kEncrypt); }
  [[nodiscard]] bool Decrypt(CopyOnWriteBuffer* packet) const { return DoEncrypOrDecrypt(packet, AesCrypto::kDecrypt); }

  static Nonce GetIV(ByteSpan packet, const PacketInfo& info);

 private:
  bool DoEncrypOrDecrypt(CopyOnWriteBuffer* packet, CryptoMode mode) const;

  std::string key_;
  size_t tag_length_ = 0;
};

}  // namespace wavo
