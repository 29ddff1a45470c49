#pragma once

#include <openssl/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace service {

// A certificate authority made for one run. It issues a certificate to any host that asks, all on one key.
class Authority {
 public:
  Authority();

  std::string CertificatePem() const;

  // Base64 of the SHA-256 of the hosts' public key, which is how the browser is told to trust it.
  std::string HostKeyDigest() const;

  // Any thread. Makes a server-side connection present a certificate for the host, a name or an address.
  void Certify(SSL* connection, const std::string& host);

  // The same certificate and its key, in PEM, for servers that do not speak TLS through OpenSSL.
  struct HostCredentials {
    std::string certificate_pem;
    std::string key_pem;
  };
  HostCredentials CredentialsFor(const std::string& host);

 private:
  std::shared_ptr<X509> Issue(const std::string& subject, EVP_PKEY* key,
                              const std::map<int, std::string>& extensions) const;
  std::shared_ptr<X509> CertificateFor(const std::string& host);

  const std::shared_ptr<EVP_PKEY> key_;
  const std::shared_ptr<EVP_PKEY> host_key_;
  std::shared_ptr<X509> certificate_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<X509>> issued_;
};

}  // namespace service
