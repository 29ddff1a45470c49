/*
 * Seals or opens one packet with AES-128-GCM and appends the result to what the output already
 * holds. A sealed packet is the cipher text followed by its tag, and on failure the output returns
 * to its former length.
 */
#include "rtc/wavo/crypto/aes_crypto.h"

#include <openssl/evp.h>

#include "rtc/mistra_base/cipher/openssl_ptr.h"

namespace wavo {
namespace {

// Looking the algorithm up costs more than enciphering a packet.
const EVP_CIPHER* Algorithm() {
  static const EVP_CIPHER* const algorithm = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
  return algorithm;
}

}  // namespace

bool AesCrypto::AeadEncryptDecrypt(EncryptOrDecrypt mode, ByteSpan nonce, ByteSpan input,
                                   CopyOnWriteBuffer* output) const {
  if (key_.size() != kKeySize || nonce.size() != kNonceSize) return false;
  if (tag_length_ == 0 || tag_length_ > kMaxTagLength) return false;
  const bool sealing = mode == kEncrypt;
  if (!sealing && input.size() < tag_length_) return false;

  const ByteSpan text = sealing ? input : input.first(input.size() - tag_length_);
  const size_t start = output->size();
  output->SetSize(start + text.size() + (sealing ? tag_length_ : 0));
  // The pointer is taken after resizing, which may move the buffer.
  uint8_t* const out = output->MutableData() + start;

  const auto context = mistra::Own(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto tag_control = [&](int request, const uint8_t* tag) {
    return EVP_CIPHER_CTX_ctrl(context.get(), request, static_cast<int>(tag_length_), const_cast<uint8_t*>(tag)) > 0;
  };
  int written = 0;
  // The order matters: when opening, the expected tag must be set before the final step, which
  // verifies it; when sealing, the tag exists only after that step. Empty text skips the update
  // and leaves written at 0.
  const bool ok =
      context && EVP_CipherInit_ex2(context.get(), Algorithm(), key_.data(), nonce.data(), mode, nullptr) &&
      (sealing || tag_control(EVP_CTRL_AEAD_SET_TAG, input.data() + text.size())) &&
      (text.empty() || EVP_CipherUpdate(context.get(), out, &written, text.data(), static_cast<int>(text.size()))) &&
      EVP_CipherFinal_ex(context.get(), out + written, &written) &&
      (!sealing || tag_control(EVP_CTRL_AEAD_GET_TAG, out + text.size()));
  // This also removes text that was already deciphered when the tag turns out not to match.
  if (!ok) output->SetSize(start);
  return ok;
}

}  // namespace wavo
