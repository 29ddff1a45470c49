/*
 * Runs one SOCKS5 conversation per client connection: login, request, verdict, then either a TCP
 * tunnel or a UDP relay. The parsing helpers read through a Source, so the same address parser
 * serves both the TCP request and the header of each UDP datagram. The login, the pending refusals
 * and the request log are shared between threads under one mutex, while the datagram counter is
 * atomic. Outgoing traffic goes through Reach, which keeps it on loopback.
 */
#include "tests/service/core/socks5_proxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace service {
namespace {

constexpr char kVersion = 5;
constexpr char kLoginVersion = 1;
constexpr size_t kMaxDatagramSize = 65536;

enum Method : char { kOpen = 0, kLogin = 2, kNoMethod = '\xff' };
enum Command : char { kConnect = 1, kAssociate = 3 };
enum AddressType : char { kIpV4 = 1, kName = 3, kIpV6 = 4 };
enum Status : char { kSucceeded = 0, kNotAllowed = 2, kRefused = 5, kUnknownCommand = 7 };

// Gives the next bytes of a connection or of a datagram.
using Source = std::function<std::optional<std::string>(size_t count)>;

Source From(Connection& connection) {
  return [&connection](size_t count) { return connection.Read(count); };
}

// Consumes from the caller's own view, so whatever the parser leaves behind is the payload. The
// view must outlive the returned function.
Source From(std::string_view& rest) {
  return [&rest](size_t count) -> std::optional<std::string> {
    if (count > rest.size()) return std::nullopt;
    // The old view is returned while the new one moves on: with "abcde" and a count of 2 this
    // yields "ab" and leaves "cde".
    return std::string(std::exchange(rest, rest.substr(count)).substr(0, count));
  };
}

std::optional<std::string> ReadCounted(const Source& read) {
  const auto size = read(1);
  // The length byte goes through uint8_t because a plain char may be signed, and lengths from 128
  // up would turn negative.
  return size ? read(static_cast<uint8_t>(size->front())) : std::nullopt;
}

struct Target {
  std::string host;
  uint16_t port;
};

std::optional<Target> ReadTarget(const Source& read) {
  // A failed read becomes "?", which is no address type, so the next check covers it too.
  const char type = read(1).value_or("?").front();
  if (type != kIpV4 && type != kName && type != kIpV6) return std::nullopt;
  const auto host = type == kName ? ReadCounted(read) : read(type == kIpV4 ? sizeof(in_addr) : sizeof(in6_addr));
  const auto port = read(2);
  if (!host || !port) return std::nullopt;

  // The port arrives high byte first: 0x01 0xBB gives 443. The casts keep a high bit from
  // spreading by sign extension.
  Target target{*host, static_cast<uint16_t>(static_cast<uint8_t>((*port)[0]) << 8 | static_cast<uint8_t>((*port)[1]))};
  char text[INET6_ADDRSTRLEN];
  if (type != kName) target.host = inet_ntop(type == kIpV4 ? AF_INET : AF_INET6, host->data(), text, sizeof text);
  return target;
}

struct Address {
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&value); }
  uint16_t port() const { return ntohs(value.sin_port); }
  std::string Encoded() const {
    return static_cast<char>(kIpV4) + std::string(reinterpret_cast<const char*>(&value.sin_addr), sizeof(in_addr)) +
           std::string(reinterpret_cast<const char*>(&value.sin_port), sizeof(in_port_t));
  }

  sockaddr_in value{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof value;
};

// A colon marks an IPv6 text, which is refused. For a host name inet_pton fails and leaves the
// loopback default in place, so no DNS lookup takes place.
std::optional<Address> Reach(const Target& target) {
  if (target.host.find(':') != std::string::npos) return std::nullopt;
  Address address;
  address.value.sin_port = htons(target.port);
  inet_pton(AF_INET, target.host.c_str(), &address.value.sin_addr);
  if (ntohl(address.value.sin_addr.s_addr) >> IN_CLASSA_NSHIFT != IN_LOOPBACKNET) return std::nullopt;
  return address;
}

bool Reply(Connection& client, Status status, const Address& bound = {}) {
  return client.Write(std::string{kVersion, status, 0} + bound.Encoded());
}

void Copy(Connection& from, Connection& to) {
  while (const auto bytes = from.ReadSome()) {
    if (!to.Write(*bytes)) break;
  }
  to.Shut();
}

// The calling thread copies from client to server and a second thread copies the answers. That
// thread is declared after the server connection, so it is joined before the connection is
// destroyed.
void Tunnel(Connection& client, const Target& target) {
  Connection server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  auto address = Reach(target);
  const bool connected = address && connect(server.descriptor(), address->get(), address->size) == 0;
  if (!Reply(client, connected ? kSucceeded : kRefused) || !connected) return;
  const std::jthread answers([&] { Copy(server, client); });
  Copy(client, server);
}

// A UDP socket on a free loopback port.
class Port {
 public:
  Port() {
    const int room = 4 << 20;
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    // getsockname overwrites the zero port with the one that the system chose, which address()
    // then reports.
    if (bind(socket_, address_.get(), address_.size) != 0 ||
        getsockname(socket_, address_.get(), &address_.size) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot bind on loopback");
    }
  }
  ~Port() { close(socket_); }

  int descriptor() const { return socket_; }
  const Address& address() const { return address_; }

  // Valid until the next call.
  std::string_view Receive(Address& from) {
    // Doesn't block. A failed receive yields an empty view, just as an empty datagram does.
    const ssize_t size = recvfrom(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT, from.get(), &from.size);
    return {buffer_.data(), size < 0 ? 0 : static_cast<size_t>(size)};
  }
  void Send(std::string_view bytes, Address to) { sendto(socket_, bytes.data(), bytes.size(), 0, to.get(), to.size); }

 private:
  const int socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  Address address_;
  std::string buffer_ = std::string(kMaxDatagramSize, 0);
};

}  // namespace

// The listener is the last member, so the state that Serve uses is constructed before it and
// destroyed after it.
Socks5Proxy::Socks5Proxy() : listener_([this](Connection& client) { Serve(client); }) {}

void Socks5Proxy::RequireLogin(std::string username, std::string password) {
  const std::lock_guard lock(mutex_);
  login_.emplace(std::move(username), std::move(password));
}

void Socks5Proxy::Refuse(int times) {
  const std::lock_guard lock(mutex_);
  // Sets the count rather than adding to it, so 0 cancels refusals still pending.
  refusals_ = times;
}

std::vector<std::string> Socks5Proxy::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void Socks5Proxy::Serve(Connection& client) {
  if (!Authenticate(client)) return;
  const auto head = client.Read(3);
  const auto target = ReadTarget(From(client));
  if (!head || !target || head->front() != kVersion) return;

  const char command = (*head)[1];
  // Checked before Admit, so an unknown command is neither logged nor uses up a refusal.
  if (command != kConnect && command != kAssociate) {
    Reply(client, kUnknownCommand);
  } else if (!Admit((command == kConnect ? "CONNECT " : "UDP ") + target->host + ':' + std::to_string(target->port))) {
    Reply(client, kNotAllowed);
  } else if (command == kConnect) {
    Tunnel(client, *target);
  } else {
    // In a UDP request the target is the client's own sending address, of which only the port
    // matters here.
    RelayDatagrams(client, target->port);
  }
}

bool Socks5Proxy::Authenticate(Connection& client) {
  if (client.Read(1) != std::string{kVersion}) return false;
  const std::string offered = ReadCounted(From(client)).value_or("");
  std::unique_lock lock(mutex_);
  // Copied so that the lock isn't held during the reads and writes below. A login set meanwhile
  // applies to later connections.
  const auto login = login_;
  lock.unlock();

  const Method needed = login ? kLogin : kOpen;
  // The proxy accepts just one method: a client that offers only the open one while a login is set
  // gets kNoMethod and is dropped.
  const bool agreed = offered.find(needed) != std::string::npos;
  if (!client.Write(std::string{kVersion, agreed ? needed : kNoMethod}) || !agreed) return false;
  if (!login) return true;

  if (client.Read(1) != std::string{kLoginVersion}) return false;
  const auto username = ReadCounted(From(client));
  const auto password = ReadCounted(From(client));
  // A field that could not be read is nullopt, which equals no string, so it counts as wrong.
  const bool right = username == login->first && password == login->second;
  return client.Write(std::string{kLoginVersion, right ? kSucceeded : kNotAllowed}) && right;
}

bool Socks5Proxy::Admit(std::string request) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
  if (refusals_ == 0) return true;
  --refusals_;
  return false;
}

// Lasts as long as the client's connection. Only the port that it announced may send; 0 lets the first sender have it.
void Socks5Proxy::RelayDatagrams(Connection& client, uint16_t client_port) {
  const std::string unfragmented(3, 0);
  // The client talks to the inner port and the peers to the outer one, so the socket alone tells a
  // datagram's direction.
  Port inner;
  Port outer;
  std::optional<Address> owner;
  if (!Reply(client, kSucceeded, inner.address())) return;

  pollfd watched[] = {{inner.descriptor(), POLLIN}, {outer.descriptor(), POLLIN}, {client.descriptor(), POLLIN}};
  const auto& [from_client, from_peer, control] = watched;
  // Anything on the control connection, be it data, hangup or an error, ends the association.
  while (TEMP_FAILURE_RETRY(poll(watched, std::size(watched), -1)) > 0 && !control.revents) {
    Address from;
    if (from_client.revents) {
      std::string_view rest = inner.Receive(from);
      // Claimed before the header is checked, so a first datagram that is then dropped still
      // settles the port.
      if (client_port == 0) client_port = from.port();
      const auto target = From(rest)(unfragmented.size()) == unfragmented ? ReadTarget(From(rest)) : std::nullopt;
      if (const auto peer = target ? Reach(*target) : std::nullopt; peer && from.port() == client_port) {
        owner = from;
        ++relayed_datagrams_;
        outer.Send(rest, *peer);
      }
    }
    if (from_peer.revents) {
      const std::string payload(outer.Receive(from));
      // Until a valid client datagram has set the owner, there is nowhere to send an answer.
      if (!owner) continue;
      ++relayed_datagrams_;
      inner.Send(unfragmented + from.Encoded() + payload, *owner);
    }
  }
}

}  // namespace service
