#include "tests/service/core/connection.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/service/core/authority.h"

namespace service {
namespace {

constexpr char kTlsHandshakeRecord = 0x16;
constexpr size_t kLongestLine = 256 * 1024;

}  // namespace

Connection::~Connection() { close(socket_); }

bool Connection::OffersTls() {
  char first = 0;
  return TEMP_FAILURE_RETRY(recv(socket_, &first, 1, MSG_PEEK)) == 1 && first == kTlsHandshakeRecord;
}

bool Connection::AcceptTls(Authority& authority, const std::function<std::string(const std::string&)>& name_for) {
  static SSL_CTX* const context = SSL_CTX_new(TLS_server_method());
  tls_.reset(SSL_new(context), SSL_free);
  SSL_set_fd(tls_.get(), socket_);

  auto certify = [&](SSL* tls) {
    const char* asked = SSL_get_servername(tls, TLSEXT_NAMETYPE_host_name);
    authority.Certify(tls, name_for(asked ? asked : ""));
    return 1;
  };
  SSL_set_cert_cb(
      tls_.get(), [](SSL* tls, void* self) { return (*static_cast<decltype(certify)*>(self))(tls); }, &certify);
  const bool accepted = SSL_accept(tls_.get()) == 1;
  SSL_set_cert_cb(tls_.get(), nullptr, nullptr);
  return accepted;
}

bool Connection::Fill() {
  char buffer[16 * 1024];
  const ssize_t count =
      tls_ ? SSL_read(tls_.get(), buffer, sizeof buffer) : TEMP_FAILURE_RETRY(recv(socket_, buffer, sizeof buffer, 0));
  if (count > 0) pending_.append(buffer, count);
  return count > 0;
}

std::optional<std::string> Connection::Read(size_t count) {
  while (pending_.size() < count) {
    if (!Fill()) return std::nullopt;
  }
  std::string bytes = pending_.substr(0, count);
  pending_.erase(0, count);
  return bytes;
}

std::optional<std::string> Connection::ReadSome() {
  if (pending_.empty() && !Fill()) return std::nullopt;
  return Read(pending_.size());
}

std::optional<std::string> Connection::ReadLine() {
  constexpr std::string_view kEnd = "\r\n";
  size_t length;
  while ((length = pending_.find(kEnd)) == pending_.npos) {
    if (pending_.size() > kLongestLine || !Fill()) return std::nullopt;
  }
  return Read(length + kEnd.size())->substr(0, length);
}

bool Connection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = tls_ ? SSL_write(tls_.get(), bytes.data(), bytes.size())
                               : TEMP_FAILURE_RETRY(send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    if (count <= 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

bool Connection::Poll(short events, std::chrono::milliseconds limit, int interrupter) {
  pollfd watched[] = {{socket_, events, 0}, {interrupter, POLLIN, 0}};
  return TEMP_FAILURE_RETRY(poll(watched, std::size(watched), limit.count())) > 0 && watched[0].revents != 0;
}

bool Connection::Readable(std::chrono::milliseconds limit, int interrupter) {
  return !pending_.empty() || (tls_ && SSL_pending(tls_.get()) > 0) || Poll(POLLIN, limit, interrupter);
}

bool Connection::Pause(std::chrono::milliseconds time) { return !Poll(POLLRDHUP, time); }

void Connection::Shut() { shutdown(socket_, SHUT_RDWR); }

}  // namespace service
