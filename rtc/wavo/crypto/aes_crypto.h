#pragma once

#include "rtc/wavo/aliases.h"

namespace wavo {

// AES-128-GCM without additional data, over a borrowed key. A sealed message is the cipher text and then the tag.
class AesCrypto {
 public:
  static constexpr size_t kKeySize = 16;
  static constexpr size_t kNonceSize = 12;
  static constexpr size_t kMaxTagLength = 16;

  enum EncryptOrDecrypt { kDecrypt = 0, kEncrypt = 1 };

  AesCrypto(ByteSpan key, size_t tag_length) : key_(key), tag_length_(tag_length) {}

  // They append to `output`, which a failure leaves as it was.
  bool Encrypt(ByteSpan nonce, ByteSpan input, CopyOnWriteBuffer* output) const {
    return AeadEncryptDecrypt(kEncrypt, nonce, input, output);
  }
  bool Decrypt(ByteSpan nonce, ByteSpan input, CopyOnWriteBuffer* output) const {
    return AeadEncryptDecrypt(kDecrypt, nonce, input, output);
  }
  bool AeadEncryptDecrypt(EncryptOrDecrypt mode, ByteSpan nonce, ByteSpan input, CopyOnWriteBuffer* output) const;

 private:
  ByteSpan key_;
  size_t tag_length_;
};

}  // namespace wavo
