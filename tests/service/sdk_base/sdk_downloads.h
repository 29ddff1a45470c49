#pragma once

#include <openssl/types.h>

#include "tests/service/local_service.h"

namespace service {

// What the SDK downloads: the enciphered configuration archive, signed model packages and the loopback driver. It
// publishes both public keys and the driver's checksum.
class SdkDownloads {
 public:
  using Files = std::map<std::string, std::string>;  // Contents by name.

  explicit SdkDownloads(LocalService& service);

  // In place of the empty document that it starts with.
  void PublishConfig(const std::string& json);
  // Returns the package's URL. A name that begins with "/" is its whole path.
  std::string PublishModel(const std::string& package_name, Files files, const std::string& sign_file_name);

 private:
  void PublishAudioDriver();
  std::string Zip(const Files& files) const;
  Response ServeConfig(const Request& request) const;

  LocalService& service_;
  const std::shared_ptr<EVP_PKEY> config_key_;
  const std::shared_ptr<EVP_PKEY> model_key_;
  std::string config_archive_;
  std::time_t config_modified_ = 0;
};

}  // namespace service
