/*
 * Creates a certificate authority in memory and issues host certificates from it. The constructor
 * makes two keys, one that signs and one shared by all hosts, and a self-signed root.
 * CertificateFor issues a host's certificate on first request and keeps it; Certify and
 * CredentialsFor deliver it to a connection or as PEM text. The mutex guards the kept
 * certificates; the keys and the root do not change after construction.
 */
#include "tests/service/core/authority.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <random>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr long kDay = 24 * 60 * 60;

std::shared_ptr<EVP_PKEY> NewKey() { return {EVP_EC_gen("P-256"), EVP_PKEY_free}; }

// inet_pton returns 1 only for a valid address, so host names fail both attempts.
bool IsAddress(const std::string& host) {
  in6_addr address;
  return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

}  // namespace

Authority::Authority() : key_(NewKey()), host_key_(NewKey()) {
  certificate_ = Issue("Local service authority " + RandomHex(4), key_.get(),
                       {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
}

std::shared_ptr<X509> Authority::Issue(const std::string& subject, EVP_PKEY* key,
                                       const std::map<int, std::string>& extensions) const {
  std::shared_ptr<X509> owner(X509_new(), X509_free);
  X509* certificate = owner.get();
  // While the constructor issues the root, certificate_ is still null, so the certificate names
  // itself as issuer and is self-signed.
  X509* issuer = certificate_ ? certificate_.get() : certificate;
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), std::random_device()());
  // Valid from a day ago, so a client whose clock runs somewhat behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -kDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 30 * kDay);
  X509_set_pubkey(certificate, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
  // Must follow the subject name, because for the root the issuer's name is read from this same
  // certificate.
  X509_set_issuer_name(certificate, X509_get_subject_name(issuer));
  for (const auto& [id, value] : extensions) {
    const std::shared_ptr<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, nullptr, id, value.c_str()),
                                                    X509_EXTENSION_free);
    if (extension) X509_add_ext(certificate, extension.get(), -1);
  }
  // Comes last, since the signature covers all the fields set above.
  X509_sign(certificate, key_.get(), EVP_sha256());
  return owner;
}

std::string Authority::CertificatePem() const {
  const std::shared_ptr<BIO> memory(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(memory.get(), certificate_.get());
  char* text = nullptr;
  const size_t size = BIO_get_mem_data(memory.get(), &text);
  return {text, size};
}

std::string Authority::HostKeyDigest() const {
  // The first call only measures the encoding; the second writes it.
  std::string der(i2d_PUBKEY(host_key_.get(), nullptr), '\0');
  // A separate pointer, because i2d_PUBKEY moves it past the bytes written.
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  i2d_PUBKEY(host_key_.get(), &out);
  return Base64(Digest("SHA256", der));
}

std::shared_ptr<X509> Authority::CertificateFor(const std::string& host) {
  const std::lock_guard lock(mutex_);
  // A new host gets an empty slot, which is filled below under the same lock, so two threads
  // cannot both issue for it.
  auto& certificate = issued_[host];
  if (!certificate) {
    certificate =
        Issue("Local service", host_key_.get(),
              {{NID_subject_alt_name, (IsAddress(host) ? "IP:" : "DNS:") + host}, {NID_ext_key_usage, "serverAuth"}});
  }
  return certificate;
}

void Authority::Certify(SSL* connection, const std::string& host) {
  // OpenSSL takes its own references to the certificate and key, so the connection may outlive the
  // temporary pointer.
  SSL_use_certificate(connection, CertificateFor(host).get());
  SSL_use_PrivateKey(connection, host_key_.get());
}

Authority::HostCredentials Authority::CredentialsFor(const std::string& host) {
  const auto pem = [](auto write) {
    const std::shared_ptr<BIO> memory(BIO_new(BIO_s_mem()), BIO_free);
    write(memory.get());
    char* text = nullptr;
    const size_t size = BIO_get_mem_data(memory.get(), &text);
    // Copies the text, as the buffer belongs to the BIO and is freed on return.
    return std::string(text, size);
  };
  const std::shared_ptr<X509> certificate = CertificateFor(host);
  return {pem([&](BIO* out) { PEM_write_bio_X509(out, certificate.get()); }), pem([&](BIO* out) {
            // With no cipher given, the key is written unencrypted, so the receiving server needs
            // no passphrase.
            PEM_write_bio_PrivateKey(out, host_key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
          })};
}

}  // namespace service
