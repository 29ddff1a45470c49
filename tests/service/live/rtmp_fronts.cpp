/*
 * Puts two loopback fronts before an RTMP server: an HTTP tunnel and a SOCKS4 proxy. In the
 * tunnel, Serve handles one HTTP request after another and finds the session by the id in the
 * path, while each session's own thread gathers the server's bytes for the next reply. The proxy
 * reads one request, connects and then copies bytes both ways. Both record their requests under a
 * mutex, so that Requests can be called meanwhile.
 */
#include "tests/service/live/rtmp_fronts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <utility>

namespace service {
namespace {

constexpr size_t kMinReplySize = 144;
constexpr auto kIdleWait = std::chrono::milliseconds(20);
constexpr uint8_t kSocksVersion = 4;
constexpr uint8_t kSocksConnect = 1;
constexpr uint8_t kGranted = 90;
constexpr uint8_t kRejected = 91;

// Takes the address in host byte order. Returns a connected descriptor that the caller must look
// after, or -1 with nothing left open.
int ConnectTo(uint32_t address, uint16_t port) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in target{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(address)}};
  if (connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    close(server);
    return -1;
  }
  return server;
}

void Copy(Connection& from, Connection& to) {
  while (const auto bytes = from.ReadSome()) {
    if (!to.Write(*bytes)) break;
  }
  // The proxy runs one Copy each way, so this shuts the connection that the opposite Copy reads
  // from, for the end of one direction to reach the other.
  to.Shut();
}

std::string Reply(const std::string& body) {
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: application/x-fcs\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  const size_t room = head.size() + length.size() + 2;
  // The 13 bytes are the padding line without its letters: the name, colon, blank and line end.
  // For a one-byte body, head, length and the blank line take 99 + 19 + 2 = 120 bytes, so 11
  // letters bring the headers to exactly 144. A head changed so that room falls between 132 and
  // 143 would make the unsigned subtraction wrap.
  if (room < kMinReplySize) head += "X-Padding: " + std::string(kMinReplySize - room - 13, 'p') + "\r\n";
  return head + length + "\r\n" + body;
}

}  // namespace

// One tunnelled RTMP connection: what the server sends gathers here until the next reply takes it.
class RtmpHttpTunnel::Session {
 public:
  explicit Session(int server) : server_(server), reader_([this] { Gather(); }) {}
  ~Session() {
    // Gather returns only when ReadSome yields nothing more, so the connection is shut before the
    // join, which could otherwise wait as long as the server stays silent.
    server_.Shut();
    reader_.join();
  }

  bool Send(const std::string& bytes) { return bytes.empty() || server_.Write(bytes); }
  // What has arrived, waiting a little when nothing has, so that an idle poll does not spin.
  std::string Take() {
    std::unique_lock lock(mutex_);
    // Once the server has ended, this no longer waits and the call returns whatever is left. The
    // exchange under the lock hands out each byte once.
    arrived_.wait_for(lock, kIdleWait, [&] { return !pending_.empty() || ended_; });
    return std::exchange(pending_, {});
  }

 private:
  void Gather() {
    while (const auto bytes = server_.ReadSome()) {
      const std::lock_guard lock(mutex_);
      pending_ += *bytes;
      arrived_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
  }

  Connection server_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string pending_;
  bool ended_ = false;
  std::thread reader_;
};

// listener_ is declared last, so the state that Serve uses exists before the listener can call it
// and is destroyed after it.
RtmpHttpTunnel::RtmpHttpTunnel(LocalService&, uint16_t rtmp_port)
    : rtmp_port_(rtmp_port), listener_([this](Connection& client) { Serve(client); }) {}

RtmpHttpTunnel::~RtmpHttpTunnel() = default;

std::vector<std::string> RtmpHttpTunnel::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void RtmpHttpTunnel::Serve(Connection& client) {
  for (;;) {
    const auto request_line = client.ReadLine();
    if (!request_line) return;
    size_t length = 0;
    while (const auto line = client.ReadLine()) {
      if (line->empty()) break;
      // Some clients end header lines with a bare line feed, which joins them to the next line here.
      for (size_t start = 0; start < line->size();) {
        // Without a line feed find gives npos, which min cuts to the line's size, and the loop
        // ends. For "Host: a", a line feed and "Content-length: 5", the first pass stops at the
        // line feed and the second finds the 5.
        const size_t end = std::min(line->find('\n', start), line->size());
        if (strncasecmp(line->c_str() + start, "Content-length:", 15) == 0) {
          length = std::stoul(line->substr(start + 15, end - start - 15));
        }
        start = end + 1;
      }
    }
    const auto body = client.Read(length);
    if (!body) return;
    // POST /<command>[/<session>]/<counter> HTTP/1.1
    const size_t path = request_line->find(' ') + 2;
    // "POST /send/3/7 HTTP/1.1" gives the target "send/3/7", the command "send" and the id "3".
    // For "open/1" the id is only the counter and goes unused.
    const std::string target = request_line->substr(path, request_line->rfind(' ') - path);
    const std::string command = target.substr(0, target.find('/'));
    const size_t id_start = command.size() + 1;
    const std::string id = target.substr(id_start, target.find('/', id_start) - id_start);

    std::shared_ptr<Session> session;
    {
      const std::lock_guard lock(mutex_);
      requests_.push_back(command == "send" ? "send " + std::to_string(body->size()) : command);
      if (command == "open") {
        const int server = ConnectTo(INADDR_LOOPBACK, rtmp_port_);
        if (server < 0) return;
        const std::string new_id = std::to_string(next_id_++);
        sessions_[new_id] = std::make_shared<Session>(server);
        if (!client.Write(Reply(new_id + "\n"))) return;
        continue;
      }
      const auto found = sessions_.find(id);
      // An unknown session ends the connection without a reply, though its request has been
      // recorded.
      if (found == sessions_.end()) return;
      session = found->second;
      // The local pointer still holds the session, so its destructor, which joins a thread, runs
      // after the lock is released.
      if (command == "close") sessions_.erase(found);
    }
    if (command == "close") {
      client.Write(Reply(std::string(1, '\0')));
      return;
    }
    if (command == "send" && !session->Send(*body)) return;
    // Take may wait up to 20 ms, so it runs outside the lock and does not hold up other sessions.
    if (!client.Write(Reply(std::string(1, '\x01') + session->Take()))) return;
  }
}

Socks4Proxy::Socks4Proxy(LocalService&) : listener_([this](Connection& client) { Serve(client); }) {}

std::vector<std::string> Socks4Proxy::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void Socks4Proxy::Serve(Connection& client) {
  const auto head = client.Read(8);
  if (!head || static_cast<uint8_t>((*head)[0]) != kSocksVersion) return;
  while (const auto byte = client.Read(1)) {  // The user id, up to its NUL.
    if ((*byte)[0] == '\0') break;
  }
  // The bytes become unsigned first, as a negative char would spoil the result: 0x07 and 0x8F give
  // 1935.
  const uint16_t port = static_cast<uint16_t>(static_cast<uint8_t>((*head)[2]) << 8 | static_cast<uint8_t>((*head)[3]));
  uint32_t address = 0;
  std::memcpy(&address, head->data() + 4, 4);
  address = ntohl(address);
  char text[INET_ADDRSTRLEN];
  const in_addr network{htonl(address)};
  inet_ntop(AF_INET, &network, text, sizeof text);
  {
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::string(text) + ":" + std::to_string(port));
  }
  const bool allowed = static_cast<uint8_t>((*head)[1]) == kSocksConnect && address >> 24 == IN_LOOPBACKNET;
  const int server = allowed ? ConnectTo(address, port) : -1;
  std::string reply{'\0', static_cast<char>(server >= 0 ? kGranted : kRejected)};
  // The reply is eight bytes: a zero, the verdict, then the port and address as they came.
  reply += head->substr(2, 6);
  if (!client.Write(reply) || server < 0) return;
  Connection target(server);
  // The thread is declared after target, so it is joined before the connection it reads from is
  // destroyed.
  const std::jthread answers([&] { Copy(target, client); });
  Copy(client, target);
}

}  // namespace service
