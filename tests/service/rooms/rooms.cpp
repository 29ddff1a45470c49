/*
 * Runs the room servers on a thread of their own and points the local service's clients at them.
 * Listen opens the ports, fills in the access addresses that the signal server hands out, starts
 * the repeating tick and returns the settings for clients. The destructor takes this down on the
 * same thread.
 */
#include "tests/service/rooms/rooms.h"

namespace service {
namespace {

constexpr auto kResendInterval = std::chrono::milliseconds(300);
constexpr uint32_t kPacingStrategy = 4;

template <class Server>
rooms::Ports::Handler HandlerOf(Server& server) {
  return {std::bind_front(&Server::Identify, &server), std::bind_front(&Server::Handle, &server)};
}

}  // namespace

Rooms::Rooms(LocalService& service) {
  signal_.config.mutable_qos()->set_pacing_strategy(kPacingStrategy);
  // Ports takes the current runner when it is constructed, so Listen must run on thread_ for the
  // handlers to run there.
  service.SetSetting("sdk_wavo_env", thread_.runner()->Call([&] { return Listen(service); }));
}

Rooms::~Rooms() {
  thread_.PostAndWait([this] {
    // The timer and the sockets end on the thread that uses them, before it stops.
    ticker_.Stop();
    ports_.reset();
    thread_.Stop();
  });
}

// Returns the settings that lead clients here.
Json::Value Rooms::Listen(LocalService& service) {
  ports_ = std::make_unique<rooms::Ports>(service);
  const auto query = ports_->Open(HandlerOf(signal_));
  const auto config = ports_->Open(HandlerOf(signal_));
  const auto access = ports_->Open(HandlerOf(access_));
  const auto loopback = platform::net::IpAddress::Loopback();
  for (const bool tcp : {false, true}) {
    auto& server = *signal_.reply_template.add_servers();
    server.set_address(platform::ToString(loopback.bytes()));
    server.set_port(tcp ? access.tcp : access.udp);
    server.set_tcp(tcp);
  }
  ticker_.StartRepeating(kResendInterval, [this, &service] {
    const auto lock = service.Lock();
    access_.Tick();
  });

  Json::Value settings;
  settings["access_ip"].append(loopback.ToString());
  settings["access_host"] = loopback.ToString();
  settings["access_public_key"] = signal_.public_key();
  settings["udp_ports"].append(query.udp);
  settings["tcp_ports"].append(query.tcp);
  settings["config_udp_port"] = config.udp;
  settings["config_tcp_port"] = config.tcp;
  return settings;
}

}  // namespace service
