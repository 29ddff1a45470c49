#pragma once

#include <openssl/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace service {

class Authority;

// The server's end of a TCP connection, with blocking reads and writes, for one thread. Every call returns at once when
// the peer has gone or the service is stopping.
class Connection {
 public:
  explicit Connection(int socket) : socket_(socket) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Waits for the peer's first byte and tells whether it opens a TLS handshake.
  bool OffersTls();
  // `name_for` is given the server name that the client asks for, which may be empty, and gives the name to certify.
  bool AcceptTls(Authority& authority, const std::function<std::string(const std::string&)>& name_for);
  int descriptor() const { return socket_; }
  bool is_tls() const { return tls_ != nullptr; }

  std::optional<std::string> Read(size_t count);
  // What has arrived; waits if that is nothing.
  std::optional<std::string> ReadSome();
  // The line without its CR LF.
  std::optional<std::string> ReadLine();
  bool Write(std::string_view bytes);

  // Whether a read would find bytes, or the end, within the limit and before `interrupter` turns readable.
  bool Readable(std::chrono::milliseconds limit, int interrupter = -1);
  // Lets real time pass; false if the connection ended meanwhile.
  bool Pause(std::chrono::milliseconds time);

  // Any thread. Ends the connection and wakes its reader.
  void Shut();

 private:
  bool Fill();
  bool Poll(short events, std::chrono::milliseconds limit, int interrupter = -1);

  const int socket_;
  std::shared_ptr<SSL> tls_;
  std::string pending_;
};

}  // namespace service
