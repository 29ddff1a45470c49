/*
 * Builds and serves three kinds of zip archive. The configuration archive is passed through the
 * RSA private key block by block, so that the public key in the settings recovers it. A model
 * package carries an extra file that lists the MD5 of each other file under one ECDSA signature.
 * The audio driver is served as it is, with its SHA-256 in the settings. Zip builds the archives
 * for all three.
 */
#include "tests/service/sdk_base/sdk_downloads.h"

#include <fmt/chrono.h>
#include <google/protobuf/unknown_field_set.h>
#include <minizip/zip.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "tests/service/core/text.h"
#include "tests/support/home.h"

namespace service {
namespace {

using Bytes = const unsigned char*;

// For an RSA key that is the private-key operation on one PKCS #1 block, for an EC key ECDSA over a digest.
std::string Sign(EVP_PKEY* key, std::string_view bytes) {
  // No digest is set on the context, so the bytes are signed as they are and callers hash them
  // first where that is needed.
  const std::shared_ptr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  // The key's size is only the upper limit for ECDSA, whose DER signatures vary in length; the
  // result is cut to the size that the call reports.
  std::vector<unsigned char> signature(EVP_PKEY_get_size(key));
  size_t size = signature.size();
  if (EVP_PKEY_sign_init(context.get()) != 1 ||
      EVP_PKEY_sign(context.get(), signature.data(), &size, reinterpret_cast<Bytes>(bytes.data()), bytes.size()) != 1) {
    throw std::runtime_error("cannot sign");
  }
  return {signature.begin(), signature.begin() + size};
}

std::string PublicPem(EVP_PKEY* key) {
  const std::shared_ptr<BIO> memory(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(memory.get(), key);
  char* text = nullptr;
  // The text still belongs to the BIO, so it is copied into the result before the BIO is freed.
  const size_t size = BIO_get_mem_data(memory.get(), &text);
  return {text, size};
}

std::string PublicPoint(EVP_PKEY* key) {
  // An uncompressed P-256 point: a format byte and two coordinates of 32 bytes.
  unsigned char point[65];
  size_t size = 0;
  EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &size);
  return {point, point + size};
}

// Fields of equal number may simply follow each other, so a message is a sum of these.
std::string Field(int number, const std::string& bytes) {
  // An unknown field set writes valid protobuf without a generated message class.
  google::protobuf::UnknownFieldSet message;
  message.AddLengthDelimited(number, bytes);
  std::string wire;
  message.SerializeToString(&wire);
  return wire;
}

}  // namespace

SdkDownloads::SdkDownloads(LocalService& service)
    : service_(service), config_key_(EVP_RSA_gen(2048), EVP_PKEY_free), model_key_(EVP_EC_gen("P-256"), EVP_PKEY_free) {
  Json::Value server_config;
  server_config["dec_key"] = Base64(PublicPem(config_key_.get()));
  service.SetSetting("sdk_server_config", server_config);
  service.SetSetting("sdk_model_public_key", Hex(PublicPoint(model_key_.get())));
  // The archive is made before the route exists, so no request finds it empty.
  PublishConfig("{}");
  service.http().Route("sdkres*.quillon.test", "*/serverconfig_enc.zip",
                       std::bind_front(&SdkDownloads::ServeConfig, this));
  PublishAudioDriver();
}

void SdkDownloads::PublishAudioDriver() {
  // The same bytes are hashed and captured by the handler, so the published checksum fits what is
  // served.
  const std::string archive =
      Zip({{"WavoAudioPlugin.driver/Contents/Info.plist",
            "<plist><dict><key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>"}});
  service_.SetSetting("audio_plugin_sha256", Hex(Digest("SHA256", archive)));
  service_.http().Route("plugins.quillon.test", "/WavoAudioPlugin_1_0.zip",
                        [archive](const Request&) { return Response::Content("application/zip", archive); });
}

void SdkDownloads::PublishConfig(const std::string& json) {
  const auto lock = service_.Lock();
  const std::string archive = Zip({{"config.json", json}});
  // PKCS #1 padding takes at least 11 bytes, so a 2048-bit key leaves 245 of its 256 for data. An
  // archive of 600 bytes is split into 245, 245 and 110, and becomes 768 bytes.
  const size_t block_size = EVP_PKEY_get_size(config_key_.get()) - RSA_PKCS1_PADDING_SIZE;
  config_archive_.clear();
  for (size_t offset = 0; offset < archive.size(); offset += block_size) {
    config_archive_ += Sign(config_key_.get(), archive.substr(offset, block_size));
  }
  // HTTP dates count whole seconds. Without the added second, two configurations published within
  // one second would share a date, and the client would get a 304 for the second.
  config_modified_ = std::max(std::time(nullptr), config_modified_ + 1);
}

Response SdkDownloads::ServeConfig(const Request& request) const {
  const std::string modified = fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(config_modified_));
  if (request.Header("if-modified-since") == modified) return Response::Status(304);
  return {.headers = {{"last-modified", modified}}, .body = config_archive_};
}

std::string SdkDownloads::PublishModel(const std::string& package_name, Files files,
                                       const std::string& sign_file_name) {
  const auto lock = service_.Lock();
  std::string signed_list;
  std::string entries;
  // The map yields the names in sorted order, and the signed list and the entries both follow it.
  // The digests go in as raw bytes, not as hex.
  for (const auto& [name, contents] : files) {
    const std::string md5 = Digest("MD5", contents);
    signed_list += name + md5;
    entries += Field(2, Field(1, name) + Field(2, md5));
  }
  // The signature file is added after the loop, so it doesn't list itself. Field 1 holds the
  // signature and each field 2 one file's name and digest.
  files[sign_file_name] = Field(1, Sign(model_key_.get(), Digest("SHA1", signed_list))) + entries;

  const std::string host = "sdkres.quillon.test";
  // Appending an absolute path replaces the left side: "a.zip" gives "/models/a.zip", but
  // "/x/a.zip" stays as it is.
  const std::string path = std::filesystem::path("/models") / package_name;
  service_.http().Route(
      host, path, [package = Zip(files)](const Request&) { return Response::Content("application/zip", package); });
  return "https://" + host + path;
}

std::string SdkDownloads::Zip(const Files& files) const {
  // Each call overwrites this one file, so calls must not overlap; PublishConfig and PublishModel
  // hold the service's lock.
  const std::filesystem::path path = service_.folder() / "download.zip";
  const zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, contents] : files) {
    zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, contents.data(), contents.size());
    zipCloseFileInZip(zip);
  }
  // Closing writes the archive's directory, so the file can't be read back before this.
  zipClose(zip, nullptr);
  return test_support::ReadFile(path);
}

}  // namespace service
