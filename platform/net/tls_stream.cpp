/*
 * Carries a client's TLS session over another stream, with OpenSSL doing the cryptography in
 * memory and Engine doing the input and output. Receive alternates between decrypting and reading
 * the transport, and serves the handshake as well as later reads. Flush passes on whatever OpenSSL
 * has produced, whether from a write, the handshake or a shutdown. Each direction holds at most
 * one completion, stored only when a call returns kIoPending. Until the handshake has set
 * established_, Read and Write are refused.
 */
#include "platform/net/tls_stream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>

#include "platform/net/address.h"
#include "platform/system/settings.h"

namespace platform::net {
namespace {

// Also the most that one Write accepts: of 100,000 bytes it takes 65,536, and the caller offers
// the other 34,464 again.
constexpr size_t kChunkSize = 64 << 10;

using Session = std::unique_ptr<SSL, void (*)(SSL*)>;

// With an unreadable trust file nothing is trusted.
Session NewSession() {
  // SSL_new takes a reference of its own, so the session keeps the context alive after this
  // pointer lets go.
  const std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  const std::filesystem::path ca_file = system::GetNetworkSettings().ca_file;
  if (ca_file.empty()) {
    SSL_CTX_set_default_verify_paths(context.get());
  } else {
    SSL_CTX_load_verify_file(context.get(), ca_file.c_str());
  }
  // Without this a client's handshake would succeed even with a certificate that fails the check.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION);
  return {SSL_new(context.get()), SSL_free};
}

// Must run before the handshake, which does the checking. An address is matched against the
// certificate's addresses and is not sent as the server name, since that extension carries only
// names.
bool ExpectHost(SSL* session, const std::string& host) {
  if (IpAddress::Parse(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()) == 1;
  // An empty name would switch the check off.
  return !host.empty() && SSL_set1_host(session, host.c_str()) == 1 &&
         SSL_set_tlsext_host_name(session, host.c_str()) == 1;
}

}  // namespace

// OpenSSL works on two memory buffers; this moves bytes between them and the transport.
class TlsStream::Engine {
 public:
  Engine(std::unique_ptr<Stream> transport, const std::string& host)
      : host_is_valid_(ExpectHost(session_.get(), host)), transport_(std::move(transport)) {
    // The session now owns both buffers and frees them. An empty memory buffer asks for a retry by
    // default, so running dry shows up as SSL_ERROR_WANT_READ and not as the end of the stream.
    SSL_set_bio(session_.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  }

  Stream& transport() { return *transport_; }

  // A host that could not be set is reported here, before any byte has gone out.
  int Handshake(Completion done) { return host_is_valid_ ? StartReceiving(std::move(done)) : kCertificateInvalid; }

  int Read(std::span<uint8_t> buffer, Completion done) {
    if (!established_) return kSocketNotConnected;
    // Kept because the decrypting may happen later, in OnTransportRead; the caller's buffer must
    // last until then.
    read_buffer_ = buffer;
    return StartReceiving(std::move(done));
  }

  int Write(ByteView bytes, Completion done) {
    if (!established_) return kSocketNotConnected;
    // SSL_write is not defined for zero bytes.
    if (bytes.empty()) return 0;
    ERR_clear_error();
    // The memory buffer grows as needed, so this does not wait for the transport. The count is
    // kept for OnTransportWritten, which reports it when the write completes later.
    accepted_ = SSL_write(session_.get(), bytes.data(), std::min(bytes.size(), kChunkSize));
    if (accepted_ <= 0) return kTlsProtocolError;
    const int result = Flush();
    if (result == kIoPending) on_written_ = std::move(done);
    return result == kOk ? accepted_ : result;
  }

  bool IsConnected() const {
    if (!established_) return false;
    // Bytes that have arrived but are not yet read count as connected, even after the peer has
    // closed, so that the caller still fetches them.
    const bool has_unread = SSL_pending(session_.get()) > 0 || BIO_pending(SSL_get_rbio(session_.get())) > 0;
    return has_unread || (!(SSL_get_shutdown(session_.get()) & SSL_RECEIVED_SHUTDOWN) && transport_->IsConnected());
  }

  void Disconnect() {
    // The completions are taken out and not called. They are destroyed only when the function
    // returns, after the transport has been disconnected.
    const Completion dropped[] = {std::move(on_received_), std::move(on_written_)};
    if (std::exchange(established_, false)) {
      SSL_shutdown(session_.get());
      Flush();
    }
    transport_->Disconnect();
  }

 private:
  int StartReceiving(Completion done) {
    const int result = Receive();
    if (result == kIoPending) on_received_ = std::move(done);
    return result;
  }

  // Drives the handshake, and after it a read, as far as the bytes that have arrived allow.
  int Receive() {
    for (;;) {
      // Decrypting comes first because an earlier transport read may have brought more than the
      // last caller's buffer could hold. Waiting for the transport then could wait forever.
      if (const int result = Decrypt(); result != kIoPending) return result;
      const int count = transport_->Read(incoming_, [this](int later) { OnTransportRead(later); });
      // Covers kIoPending too, which passes through unchanged; OnTransportRead then takes up the
      // loop again.
      if (count <= 0) return ResultWithoutBytes(count);
      Feed(count);
    }
  }

  int Decrypt() {
    SSL* const session = session_.get();
    // SSL_get_error also looks at the thread's error queue, where an older failure would be
    // mistaken for one of this call.
    ERR_clear_error();
    const int returned =
        established_ ? SSL_read(session, read_buffer_.data(), read_buffer_.size()) : SSL_connect(session);
    // Fetched before Flush, whose own OpenSSL calls could disturb the answer. The flush is needed
    // even when more input is wanted, since the peer may be waiting for our handshake message.
    const int error = SSL_get_error(session, returned);
    // Should this fail, the next read or write of the transport fails too.
    Flush();
    switch (error) {
      case SSL_ERROR_NONE:
        // The first success is the end of the handshake and gives kOk; later ones give the number
        // of bytes read.
        return std::exchange(established_, true) ? returned : kOk;
      case SSL_ERROR_WANT_READ:
        return kIoPending;
      case SSL_ERROR_ZERO_RETURN:
        return ResultWithoutBytes(0);
      default:
        return SSL_get_verify_result(session) == X509_V_OK ? kTlsProtocolError : kCertificateInvalid;
    }
  }

  int ResultWithoutBytes(int result) const { return result == 0 && !established_ ? kConnectionClosed : result; }
  void Feed(int count) { BIO_write(SSL_get_rbio(session_.get()), incoming_.data(), count); }

  void OnTransportRead(int count) {
    if (count > 0) Feed(count);
    const int result = count > 0 ? Receive() : ResultWithoutBytes(count);
    // Emptied before the call, so the completion may start the next read, which stores a new one.
    // Nothing of the engine is touched afterwards.
    if (result != kIoPending && on_received_) std::exchange(on_received_, nullptr)(result);
  }

  // kOk once the transport has taken all that OpenSSL has produced.
  int Flush() {
    // One transport write is outstanding at a time. `unsent_` points into `outgoing_`, so the
    // buffer is refilled only when all of it has been taken: if 1000 of 5000 bytes go, the loop
    // offers the other 4000.
    while (!flushing_) {
      if (unsent_.empty()) {
        const int count = BIO_read(SSL_get_wbio(session_.get()), outgoing_.data(), outgoing_.size());
        if (count <= 0) return kOk;
        unsent_ = ByteView(outgoing_).first(count);
      }
      const int result = transport_->Write(unsent_, [this](int later) { OnTransportWritten(later); });
      if (result >= 0) {
        unsent_ = unsent_.subspan(result);
      } else if (result == kIoPending) {
        flushing_ = true;
      } else {
        return result;
      }
    }
    return kIoPending;
  }

  void OnTransportWritten(int result) {
    flushing_ = false;
    if (result >= 0) {
      unsent_ = unsent_.subspan(result);
      result = Flush();
    }
    // Reports the caller's own bytes, not the encrypted ones, which are more.
    if (result != kIoPending && on_written_) std::exchange(on_written_, nullptr)(result == kOk ? accepted_ : result);
  }

  // Declared before host_is_valid_, whose initialiser already uses the session.
  const Session session_ = NewSession();
  const bool host_is_valid_;
  bool established_ = false;

  Bytes incoming_ = Bytes(kChunkSize);
  std::span<uint8_t> read_buffer_;
  Completion on_received_;

  Bytes outgoing_ = Bytes(kChunkSize);
  ByteView unsent_;
  bool flushing_ = false;
  int accepted_ = 0;  // Of the outstanding write's bytes.
  Completion on_written_;

  // Declared last and so destroyed first, while the buffers that its outstanding operations point
  // to still exist.
  const std::unique_ptr<Stream> transport_;
};

TlsStream::TlsStream(std::unique_ptr<Stream> transport, const std::string& host)
    : engine_(std::make_unique<Engine>(std::move(transport), host)) {}

TlsStream::~TlsStream() = default;

int TlsStream::Handshake(Completion done) { return engine_->Handshake(std::move(done)); }
int TlsStream::Read(std::span<uint8_t> buffer, Completion done) { return engine_->Read(buffer, std::move(done)); }
int TlsStream::Write(ByteView bytes, Completion done) { return engine_->Write(bytes, std::move(done)); }
bool TlsStream::IsConnected() const { return engine_->IsConnected(); }
void TlsStream::Disconnect() { engine_->Disconnect(); }
TcpSocket& TlsStream::tcp() { return engine_->transport().tcp(); }

}  // namespace platform::net
