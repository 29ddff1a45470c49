/*
 * Takes offers and stop requests over UDP or HTTP into Signal, and STUN and RTCP over a second
 * socket into OnMedia. An offer creates a session; a STUN request naming both user fragments then
 * gives it a client address, and from there Tick drives its media and SessionOf routes RTCP to it
 * by that address. Datagrams in both directions go through the shaped helpers, which may delay,
 * drop or repeat them. The public methods defined here hand their work to the edge thread and
 * wait, so the shared maps, lists and counters need no lock.
 */
#include "tests/service/skarn/edge_server.h"

#include "tests/service/skarn/stun_answerer.h"

#include <algorithm>

namespace service::skarn {
namespace {

using namespace std::chrono_literals;
namespace net = platform::net;
namespace task = platform::task;

constexpr auto kTickInterval = 5ms;
constexpr uint16_t kNotExisted = 104, kFormatError = 100;
constexpr size_t kMaxRtcpKept = 4096;

std::string WithoutQuery(const std::string& path) { return path.substr(0, path.find('?')); }

bool IsRtcp(const std::string& datagram) {
  return datagram.size() >= 4 && (uint8_t(datagram[0]) >> 6) == 2 && uint8_t(datagram[1]) >= 192 &&
         uint8_t(datagram[1]) <= 223;
}

}  // namespace

EdgeServer::EdgeServer(LocalService& service) {
  // Port 0 lets the system pick free ports. The wait matters: the settings below publish
  // signal_port_, which is known only after the bind on the edge thread.
  thread_.PostAndWait([this] {
    signal_socket_.Bind({net::IpAddress::Loopback(), 0});
    media_socket_.Bind({net::IpAddress::Loopback(), 0});
    media_socket_.SetReceiveBufferSize(4 << 20);
    signal_port_ = signal_socket_.local_address().port;
    media_port_ = media_socket_.local_address().port;
    signal_socket_.ReceiveEach([this](platform::ByteView datagram, const net::EndPoint& from) {
      ReceiveShaped(platform::ToString(datagram), from, [this](std::string request, net::EndPoint client) {
        const std::string answer = Signal(request);
        if (!answer.empty()) SendShaped(signal_socket_, answer, client);
      });
    });
    media_socket_.ReceiveEach([this](platform::ByteView datagram, const net::EndPoint& from) {
      ReceiveShaped(platform::ToString(datagram), from,
                    [this](std::string bytes, net::EndPoint client) { OnMedia(bytes, client); });
    });
    timer_ = std::make_unique<task::Timer>();
    timer_->StartRepeating(kTickInterval, [this] { Tick(); });
  });
  // HTTP requests skip the link shaper and meet the UDP path in Signal, on the edge thread. An
  // empty body, meaning neither a stop nor an offer, becomes status 400, where UDP stays silent.
  service.http().Route("*", "/webrtc/v1/pullstream", [this](const Request& request) {
    Response response;
    response.headers = {{"Content-Type", "application/sdp-mini"}};
    response.body = thread_.runner()->Call([&] { return Signal(request.body); });
    if (response.body.empty()) response.status = 400;
    return response;
  });
  service.SetSetting("skarn_signal_host", "127.0.0.1");
  service.SetSetting("skarn_signal_udp_port", signal_port_);
  service.SetSetting("skarn_signal_http_port", service.http().port());
}

EdgeServer::~EdgeServer() {
  thread_.PostAndWait([this] {
    timer_.reset();
    sessions_.clear();
    signal_socket_.Close();
    media_socket_.Close();
  });
}

// Files load on the caller's thread, before the post, so parsing doesn't hold up Tick. The time
// stored here is the stream's zero point, from which a session works out where to join.
void EdgeServer::AddStream(const std::string& path, const std::vector<Template>& templates) {
  Sources sources;
  for (const Template& entry : templates) {
    sources.push_back({entry.name, std::make_shared<const MediaFile>(MediaFile::Load(entry.file))});
  }
  thread_.PostAndWait([&] { streams_[path] = {sources, task::Now()}; });
}

// Sessions already running hold their own sources and play on; a repeat of their offer is refused,
// because Signal looks up the stream before the session.
void EdgeServer::RemoveStream(const std::string& path) {
  thread_.PostAndWait([&] { streams_.erase(path); });
}

void EdgeServer::SetSettings(const EdgeSettings& settings) {
  thread_.PostAndWait([&] { settings_ = settings; });
}

EdgeCounters EdgeServer::counters() {
  return thread_.runner()->Call([&] { return counters_; });
}

std::vector<std::string> EdgeServer::received_rtcp() {
  return thread_.runner()->Call([&] { return received_rtcp_; });
}

size_t EdgeServer::sessions() {
  return thread_.runner()->Call([&] { return sessions_.size(); });
}

std::shared_ptr<const MediaFile> EdgeServer::media(const std::string& path, const std::string& template_name) {
  // Null for an unknown template or path. Asking for an unknown path leaves an entry without
  // sources, which Signal treats like a missing stream.
  return thread_.runner()->Call([&]() -> std::shared_ptr<const MediaFile> {
    for (const auto& source : streams_[path].sources) {
      if (source.name == template_name) return source.media;
    }
    return nullptr;
  });
}

void EdgeServer::ReceiveShaped(std::string datagram, net::EndPoint from,
                               std::function<void(std::string, net::EndPoint)> handle) {
  if (up_.conditions().black_out) return;
  const task::TimePoint now = task::Now();
  // Each delay is one delivery: an empty list loses the datagram, two entries duplicate it. Even a
  // zero delay is posted rather than handled here, so the task carries its own copy of the bytes.
  for (const auto delay : up_.Datagram(datagram.size(), now.time_since_epoch())) {
    thread_.runner()->PostAt(now + delay, lifetime_.Guard([handle, datagram, from] { handle(datagram, from); }));
  }
}

void EdgeServer::SendShaped(net::UdpSocket& socket, const std::string& datagram, const net::EndPoint& to) {
  if (down_.conditions().black_out) return;
  const task::TimePoint now = task::Now();
  for (const auto delay : down_.Datagram(datagram.size(), now.time_since_epoch())) {
    // An undelayed datagram leaves within this call. A delayed one keeps a reference to the
    // socket, so callers must pass one that lives as long as the server.
    if (delay == task::Duration::zero()) {
      socket.SendTo(datagram, to);
      continue;
    }
    thread_.runner()->PostAt(now + delay, lifetime_.Guard([&socket, datagram, to] { socket.SendTo(datagram, to); }));
  }
}

std::string EdgeServer::Signal(const std::string& request) {
  if (const std::optional<std::string> key = ReadStopRequest(request)) {
    // The client sends the key as the answer's address, user fragment and key, joined by colons. It comes over both
    // paths, and as several datagrams.
    const std::string wire_key = key->substr(key->rfind(':') + 1);
    // remove_if returns how many sessions went, so a repeated stop adds nothing to the counter but
    // still gets its response. A key without a colon is compared whole, since npos + 1 is 0.
    counters_.stops += static_cast<int>(
        sessions_.remove_if([&](const EdgeSession& session) { return session.answer().session_key == wire_key; }));
    return StopResponse();
  }
  if (request.compare(0, 4, "\xFFSDP") != 0) return {};
  const std::optional<Offer> offer = ReadOffer(request);
  if (!offer) {
    ++counters_.refusals;
    return WriteRefusal(kFormatError, 0);
  }
  const auto stream = streams_.find(WithoutQuery(offer->stream_path));
  if (stream == streams_.end() || stream->second.sources.empty()) {
    ++counters_.refusals;
    return WriteRefusal(kNotExisted, offer->sequence);
  }
  ++counters_.offers;
  // The same offer may come over both paths and as repeated datagrams: it gets the same answer.
  for (const EdgeSession& session : sessions_) {
    // Matched by user fragment alone; the reply keeps the first offer's sequence, keys and SSRCs.
    if (session.client_ufrag() == offer->client_ufrag) return WriteAnswer(session.answer());
  }
  Sources sources = stream->second.sources;
  // A pull may ask for its start template.
  const std::string query =
      offer->stream_path.find('?') == std::string::npos ? "" : offer->stream_path.substr(offer->stream_path.find('?'));
  for (size_t i = 0; i < sources.size(); ++i) {
    // Moves the match to the front and keeps the others in order: with a, b, c and a match on c,
    // the list becomes c, a, b.
    if (query.find("tabr_start_bitrate=" + sources[i].name) != std::string::npos)
      std::rotate(sources.begin(), sources.begin() + i, sources.begin() + i + 1);
  }
  // Media leaves through the media socket even when the offer came over HTTP, and none flows until
  // a STUN request has led to SetClient.
  EdgeSession& session = sessions_.emplace_back(
      *offer, std::move(sources), settings_, counters_,
      [this](const std::string& datagram, const net::EndPoint& to) { SendShaped(media_socket_, datagram, to); },
      media_port_, stream->second.start);
  return WriteAnswer(session.answer());
}

EdgeSession* EdgeServer::SessionOf(const net::EndPoint& client) {
  for (EdgeSession& session : sessions_) {
    if (session.client() == client) return &session;
  }
  return nullptr;
}

void EdgeServer::OnMedia(const std::string& datagram, const net::EndPoint& from) {
  if (LooksLikeStun(datagram)) {
    ++counters_.stun_requests;
    EdgeSession* found = nullptr;
    // The callback splits "server:client" at the first colon, returns that session's password to
    // the reader and notes the session in found for use after the call.
    const auto request = ReadBindingRequest(datagram, [&](const std::string& username) -> std::optional<std::string> {
      const size_t colon = username.find(':');
      if (colon == std::string::npos) return std::nullopt;
      for (EdgeSession& session : sessions_) {
        if (session.answer().server_ufrag == username.substr(0, colon) &&
            session.client_ufrag() == username.substr(colon + 1)) {
          found = &session;
          return session.answer().server_pwd;
        }
      }
      return std::nullopt;
    });
    if (!request || !found) {
      ++counters_.stun_refused;
      return;
    }
    // The first accepted request starts playback; later ones follow the client if its address
    // changes.
    found->SetClient(from);
    SendShaped(media_socket_, WriteBindingResponse(*request, from, found->answer().server_pwd), from);
    return;
  }
  if (!IsRtcp(datagram)) return;
  if (received_rtcp_.size() < kMaxRtcpKept) received_rtcp_.push_back(datagram);
  if (EdgeSession* session = SessionOf(from)) session->OnRtcp(datagram);
}

void EdgeServer::Tick() {
  const task::TimePoint now = task::Now();
  for (EdgeSession& session : sessions_) session.Tick(now);
}

}  // namespace service::skarn
