/*
 * Compresses and inflates byte blocks with zlib, and encrypts and decrypts them with DES-CBC
 * through OpenSSL. Each call works on the whole input in memory and returns a new buffer, or
 * nothing after filling in the optional CodecError. Empty input comes back empty from all four
 * operations without touching either library. The calls share no state except the DES cipher,
 * which is fetched once and kept.
 */
#include "lite/NettleCocoa/Utility/Categorys/data_codec.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zlib.h>

#include <memory>

namespace nettle {
namespace {

constexpr size_t kCompressStep = 1024;
constexpr int kDesKeyBytes = 8;

void Report(CodecError* error, int code, const char* description) {
  if (error) *error = {code, description};
}

// DES lives in OpenSSL's legacy provider; it is loaded into a library context of our own, so the process's default
// context keeps exactly the algorithms it had.
struct LegacyContext {
  // The members initialize in this order, and each later one needs `context`. If a step fails,
  // `des` stays null and Des reports the failure.
  OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* legacy = context ? OSSL_PROVIDER_load(context, "legacy") : nullptr;
  OSSL_PROVIDER* base = context ? OSSL_PROVIDER_load(context, "default") : nullptr;
  EVP_CIPHER* des = legacy ? EVP_CIPHER_fetch(context, "DES-CBC", nullptr) : nullptr;
};

const EVP_CIPHER* DesCipher() {
  // Initialized once even when several threads arrive together. A failed load is kept as well and
  // not tried again.
  static LegacyContext* legacy = new LegacyContext;  // Kept for the process: uploads run until it ends.
  return legacy->des;
}

std::optional<platform::Bytes> Des(bool encrypt, platform::ByteView data, const std::string& key, CodecError* error) {
  const char* failure = encrypt ? "Failed ENCryptDES" : "Failed DECryptDES";
  // Comes before the key check, so empty data succeeds with any key. It gets no padding block
  // either, and so both directions agree on it.
  if (data.empty()) return platform::ToBytes(data);
  const EVP_CIPHER* cipher = DesCipher();
  // Only the first 8 bytes of the key are used; a shorter key is refused, since OpenSSL would read
  // past its end.
  if (key.size() < kDesKeyBytes || !cipher) {
    Report(error, -1, failure);
    return std::nullopt;
  }
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
  const auto* secret = reinterpret_cast<const uint8_t*>(key.data());
  // Padding adds 1 to 8 bytes, so one extra block is enough: 5 bytes encrypt to 8, and 16 to 24.
  // The buffer is cut to the real length at the end.
  platform::Bytes out(data.size() + kDesKeyBytes);
  int written = 0, last = 0;
  // The same 8 bytes serve as key and as initialization vector, so both directions must pass the
  // same key. When decrypting, the final step also checks the padding and fails if it doesn't fit.
  if (!context || EVP_CipherInit_ex2(context.get(), cipher, secret, secret, encrypt, nullptr) != 1 ||
      EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
    Report(error, -1, failure);
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace

std::optional<platform::Bytes> BghKYTE::dataByGZipCompressing(platform::ByteView data, CodecError* error, int level,
                                                              int windowBits, int memoryLevel, int strategy) {
  if (data.empty()) return platform::ToBytes(data);
  z_stream stream{};
  // `windowBits` also selects the wrapper by zlib's convention: 15 writes a zlib header, 31 a gzip
  // one. The decompressing side needs a matching value.
  int result = deflateInit2(&stream, level, Z_DEFLATED, windowBits, memoryLevel, strategy);
  if (result != Z_OK) {
    Report(error, result, "Failed deflateInit");
    return std::nullopt;
  }
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  platform::Bytes out(kCompressStep);
  do {
    // Full output buffer: 1024 bytes grow to 2048, and deflate goes on at offset 1024. The pointer
    // is set anew on each round because the resize may move the buffer.
    if (result == Z_BUF_ERROR || stream.total_out >= out.size()) out.resize(out.size() + kCompressStep);
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    // Z_FINISH from the first call on, as all the input is there already. Z_OK or Z_BUF_ERROR then
    // means that more output space is needed.
    result = deflate(&stream, Z_FINISH);
  } while (result == Z_OK || result == Z_BUF_ERROR);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    Report(error, result, "Error deflating payload");
    return std::nullopt;
  }
  out.resize(stream.total_out);
  return out;
}

std::optional<platform::Bytes> BghKYTE::dataByGZipDecompressing(platform::ByteView data, CodecError* error,
                                                                int windowBits) {
  if (data.empty()) return platform::ToBytes(data);
  z_stream stream{};
  int result = inflateInit2(&stream, windowBits);
  if (result != Z_OK) {
    Report(error, result, "Failed inflateInit");
    return std::nullopt;
  }
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  // Starts at one and a half times the input and grows by half of that: 1000 bytes give 1500, then
  // 2250, then 3000. The minimum of 2 keeps `step` at 1 or more, so each growth makes progress
  // even for a single byte.
  const size_t start = std::max<size_t>(data.size() + data.size() / 2, 2);
  const size_t step = start / 2;
  platform::Bytes out(start);
  for (;;) {
    if (result == Z_BUF_ERROR || stream.total_out >= out.size()) {
      // Caps the output, since a small input can inflate to a huge one. It leaves by `break`, not
      // `return`, so that inflateEnd below still frees zlib's state.
      if (out.size() >= kMostInflated) {
        result = Z_MEM_ERROR;
        break;
      }
      out.resize(std::min(out.size() + step, kMostInflated));
    }
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    const uLong before_in = stream.total_in, before_out = stream.total_out;
    result = inflate(&stream, Z_FINISH);
    // Z_STREAM_END leaves here as the success case, along with the real errors; the check after
    // the loop tells them apart.
    if (result != Z_OK && result != Z_BUF_ERROR) break;
    // A truncated stream: the whole input consumed, no progress, and no end.
    if (stream.avail_in == 0 && stream.total_in == before_in && stream.total_out == before_out) {
      result = Z_BUF_ERROR;
      break;
    }
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    Report(error, result, "Error inflating payload");
    return std::nullopt;
  }
  out.resize(stream.total_out);
  return out;
}

std::optional<platform::Bytes> BghKYTE::dataByENCryptDES(platform::ByteView data, const std::string& key,
                                                         CodecError* error) {
  return Des(true, data, key, error);
}

std::optional<platform::Bytes> BghKYTE::dataByDECryptDES(platform::ByteView data, const std::string& key,
                                                         CodecError* error) {
  return Des(false, data, key, error);
}

}  // namespace nettle
