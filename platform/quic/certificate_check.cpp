/*
 * Checks a server's certificate chain against a set of authorities and then against the host name.
 * The authorities are loaded first, the DER certificates are parsed in order, GnuTLS judges the
 * chain, and the first certificate must name the host. A step that goes wrong returns a Failure
 * with its reason; an empty Status at the end means that both checks passed.
 */
#include "platform/quic/certificate_check.h"

#include <gnutls/x509.h>

#include <memory>

namespace platform::quic {
namespace {

struct TrustListDeleter {
  // The 1 asks GnuTLS to free the list's authorities along with the list.
  void operator()(gnutls_x509_trust_list_st* list) const { gnutls_x509_trust_list_deinit(list, 1); }
};
struct CertificateDeleter {
  void operator()(gnutls_x509_crt_int* certificate) const { gnutls_x509_crt_deinit(certificate); }
};
using TrustList = std::unique_ptr<gnutls_x509_trust_list_st, TrustListDeleter>;
using Certificate = std::unique_ptr<gnutls_x509_crt_int, CertificateDeleter>;

Failure GnutlsFailure(const char* what, int code) { return Failure{std::string(what) + ": " + gnutls_strerror(code)}; }

}  // namespace

Status VerifyCertificateChain(const CertificateChain& chain, const std::string& host,
                              const std::filesystem::path& trust_file) {
  if (chain.empty()) return Failure{"the server sent no certificate"};
  gnutls_x509_trust_list_t raw_list = nullptr;
  if (const int code = gnutls_x509_trust_list_init(&raw_list, 0); code < 0) return GnutlsFailure("trust list", code);
  TrustList list(raw_list);
  const int added = trust_file.empty() ? gnutls_x509_trust_list_add_system_trust(list.get(), 0, 0)
                                       : gnutls_x509_trust_list_add_trust_file(list.get(), trust_file.c_str(), nullptr,
                                                                               GNUTLS_X509_FMT_PEM, 0, 0);
  // The count of authorities added; a negative value is an error, and 0 leaves nothing to check
  // against.
  if (added <= 0)
    return Failure{"no authority to trust in " + (trust_file.empty() ? "the system" : trust_file.string())};

  std::vector<Certificate> owned;
  std::vector<gnutls_x509_crt_t> certificates;
  for (const std::string& der : chain) {
    gnutls_x509_crt_t certificate = nullptr;
    if (const int code = gnutls_x509_crt_init(&certificate); code < 0) return GnutlsFailure("certificate", code);
    // Owned before the import, so that a certificate that fails to parse is still freed.
    owned.emplace_back(certificate);
    const gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(der.data())),
                              static_cast<unsigned>(der.size())};
    if (const int code = gnutls_x509_crt_import(certificate, &data, GNUTLS_X509_FMT_DER); code < 0) {
      return GnutlsFailure("unreadable certificate", code);
    }
    certificates.push_back(certificate);
  }
  unsigned status = 0;
  const int code = gnutls_x509_trust_list_verify_crt(list.get(), certificates.data(),
                                                     static_cast<unsigned>(certificates.size()), 0, &status, nullptr);
  // A negative code means the check could not run; a chain that was checked and refused gives code
  // 0 with bits set in status.
  if (code < 0) return GnutlsFailure("chain check", code);
  if (status != 0) {
    gnutls_datum_t text{};
    gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0);
    std::string reason(reinterpret_cast<const char*>(text.data), text.size);
    gnutls_free(text.data);
    return Failure{reason};
  }
  // The chain check above says nothing of names. The server's own certificate has to come first in
  // the chain.
  if (!gnutls_x509_crt_check_hostname(certificates.front(), host.c_str())) {
    return Failure{"the certificate does not name " + host};
  }
  return {};
}

}  // namespace platform::quic
