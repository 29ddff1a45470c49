#pragma once

#include <openssl/types.h>

#include <atomic>
#include <memory>
#include <string>

#include "tests/service/local_service.h"

namespace service {

// The live streaming configuration service: answers a client's P-256 key with the configuration text in its JSON
// envelope, gzipped and enciphered with AES-256-GCM under the agreed key, and says 304 to an entity tag that is still
// current. It publishes its public key, application id and URL in the deployment settings.
class LiveConfig {
 public:
  static constexpr char kAppId[] = "6a1f35c2-0d4e-4b8f-9d7e-2c8a5b3f1e90";

  explicit LiveConfig(LocalService& service);

  // Replaces the configuration text, with a new entity tag.
  void Publish(const std::string& text);
  // The next answers have one byte of their ciphertext changed, as on a damaged or forged link.
  void TamperWithAnswers(bool tamper);
  int answers() const { return answers_; }

 private:
  Response Serve(const Request& request);

  LocalService& service_;
  const std::shared_ptr<EVP_PKEY> key_;
  std::string public_key_;  // Base64 of its DER SubjectPublicKeyInfo.
  std::string text_ = "{}";
  int version_ = 0;
  bool tamper_ = false;
  std::atomic<int> answers_ = 0;  // Read by tests without the service's lock.
};

}  // namespace service
