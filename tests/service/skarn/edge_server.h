#pragma once

#include <filesystem>
#include <list>
#include <map>
#include <memory>

#include "platform/net/udp_socket.h"
#include "platform/task/thread.h"
#include "platform/task/timer.h"
#include "platform/task/weak.h"
#include "tests/service/core/link_shaper.h"
#include "tests/service/local_service.h"
#include "tests/service/skarn/edge_session.h"

namespace service::skarn {

// The low-latency edge server: answers compact offers over UDP and HTTP, answers STUN, sends each client the stream's
// ADTS audio and its video as FFmpeg's RTP muxer packetizes it, with the time extensions and FlexFEC repair packets;
// resends what NACKs ask for, answers key-frame requests, extended reports, template switches and stops. All its
// datagrams pass the link shaper. Its state lives on its own thread.
class EdgeServer {
 public:
  struct Template {
    std::string name;
    std::filesystem::path file;  // MPEG-TS with H.264 and AAC.
  };

  explicit EdgeServer(LocalService& service);
  ~EdgeServer();

  // `path` is the stream URL behind "webrtc://" without its query, such as "live.test/app/stream". The first template
  // is the one a pull starts with.
  void AddStream(const std::string& path, const std::vector<Template>& templates);
  void RemoveStream(const std::string& path);

  void SetSettings(const EdgeSettings& settings);
  EdgeCounters counters();
  // The RTCP that clients sent, oldest first.
  std::vector<std::string> received_rtcp();
  size_t sessions();
  std::shared_ptr<const MediaFile> media(const std::string& path, const std::string& template_name);

  uint16_t signal_port() const { return signal_port_; }
  uint16_t media_port() const { return media_port_; }
  // Each direction of every client's link.
  LinkShaper& down() { return down_; }
  LinkShaper& up() { return up_; }

 private:
  struct Stream {
    std::vector<EdgeSession::Source> sources;
    platform::task::TimePoint start;
  };
  using Sources = std::vector<EdgeSession::Source>;

  std::string Signal(const std::string& request);
  void OnMedia(const std::string& datagram, const platform::net::EndPoint& from);
  void SendShaped(platform::net::UdpSocket& socket, const std::string& datagram, const platform::net::EndPoint& to);
  void ReceiveShaped(std::string datagram, platform::net::EndPoint from,
                     std::function<void(std::string, platform::net::EndPoint)> handle);
  EdgeSession* SessionOf(const platform::net::EndPoint& client);
  void Tick();

  platform::task::Thread thread_{"skarn-edge"};
  platform::net::UdpSocket signal_socket_;
  platform::net::UdpSocket media_socket_;
  uint16_t signal_port_ = 0, media_port_ = 0;
  LinkShaper down_{11}, up_{12};
  EdgeSettings settings_;
  EdgeCounters counters_;
  std::map<std::string, Stream> streams_;
  std::list<EdgeSession> sessions_;
  std::vector<std::string> received_rtcp_;
  std::unique_ptr<platform::task::Timer> timer_;
  platform::task::Lifetime lifetime_;
};

}  // namespace service::skarn
