#include "rtc/mistra_base/model_downloader/general_model_sign_verifier.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>

#include "platform/base/encoding.h"
#include "platform/base/file.h"
#include "platform/system/settings.h"
#include "rtc/mistra_base/cipher/cipher_utils.h"
#include "rtc/mistra_base/cipher/openssl_ptr.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/pb/message.h"

namespace mistra {
namespace {

constexpr uint64_t kSignatureFileSizeLimit = 5 << 20;
// The setting that holds the signer's key.
constexpr char GENERAL_PUB_KEY[] = "sdk_model_public_key";
// The DER that turns an uncompressed P-256 point into a SubjectPublicKeyInfo.
constexpr char kP256KeyPrefixHex[] = "3059301306072a8648ce3d020106082a8648ce3d030107034200";

struct FileInfo {
  std::string name;
  std::string md5;  // Raw.

  static void Fields(auto& m, auto field) {
    field(1, m.name);
    field(2, m.md5);
  }
};

struct ModelInfo {
  std::string signature;  // DER.
  std::vector<FileInfo> files;

  static void Fields(auto& m, auto field) {
    field(1, m.signature);
    field(2, m.files);
  }
};

std::optional<ModelInfo> DecodeProtoBufFile(const fs::path& path) {
  std::error_code error;
  if (fs::file_size(path, error) >= kSignatureFileSizeLimit || error) return std::nullopt;
  const auto contents = platform::ReadFile(path);
  if (contents) return pb::Decode<ModelInfo>(AsBytes(*contents));
  MISTRA_LOG(kError, "read file failed. path:{}", path);
  return std::nullopt;
}

auto GeneralPublicKey() {
  const std::string point = platform::system::SettingString(GENERAL_PUB_KEY);
  const platform::Bytes der = platform::HexDecode(kP256KeyPrefixHex + point).value_or(platform::Bytes());
  const uint8_t* cursor = der.data();
  return Own(d2i_PUBKEY(nullptr, &cursor, der.size()), EVP_PKEY_free);
}

bool DigestFileList(const std::vector<FileInfo>& files, CipherUtils::Sha1Digest& digest) {
  const auto sha1 = CipherUtils::NewSha1Ctx();
  const auto add = [&](const FileInfo& file) { return CipherUtils::Sha1Update(sha1, AsBytes(file.name + file.md5)); };
  return CipherUtils::Sha1Init(sha1) && std::ranges::all_of(files, add) && CipherUtils::Sha1Final(sha1, digest);
}

bool VerifySignature(const ModelInfo& info) {
  CipherUtils::Sha1Digest digest;
  if (!DigestFileList(info.files, digest)) return false;

  const auto key = GeneralPublicKey();
  const auto context = Own(key ? EVP_PKEY_CTX_new(key.get(), nullptr) : nullptr, EVP_PKEY_CTX_free);
  const ByteSpan signature = AsBytes(info.signature);
  const bool valid =
      context && EVP_PKEY_verify_init(context.get()) == 1 &&
      EVP_PKEY_verify(context.get(), signature.data(), signature.size(), digest.data(), digest.size()) == 1;
  ERR_clear_error();
  return valid;
}

bool HasDigest(const fs::path& path, const std::string& expected_md5) {
  std::ifstream file(path, std::ios::binary);
  const auto md5 = CipherUtils::NewMd5Ctx();
  if (!CipherUtils::Md5Init(md5)) return false;
  char block[16 << 10];
  while (const size_t size = file.read(block, sizeof block).gcount()) {
    if (!CipherUtils::Md5Update(md5, AsBytes({block, size}))) return false;
  }
  CipherUtils::Md5Digest digest;
  return file.eof() && CipherUtils::Md5Final(md5, digest) && AsText(digest) == expected_md5;
}

}  // namespace

std::optional<std::vector<std::string>> GeneralModelSignVerifier::GetVerifiedFilesName(
    const fs::path& model_dir, const std::string& sign_file_name) {
  if (model_dir.empty()) return std::nullopt;
  const std::optional<ModelInfo> info = DecodeProtoBufFile(model_dir / sign_file_name);
  if (!info) return std::nullopt;
  if (!VerifySignature(*info)) {
    MISTRA_LOG(kError, "check signature file `{}` failed, result:0", sign_file_name);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const FileInfo& file : info->files) {
    const fs::path path = model_dir / file.name;
    if (platform::IsInsideFolder(path, model_dir) && HasDigest(path, file.md5)) {
      names.push_back(file.name);
    } else {
      MISTRA_LOG(kError, "check md5 failed, file:{}", file.name);
    }
  }
  if (names.empty()) return std::nullopt;
  return names;
}

}  // namespace mistra
