/*
 * Answers SNTP requests over loopback UDP with the platform's clock plus a settable offset. The
 * constructor binds both sockets on the server's own thread and only then publishes the address
 * and port as settings. Behave waits for its change to be made on that thread, so it has taken
 * effect when the call returns.
 */
#include "tests/service/sdk_base/time_server.h"

#include <endian.h>

#include <cstring>

namespace service {
namespace {

// RFC 4330. Times are 32.32 and intervals 16.16 fixed-point seconds, big-endian.
struct Packet {
  uint8_t version_and_mode, stratum, poll, precision;
  uint32_t root_delay, root_dispersion, reference_id;
  uint64_t reference, originate, receive, transmit;
};
// The struct is copied to and from the wire as it stands, so padding would shift its fields.
static_assert(sizeof(Packet) == 48);

constexpr uint8_t kVersion4Client = 0x23;
constexpr uint8_t kVersion4Server = 0x24;

uint64_t Timestamp(platform::task::WallTime time) {
  using namespace std::chrono;
  const microseconds since_1900 = time - sys_days(1900y / January / 1);
  // Half a second becomes 0x80000000, so 1.5 s after 1900 is 0x00000001'80000000 before the byte
  // swap.
  const uint64_t fraction = duration<double>(since_1900 % 1s).count() * 0x1p32;
  return htobe64(static_cast<uint64_t>(since_1900 / 1s) << 32 | fraction);
}

}  // namespace

TimeServer::TimeServer(LocalService& service) {
  thread_.PostAndWait([this] {
    socket_.Bind({platform::net::IpAddress::Loopback(), 0});
    other_socket_.Bind({platform::net::IpAddress::Loopback(), 0});
    socket_.ReceiveEach(std::bind_front(&TimeServer::Answer, this));
  });
  service.SetSetting("sdk_time_server", "127.0.0.1");
  service.SetSetting("sdk_time_server_port", socket_.local_address().port);
}

TimeServer::~TimeServer() {
  thread_.PostAndWait([this] { socket_.Close(); });
}

void TimeServer::Behave(const Behaviour& behaviour) {
  thread_.PostAndWait([&] { behaviour_ = behaviour; });
}

void TimeServer::Answer(platform::ByteView request, const platform::net::EndPoint& client) {
  if (behaviour_.silent || request.size() != sizeof(Packet) || request[0] != kVersion4Client) return;
  Packet asked;
  std::memcpy(&asked, request.data(), sizeof asked);
  const uint64_t now = Timestamp(platform::task::WallNow() + behaviour_.offset);
  // Fields not named here are zero. The client's transmit time returns as the originate time,
  // which ties the reply to its request. A dispersion of 1 ms becomes 65536 / 1000 = 65 units of
  // 1/65536 s.
  const Packet reply{.version_and_mode = kVersion4Server,
                     .stratum = 1,
                     .root_dispersion = htobe32((behaviour_.root_dispersion.count() << 16) / 1000),
                     .reference = now,
                     .originate = asked.transmit,
                     .receive = now,
                     .transmit = now};
  auto& sender = behaviour_.from_another_port ? other_socket_ : socket_;
  sender.SendTo({reinterpret_cast<const uint8_t*>(&reply), sizeof reply}, client);
}

}  // namespace service
