/*
 * Runs one live pull as tasks on a worker thread and a network thread. A start on the worker
 * resolves the signal host, creates a signal transport and a peer connection, and sends an offer;
 * the answer is applied in a later worker task. Media, states and statistics come back on the
 * network thread and reach the client only while started_ is set. A lost transport or an
 * unanswered offer tears both objects down and builds them again until the permitted count is used
 * up. peer_lock_ covers the raw peer pointer that both threads use.
 */
#include "rtc/webrtc/skarn/skarn_connection_impl.h"

#include "platform/system/settings.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/address_resolver.h"
#include "rtc/webrtc/adaptive_bitrate/adaptive_bitrate_controller.h"
#include "rtc/webrtc/sdp/sdp_log.h"
#include "rtc/webrtc/skarn/signal_server_host.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using mistra::lite_webrtc::MaskSecret;
using mistra::lite_webrtc::NetStateToString;
using mistra::lite_webrtc::TransportState;

constexpr char kMinDelayMsStr[] = "min_delay_ms=";
constexpr int kMinDelayMs = 1000;
// Half a second in microseconds: a longer gap without video is reported to the peer connection as
// a stall.
constexpr int64_t kStallUs = 500000;

uint16_t SignalPort() { return platform::system::SettingPort("skarn_signal_udp_port", 8000); }

}  // namespace

SkarnConnectionImpl::SkarnConnectionImpl(SkarnConnection::Client* client) : client_(client) {
  worker_thread_ = std::make_unique<platform::task::Thread>("SKARN_WorkerThread");
  network_thread_ = std::make_unique<platform::task::Thread>("SKARN_NetworkThread");
  worker_runner_ = worker_thread_->runner();
  network_runner_ = network_thread_->runner();
}

SkarnConnectionImpl::~SkarnConnectionImpl() {
  {
    // Taking the lock waits for a client call in progress, and the cleared flag bars later ones
    // before the teardown begins.
    const std::lock_guard lock(control_lock_);
    started_ = false;
  }
  // After an earlier Stop, this second DoStop finds the worker no longer running and returns at
  // once.
  worker_runner_->Post([this] { DoStop(); });
  worker_thread_->Stop();  // Runs what is pending, DoStop among it, first.
  network_thread_->Stop();
  peer_connection_.reset();
  signal_transport_.reset();
}

void SkarnConnectionImpl::Start(const Configuration& configuration) {
  const std::lock_guard lock(control_lock_);
  if (started_) {
    MISTRA_LOG(kWarning, "Invalid Operation - Already Started");
    return;
  }
  started_ = true;
  // The task holds its own copy of the configuration, since it may run after the caller's object
  // is gone. A start that fails is told later, through OnError and kFailed.
  worker_runner_->Post([this, configuration] { DoStart(configuration); });
}

// Waits for a client call in progress, because that call holds control_lock_. The mutex is not
// recursive, so the client must not call this from inside one of its callbacks. The teardown
// itself happens later on the worker.
void SkarnConnectionImpl::Stop() {
  const std::lock_guard lock(control_lock_);
  if (!started_) return;
  started_ = false;
  worker_runner_->Post([this] { DoStop(); });
}

Stats SkarnConnectionImpl::GetStats() {
  const std::lock_guard lock(stats_lock_);
  // OnStats replaces stats_ as a whole and DoStop empties it, so the two addresses are kept apart
  // and filled in on each read.
  stats_.signal_server_ip = signal_server_ip_;
  stats_.stream_server_ip = stream_server_ip_;
  return stats_;
}

void SkarnConnectionImpl::SwitchStream(const std::string& url) {
  worker_runner_->Post([this, url] { DoSwitchStream(url); });
}

std::string SkarnConnectionImpl::CompletePlayUrl(const std::string& url) {
  const size_t query = url.rfind('?');
  if (query != std::string::npos) {
    for (size_t at = url.find(kMinDelayMsStr, query); at != std::string::npos; at = url.find(kMinDelayMsStr, at + 1)) {
      // The match lies after the '?' found above, so at - 1 stays inside the string. The key
      // counts only straight after '?' or '&': in "?xmin_delay_ms=5" an 'x' precedes it, so the
      // search goes on and the parameter is still appended.
      if (url[at - 1] == '?' || url[at - 1] == '&') return url;
    }
  }
  return url + (url.find('?') != std::string::npos ? "&" : "?") + kMinDelayMsStr + std::to_string(kMinDelayMs);
}

void SkarnConnectionImpl::DoStart(const Configuration& configuration) {
  if (worker_state_ == WorkerState::kRunning) {
    MISTRA_LOG(kWarning, "Invalid Operation - Already Started");
    return;
  }
  worker_state_ = WorkerState::kRunning;
  MISTRA_LOG(kInfo, "Start to pull stream: {}", configuration.url);
  network_runner_->Post([this] { DoNotifyNetState(NetState::kConnecting); });

  signal_host_ = kSignalServerHost(configuration.region.empty() ? kDefault : configuration.region);
  signal_address_ = {};
  // The last IPv4 address in the result wins. IPv6 addresses are skipped, so a host that has
  // nothing else fails below.
  for (const platform::net::IpAddress& address : mistra::AddressResolver::Resolve(signal_host_)) {
    if (address.is_v4()) signal_address_ = address;
  }
  MISTRA_LOG(kInfo, "Signal server host: {} DNS IP: {}", signal_host_,
             signal_address_.empty() ? std::string("null") : signal_address_.ToString());
  // The connection stays started after this error, so Stop is still needed before another Start
  // can take effect.
  if (signal_address_.empty()) {
    MISTRA_LOG(kError, "Resolve signal server host failed");
    OnError(mistra::lite_webrtc::kSignalDnsFailed);
    return;
  }
  {
    const std::lock_guard lock(stats_lock_);
    signal_server_ip_ = signal_address_.ToString();
  }
  spare_flag_1_ = configuration.spare_flag_1;
  spare_flag_2_ = configuration.spare_flag_2;
  offer_aac_ = configuration.offer_aac;
  offer_audio_fec_ = configuration.offer_audio_fec;
  max_reconnect_count_ = configuration.max_reconnect_count;
  play_url_ = CompletePlayUrl(configuration.url);
  DoStartSignalAndConnection();
}

platform::net::EndPoint SkarnConnectionImpl::SignalEndPoint() const { return {signal_address_, SignalPort()}; }

// Shared by the first start and every reconnection. It relies on signal_address_, signal_host_ and
// play_url_, which DoStart sets once and reconnections reuse without resolving again.
void SkarnConnectionImpl::DoStartSignalAndConnection() {
  signal_transport_ = std::make_unique<SignalTransport>(this);
  auto peer = std::make_unique<mistra::lite_webrtc::PeerConnection>(
      this, mistra::lite_webrtc::PeerConnection::RtcConfiguration{false, play_url_, network_runner_});
  {
    // The new pointer is published before the old object is destroyed; otherwise a stall report on
    // the network thread could reach a dead peer connection.
    const std::lock_guard lock(peer_lock_);
    active_peer_ = peer.get();
  }
  std::swap(peer_connection_, peer);
  peer.reset();  // An earlier one, outside the lock: its clean-up waits for the network thread.

  const std::string real_url = AdaptiveBitrateController::GetRealPlayUrl(play_url_);
  MISTRA_LOG(kInfo, "Real play url: {}", real_url);
  // sequence_ is shared with the stop signal and carries on across reconnections. As a uint16_t it
  // goes from 65535 back to 0.
  std::unique_ptr<CompactSdp> offer =
      CompactSdp::CreateLocalCompactSdp(real_url, sequence_++, false, offer_aac_, offer_audio_fec_);
  MISTRA_LOG(kInfo, "Generated sdp offer:\n{}", MaskIcePasswords(offer->sdp_text));
  {
    const std::lock_guard lock(control_lock_);
    if (started_) client_->OnBoundToUuid(offer->ice_ufrag + "_" + offer->ice_pwd);
  }
  // Copied before the offer is moved away below; DoSetRemoteDescription passes it on with the
  // answer.
  local_ufrag_ = offer->ice_ufrag;
  signal_transport_->SendOffer(std::move(offer), SignalEndPoint(), signal_host_);
}

void SkarnConnectionImpl::DoStopSignalAndConnection() {
  // stream_id_ is empty until an answer has been applied, so an attempt that never got one sends
  // no stop signal. The signal has to go out before the transport is reset.
  if (!signal_address_.empty() && !stream_id_.empty() && signal_transport_) {
    signal_transport_->SendStopStreamSignal(stream_id_, sequence_++, SignalEndPoint(), signal_host_);
  }
  stream_id_.clear();
  {
    const std::lock_guard lock(peer_lock_);
    // Cleared under the lock before the object dies, so that OnFrame and OnAudioPacket find null
    // and skip their stall reports.
    active_peer_ = nullptr;
  }
  peer_connection_.reset();
  signal_transport_.reset();
}

void SkarnConnectionImpl::DoStop() {
  if (worker_state_ != WorkerState::kRunning) return;
  MISTRA_LOG(kInfo, "Stop to pull stream: {}", play_url_);
  // Tasks still queued on the worker, such as a reconnection or a late answer, check this state
  // and do nothing.
  worker_state_ = WorkerState::kStopped;
  reconnect_count_ = 0;
  net_state_ = NetState::kNone;
  DoStopSignalAndConnection();
  const std::lock_guard lock(stats_lock_);
  // Cleared last, once the peer connection that supplies the statistics is gone, so a late report
  // cannot fill them again.
  stats_ = {};
}

void SkarnConnectionImpl::DoSwitchStream(const std::string& url) {
  // A request made before the start or after the stop is dropped, and no result is reported for
  // it.
  if (worker_state_ == WorkerState::kRunning && peer_connection_) peer_connection_->SwitchStream(url);
}

void SkarnConnectionImpl::OnRecvAnswer(std::unique_ptr<CompactSdp> answer) {
  MISTRA_LOG(kInfo, "Got sdp answer: \n{}", MaskIcePasswords(answer->sdp_text));
  {
    const std::lock_guard lock(stats_lock_);
    stream_server_ip_ = answer->candidate.address.empty() ? "" : answer->candidate.address.address.ToString();
  }
  // Posted so that the signal transport's own call returns first.
  worker_runner_->Post([this, answer = std::move(answer)]() mutable { DoSetRemoteDescription(std::move(answer)); });
}

void SkarnConnectionImpl::DoSetRemoteDescription(std::unique_ptr<CompactSdp> answer) {
  if (worker_state_ != WorkerState::kRunning) return;
  // From here on a teardown has a stream to name in its stop signal.
  stream_id_ = answer->session_key;
  if (peer_connection_) peer_connection_->SetRemoteDescription(local_ufrag_, std::move(answer));
}

void SkarnConnectionImpl::OnRemoteChannelAdded(const mistra::lite_webrtc::RemoteChannelPtr& channel) {
  if (channel->type() == mistra::lite_webrtc::RemoteChannel::kAudio) channel->SetAudioSink(this);
  if (channel->type() == mistra::lite_webrtc::RemoteChannel::kVideo) channel->SetVideoSink(this);
}

void SkarnConnectionImpl::OnFrame(std::unique_ptr<mistra::video::VideoFrame> frame) {
  if (net_state_ != NetState::kConnected) DoNotifyNetState(NetState::kConnected);
  {
    const std::lock_guard lock(peer_lock_);
    if (active_peer_) {
      const int64_t previous = last_video_arrival_us_;
      // The limit saturates instead of overflowing. With a previous arrival at 1000000 it is
      // 1500000, so a frame at 1600000 reports a stall and one at 1400000 does not. A previous
      // value of 0 means that there is nothing to measure from.
      const int64_t limit = previous > INT64_MAX - kStallUs ? INT64_MAX : previous + kStallUs;
      if (previous != 0 && frame->arrival_time > limit) active_peer_->StutteringBegin();
      last_video_arrival_us_ = frame->arrival_time;
    }
  }
  const std::lock_guard lock(control_lock_);
  if (started_) client_->OnEncodedVideo(std::move(frame));
}

void SkarnConnectionImpl::OnAudioPacket(std::unique_ptr<mistra::audio::AudioPacket> packet) {
  if (net_state_ != NetState::kConnected) DoNotifyNetState(NetState::kConnected);
  {
    const std::lock_guard lock(peer_lock_);
    const int64_t previous = last_video_arrival_us_;
    // Audio serves as the clock while no video arrives, so a stall is noticed before the next
    // frame. Zeroing the arrival time also keeps OnFrame from reporting the same gap again.
    if (active_peer_ && previous != 0 && platform::task::NowUs() - previous > kStallUs) {
      last_video_arrival_us_ = 0;  // Reported once until video comes back.
      active_peer_->StutteringBegin();
    }
  }
  const std::lock_guard lock(control_lock_);
  if (started_) client_->OnEncodedAudio(std::move(packet));
}

void SkarnConnectionImpl::OnTransportStateChanged(TransportState state) {
  if (state == TransportState::kDisconnected || state == TransportState::kFailed) {
    // Posted because DoReconnect destroys the peer connection, which must not happen inside that
    // object's own callback.
    worker_runner_->Post([this] { DoReconnect(mistra::lite_webrtc::kStunServerDisconnected); });
  } else if (state == TransportState::kConnected) {
    DoNotifyNetState(NetState::kConnected);
  }
}

void SkarnConnectionImpl::OnSignalError(RtcError error) {
  // An offer timeout is the one signal error worth another attempt; the others go straight to the
  // client as final.
  if (error == mistra::lite_webrtc::kSendSdpOfferTimeout) {
    worker_runner_->Post([this, error] { DoReconnect(error); });
    return;
  }
  OnError(error);
}

void SkarnConnectionImpl::OnError(RtcError error) {
  MISTRA_LOG(kError, "Error occured: {}", mistra::lite_webrtc::ErrorToString(error));
  {
    const std::lock_guard lock(control_lock_);
    if (started_) client_->OnError(error);
  }
  // Queued after the client's OnError has returned, so the client learns the error before it sees
  // kFailed.
  network_runner_->Post([this] { DoNotifyNetState(NetState::kFailed); });
}

void SkarnConnectionImpl::DoReconnect(RtcError error) {
  if (worker_state_ != WorkerState::kRunning) return;
  // With a maximum of 3, three losses in a row each start a new attempt and the fourth ends in
  // OnError. A maximum of 0 allows no reconnection.
  if (reconnect_count_ < max_reconnect_count_) {
    const int32_t count = ++reconnect_count_;
    MISTRA_LOG(kInfo, "Reconnect count: {}", count);
    // Leaving kConnected here also lets the first media of the new attempt announce kConnected
    // again.
    network_runner_->Post([this] { DoNotifyNetState(NetState::kReconnecting); });
    DoStopSignalAndConnection();
    DoStartSignalAndConnection();
    return;
  }
  MISTRA_LOG(kError, "Reconnection reach to max retry count");
  OnError(error);
}

void SkarnConnectionImpl::DoNotifyNetState(NetState state) {
  // The atomic exchange lets one caller alone see a given change, so a repeated state is not
  // reported twice.
  const NetState old = net_state_.exchange(state);
  if (old == state) return;
  MISTRA_LOG(kInfo, "Net sate change from {} to {}", NetStateToString(old), NetStateToString(state));
  // The limit therefore applies to attempts without a connection in between, not to the whole life
  // of the stream.
  if (state == NetState::kConnected || state == NetState::kFailed) reconnect_count_ = 0;
  const std::lock_guard lock(control_lock_);
  if (started_) client_->OnNetState(state);
}

void SkarnConnectionImpl::OnStats(const Stats& stats) {
  const std::lock_guard lock(stats_lock_);
  stats_ = stats;
}

void SkarnConnectionImpl::OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) {
  const std::lock_guard lock(control_lock_);
  if (started_) client_->OnSwitchStreamResult(stream, result);
}

}  // namespace skarn
