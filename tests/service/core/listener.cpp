#include "tests/service/core/listener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

namespace service {

Listener::Listener(std::function<void(Connection&)> serve)
    : serve_(std::move(serve)), socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  const int on = 1;
  if (setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 || bind(socket_, generic, size) != 0 ||
      listen(socket_, SOMAXCONN) != 0 || getsockname(socket_, generic, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&Listener::Accept, this);
}

Listener::~Listener() {
  shutdown(socket_, SHUT_RDWR);
  acceptor_.join();
  DropConnections();
  sessions_.clear();
  close(socket_);
}

void Listener::DropConnections() {
  const std::lock_guard lock(mutex_);
  for (const Session& session : sessions_) {
    if (session.connection) session.connection->Shut();
  }
}

void Listener::Accept() {
  // OpenSSL writes without MSG_NOSIGNAL. The sessions' threads inherit this mask.
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);

  for (int accepted; (accepted = TEMP_FAILURE_RETRY(accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC))) >= 0;) {
    const std::lock_guard lock(mutex_);
    sessions_.remove_if([](const Session& session) { return !session.connection; });
    Session& session = sessions_.emplace_back(std::make_unique<Connection>(accepted));
    session.thread = std::jthread(&Listener::Serve, this, std::ref(session));
  }
}

void Listener::Serve(Session& session) {
  serve_(*session.connection);
  const std::lock_guard lock(mutex_);
  session.connection->Shut();
  session.connection.reset();
}

}  // namespace service
