/*
 * Plays a proxy from the input against the SOCKS5 handshake, once for each of two destinations,
 * and then parses the same input as a datagram.
 */
#include <algorithm>

#include "platform/net/socks5.h"
#include "platform/net/tcp_socket.h"

namespace {

using namespace platform;

// A proxy that says the input, a few bytes at a time, whatever it is asked.
class ScriptedProxy final : public net::Stream {
 public:
  explicit ScriptedProxy(ByteView replies) : rest_(replies) {}

  int Read(std::span<uint8_t> buffer, net::Completion) override {
    // At most three bytes at a time, so a longer reply is split over several reads and has to be
    // put together. Once the input is used up, this returns 0.
    const size_t count = std::min({buffer.size(), rest_.size(), size_t{3}});
    std::copy_n(rest_.begin(), count, buffer.begin());
    rest_ = rest_.subspan(count);
    return static_cast<int>(count);
  }
  int Write(ByteView bytes, net::Completion) override { return static_cast<int>(bytes.size()); }
  bool IsConnected() const override { return true; }
  void Disconnect() override {}
  net::TcpSocket& tcp() override { return unused_; }

 private:
  ByteView rest_;
  net::TcpSocket unused_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  for (const char* destination : {"192.0.2.1", "0.0.0.0"}) {
    net::Socks5Stream stream(std::make_unique<ScriptedProxy>(input), destination, 80);
    stream.SetCredentials("user", "password");
    stream.Handshake([](int) {});
  }
  net::ParseSocks5Datagram(input);
  return 0;
}
