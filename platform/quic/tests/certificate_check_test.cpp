/*
 * Builds certificate chains from two test authorities and checks which of them
 * VerifyCertificateChain accepts. Leaf certificates are turned from PEM into DER, the form put
 * into a chain, while the roots go to files, since trust is passed as a path. One table then
 * varies chain, host and trust file against the expected result.
 */
#include "platform/quic/certificate_check.h"

#include <gnutls/x509.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/service/core/authority.h"
#include "tests/support/home.h"

namespace platform::quic {
namespace {

// The DER form of a PEM certificate, as GnuTLS reads it.
std::string Der(const std::string& pem) {
  gnutls_x509_crt_t certificate = nullptr;
  gnutls_x509_crt_init(&certificate);
  const gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())),
                            static_cast<unsigned>(pem.size())};
  // A non-fatal check, because the fatal kind needs a function that returns void.
  EXPECT_EQ(gnutls_x509_crt_import(certificate, &data, GNUTLS_X509_FMT_PEM), 0);
  gnutls_datum_t der{};
  gnutls_x509_crt_export2(certificate, GNUTLS_X509_FMT_DER, &der);
  std::string out(reinterpret_cast<const char*>(der.data), der.size);
  // GnuTLS allocated this buffer, so its own free releases it, after the copy into out.
  gnutls_free(der.data);
  gnutls_x509_crt_deinit(certificate);
  return out;
}

std::filesystem::path TrustFile(const service::Authority& authority, const std::string& name) {
  const std::filesystem::path file = test_support::Home() / name;
  // The temporary stream closes at the end of the statement, so the PEM is written out before the
  // path is returned.
  std::ofstream(file) << authority.CertificatePem();
  return file;
}

TEST(VerifyCertificateChain, AcceptsOnlyAChainOfTheTrustedAuthorityForTheHost) {
  service::Authority authority;
  service::Authority stranger;
  const std::filesystem::path trusted = TrustFile(authority, "trusted.pem");
  const std::filesystem::path other = TrustFile(stranger, "other.pem");
  const CertificateChain named = {Der(authority.CredentialsFor("quic.live.quillon.test").certificate_pem)};
  const CertificateChain address = {Der(authority.CredentialsFor("127.0.0.1").certificate_pem)};

  struct Case {
    const CertificateChain* chain;
    std::string host;
    std::filesystem::path trust;
    bool accepted;
  };
  const CertificateChain empty;
  // The refused cases differ from an accepted one in a single respect: another host, another
  // authority, no certificates, or a trust file that nothing here writes.
  for (const Case& c :
       {Case{&named, "quic.live.quillon.test", trusted, true}, Case{&address, "127.0.0.1", trusted, true},
        Case{&named, "other.quillon.test", trusted, false}, Case{&named, "quic.live.quillon.test", other, false},
        Case{&empty, "quic.live.quillon.test", trusted, false},
        Case{&named, "quic.live.quillon.test", test_support::Home() / "missing.pem", false}}) {
    const Status verified = VerifyCertificateChain(*c.chain, c.host, c.trust);
    EXPECT_EQ(verified.ok(), c.accepted) << c.host << " " << c.trust << ": " << verified.error();
    // A refusal must also give its reason.
    if (!c.accepted) {
      EXPECT_FALSE(verified.error().empty());
    }
  }
  EXPECT_FALSE(VerifyCertificateChain({"not a certificate"}, "quic.live.quillon.test", trusted).ok());
}

}  // namespace
}  // namespace platform::quic
