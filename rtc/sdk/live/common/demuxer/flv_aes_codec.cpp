/*
 * Turns the application's hexadecimal key and IV into bytes once, at construction, and then
 * decrypts payloads in place with OpenSSL. The constructor sets enabled_ only after the mode, the
 * sizes and every digit have passed, and Decode and both queries rest on that flag. Decode does
 * not look at the mode, so picking the payloads to hand to it is up to the caller, with the help
 * of the two queries.
 */
#include "rtc/sdk/live/common/demuxer/flv_aes_codec.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

namespace {

constexpr size_t kBlockSize = 16;
constexpr size_t kIvDigits = 32;

// Two digits make a byte, the high half first: "1F" gives 1 << 4 | 15 = 31. An odd length or any
// other character refuses the whole text.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return bytes;
}

// The size is in bytes. The constructor lets only 16, 24 and 32 through, so the default stands for
// 32.
const EVP_CIPHER* CipherFor(size_t key_size) {
  switch (key_size) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    default:
      return EVP_aes_256_cbc();
  }
}

}  // namespace

FLVAESCodec::FLVAESCodec(const AESCodecParams& params) : params_(params) {
  if (params.mode == AESCodecParams::kNone) {
    MISTRA_LOG(kInfo, "Aes mode is none. No need to decode.");
    return;
  }
  // Relies on the modes being numbered 1 to 3 without a gap; any other number leaves the codec
  // off.
  if (params.mode < AESCodecParams::kKeyFramesAndParameterSets || params.mode > AESCodecParams::kKeyFrames) return;
  const size_t key_digits = params.key.size();
  // The 32, 48 or 64 digits become 16, 24 or 32 bytes, for AES-128, AES-192 or AES-256.
  const bool sizes_fit = (key_digits == 32 || key_digits == 48 || key_digits == 64) && params.iv.size() == kIvDigits;
  auto key = sizes_fit ? FromHex(params.key) : std::nullopt;
  auto iv = sizes_fit ? FromHex(params.iv) : std::nullopt;
  if (!key || !iv) {
    MISTRA_LOG(kError, "Invalid aes iv or key. mode:{} iv size:{} key size:{}", params.mode, params.iv.size(),
               key_digits);
    return;
  }
  key_ = std::move(*key);
  iv_ = std::move(*iv);
  enabled_ = true;
}

bool FLVAESCodec::Decode(uint8_t* data, size_t count) const {
  if (!enabled_ || !data || count < kBlockSize) return false;
  // The tail past the last whole block is left as it came: of 50 bytes, 48 are decrypted and 2
  // stay.
  const size_t whole = count - count % kBlockSize;
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!context) return false;
  // OpenSSL may write up to a block more than it is given. The separate buffer also keeps data
  // untouched until every step has succeeded.
  std::vector<uint8_t> plain(whole + kBlockSize);
  int written = 0;
  int final_written = 0;
  // Padding is turned off after the init and before the final step, which would otherwise take the
  // last block for padding and strip or refuse it.
  if (EVP_DecryptInit_ex(context.get(), CipherFor(key_.size()), nullptr, key_.data(), iv_.data()) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
      EVP_DecryptUpdate(context.get(), plain.data(), &written, data, static_cast<int>(whole)) != 1 ||
      EVP_DecryptFinal_ex(context.get(), plain.data() + written, &final_written) != 1 ||
      static_cast<size_t>(written + final_written) != whole) {
    return false;
  }
  std::copy_n(plain.begin(), whole, data);
  return true;
}

// True for modes 1 and 3.
bool FLVAESCodec::IsNeedDecodeIFrame() const {
  return enabled_ &&
         (params_.mode == AESCodecParams::kKeyFramesAndParameterSets || params_.mode == AESCodecParams::kKeyFrames) &&
         !params_.key.empty() && !params_.iv.empty();
}

// True for modes 1 and 2.
bool FLVAESCodec::IsNeedDecodeSPSPPS() const {
  return enabled_ &&
         (params_.mode == AESCodecParams::kKeyFramesAndParameterSets ||
          params_.mode == AESCodecParams::kParameterSets) &&
         !params_.key.empty() && !params_.iv.empty();
}

}  // namespace mistra::live
