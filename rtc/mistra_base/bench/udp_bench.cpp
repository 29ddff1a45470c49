#include <sys/socket.h>

#include "platform/net/socket_address.h"
#include "platform/task/main_runner.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "tests/support/bench/ratio.h"

namespace mistra {
namespace {

// A burst of media packets to itself, sent and received on one thread.
constexpr int kBurst = 32;
constexpr size_t kPacketSize = 1200;

struct Counter : UdpAsyncChannel::Client {
  void OnPacketReceived(CopyOnWriteBuffer, const net::EndPoint&, task::TimePoint) override { ++packets; }
  void OnError() override {}
  int packets = 0;
};

void UdpBurst(benchmark::State& state) {
  const net::EndPoint any_port{net::IpAddress::Loopback(), 0};
  std::array<uint8_t, kPacketSize> packet{};

  Counter counter;
  UdpAsyncChannel channel(&counter);
  net::EndPoint own_address;
  channel.Init(any_port);
  channel.GetLocalAddress(&own_address);
  const auto ours = [&] {
    for (int i = 0; i < kBurst; ++i) channel.SendTo(packet, own_address);
    for (counter.packets = 0; counter.packets < kBurst;) task::RunMainTasks();
  };

  const platform::UniqueFd bare(socket(AF_INET, SOCK_DGRAM, 0));
  net::SocketAddress address(any_port);
  if (bind(bare.get(), address.get(), address.size) != 0) return state.SkipWithError("cannot bind");
  getsockname(bare.get(), address.get(), &address.size);
  const auto peer = [&] {
    net::SocketAddress from;
    for (int i = 0; i < kBurst; ++i) sendto(bare.get(), packet.data(), packet.size(), 0, address.get(), address.size);
    for (int i = 0; i < kBurst; ++i) recvfrom(bare.get(), packet.data(), packet.size(), 0, from.get(), &from.size);
  };
  test_support::CompareWithPeer(state, 10, ours, peer);
}
BENCHMARK(UdpBurst);

}  // namespace
}  // namespace mistra
