/*
 * Turns a parsed answer into a running receive path and takes it down again. SetRemoteDescription
 * checks the candidate and posts StartTransport, which builds the objects in dependency order and
 * starts ICE last; from then on a timer drives GetStats, which feeds the bitrate controller and
 * the client. The public requests are posted to the network thread too, so the transport objects
 * are used there without locks. The destructor runs CleanupOnNetworkThread, which stops the timer
 * first and then dismantles what StartTransport built.
 */
#include "rtc/webrtc/peer/peer_connection.h"

#include <cstdlib>

#include "rtc/mistra_base/log/log.h"

namespace mistra::lite_webrtc {
namespace {

using namespace std::chrono_literals;
using platform::rtp::MediaType;

constexpr auto kStatsInterval = 2000ms;
constexpr uint32_t kAudioLossLogThreshold = 5;  // Percent.
constexpr uint32_t kOutOfSyncMs = 1000;

// Gives each URI its position plus one as id, because id 0 is reserved for padding in RTP header
// extensions. The order of a list is therefore part of its meaning: an entry inserted in the
// middle renumbers those after it.
std::vector<platform::rtp::HeaderExtension> Numbered(const std::vector<std::string>& uris) {
  std::vector<platform::rtp::HeaderExtension> extensions;
  for (size_t i = 0; i < uris.size(); ++i) extensions.push_back({uris[i], static_cast<int>(i + 1)});
  return extensions;
}

constexpr char kExperiments[] = "http://www.webrtc.org/experiments/rtp-hdrext/";

}  // namespace

// The timer is built from the member, not from the configuration, whose runner has been moved out
// by then. This works because network_task_runner_ is declared before stats_timer_ and so is
// initialised first.
PeerConnection::PeerConnection(Client* client, RtcConfiguration configuration)
    : client_(client),
      flag_(configuration.flag),
      stream_url_(std::move(configuration.stream_url)),
      network_task_runner_(std::move(configuration.network_task_runner)),
      stats_timer_(std::make_unique<task::Timer>(network_task_runner_)) {}

PeerConnection::~PeerConnection() {
  // Without a running network thread nothing else can touch the transport objects any more.
  if (!network_task_runner_->PostAndWait([this] { CleanupOnNetworkThread(); })) CleanupOnNetworkThread();
}

// The answer must not be null, as its candidate is read at once. Both members are stored before
// the task is posted, so StartTransport finds them set. An empty or wildcard address or a port of
// 0 gives ICE nowhere to send to: the client gets an error and no transport is started.
void PeerConnection::SetRemoteDescription(const std::string& local_ufrag, std::unique_ptr<skarn::CompactSdp> answer) {
  remote_description_ = std::move(answer);
  local_ufrag_ = local_ufrag;
  const platform::net::EndPoint& address = remote_description_->candidate.address;
  if (!address.address.empty() && !address.address.IsAny() && address.port != 0) {
    network_task_runner_->Post([this] { StartTransport(); });
    return;
  }
  MISTRA_LOG(kError, "Candidate not found in the sdp answer");
  client_->OnError(kSdpAnswerMalformed);
}

void PeerConnection::SwitchStream(const std::string& stream) {
  // The name is captured by value, since the caller's string may be gone when the task runs.
  network_task_runner_->Post([this, stream] { DoSwitchStream(stream); });
}

void PeerConnection::StutteringBegin() {
  network_task_runner_->Post([this] { DoStutteringBegin(); });
}

void PeerConnection::StutteringEnd() {
  network_task_runner_->Post([this] { DoStutteringEnd(); });
}

// Before the transport has started there is no controller, and the request is dropped.
void PeerConnection::DoSwitchStream(const std::string& stream) {
  if (bitrate_controller_) bitrate_controller_->SwitchStream(stream);
}

void PeerConnection::DoStutteringBegin() {
  if (bitrate_controller_) bitrate_controller_->StutteringBegin();
}

void PeerConnection::DoStutteringEnd() {
  if (bitrate_controller_) bitrate_controller_->StutteringEnd();
}

// Each object is built before the ones that take a raw pointer to it: the RTP transport before
// ICE, ICE before the bitrate controller, and the call and ICE before the channels. With flag_ set
// there is no RTP transport, so ICE gets a null router and no sinks are registered.
void PeerConnection::StartTransport() {
  if (!flag_) rtp_transport_ = std::make_unique<platform::rtp::RtpTransport>(this);
  ice_transport_ =
      std::make_unique<IceTransport>(this, rtp_transport_.get(), local_ufrag_, remote_description_->candidate);
  bitrate_controller_ = std::make_unique<skarn::AdaptiveBitrateController>(ice_transport_.get(), this);
  bitrate_controller_->Initialize(stream_url_);
  call_ = std::make_unique<platform::rtp::Call>();
  CreateRemoteChannel();
  if (rtp_transport_) {
    rtp_transport_->UpdateRtpHeaderExtensionMap(header_extensions_);
    // Ties a channel to its packets by mid and by SSRC. The SSRCs come from the first section of
    // the channel's type, and the video channel adds its own remote SSRC in case that section does
    // not list it.
    auto register_channel = [&](platform::rtp::RtpPacketSink* sink, const std::string& mid, MediaType type,
                                std::optional<uint32_t> own_ssrc) {
      platform::rtp::RtpTransport::Criteria criteria{mid, {}};
      for (const auto& info : remote_description_->media_infos) {
        if (info.type != type) continue;
        criteria.ssrcs.insert(info.ssrcs.begin(), info.ssrcs.end());
        break;
      }
      if (own_ssrc) criteria.ssrcs.insert(*own_ssrc);
      rtp_transport_->RegisterRtpDemuxerSink(criteria, sink);
    };
    if (audio_channel_) register_channel(audio_channel_.get(), audio_channel_->mid(), MediaType::kAudio, std::nullopt);
    if (video_channel_) {
      register_channel(video_channel_.get(), video_channel_->mid(), MediaType::kVideo, video_channel_->remote_ssrc());
    }
  }
  // Starts after the sinks are registered, so that the first media packets already find their
  // channel.
  ice_transport_->Start();
  stats_timer_->StartRepeating(kStatsInterval, [this] { GetStats(); });
}

// Makes at most one channel of each kind, from the first section of that kind that names an SSRC;
// later ones are passed over. Header extensions are collected from all sections, including those
// that give no channel, because StartTransport registers them as one map. The channels keep
// pointers to call_ and ice_transport_, so both must exist by now.
void PeerConnection::CreateRemoteChannel() {
  for (const skarn::CompactSdp::MediaInfo& info : remote_description_->media_infos) {
    header_extensions_.insert(header_extensions_.end(), info.extensions.begin(), info.extensions.end());
    if (info.type == MediaType::kVideo) {
      if (info.ssrcs.empty()) {
        MISTRA_LOG(kWarning, "ssrc not found in video media session");
      } else if (!video_channel_) {
        video_channel_ = std::make_shared<WebRtcRemoteVideoChannel>(call_.get(), ice_transport_.get(), info.mid, info);
        client_->OnRemoteChannelAdded(video_channel_);
      }
    } else if (info.type == MediaType::kAudio) {
      if (info.ssrcs.empty()) {
        MISTRA_LOG(kWarning, "ssrc not found in audio media session");
      } else if (!audio_channel_) {
        audio_channel_ = std::make_shared<WebRtcRemoteAudioChannel>(call_.get(), ice_transport_.get(), info.mid, info);
        client_->OnRemoteChannelAdded(audio_channel_);
      }
    }
  }
}

void PeerConnection::GetStats() {
  Stats stats;
  // Zero stands for a timestamp that is not known, either because the channel is missing or
  // because it has none yet.
  uint64_t video_pts = 0, audio_pts = 0;
  if (video_channel_) {
    const VideoReceiveStats video = video_channel_->GetStats();
    // The round-trip time comes from the video statistics alone and stays 0 without a video
    // channel.
    stats.rtt = video.stream.rtt_ms;
    stats.video_gop = video.stream.gop;
    stats.video_receive_size = video.stream.receive_bytes;
    stats.video_receive_bitrate = video.stream.receive_kbps;
    stats.video_receive_framerate = video.stream.receive_fps;
    stats.video_callback_framerate = video.stream.callback_fps;
    stats.video_origin_loss_rate = video.loss.raw_loss_rate;
    stats.video_final_loss_rate = video.loss.final_loss_rate;
    stats.video_expected_packets = video.loss.expected_packets;
    stats.video_raw_received = video.loss.raw_received;
    stats.video_fec_recovered = video.loss.fec_recovered;
    stats.video_arq_recovered = video.loss.arq_recovered;
    video_pts = static_cast<uint64_t>(video.stream.pts_ms);
  }
  if (audio_channel_) {
    const AudioReceiveStats audio = audio_channel_->GetStats();
    stats.audio_receive_size = audio.stream.receive_bytes;
    stats.audio_receive_bitrate = audio.stream.receive_kbps;
    stats.audio_origin_loss_rate = audio.loss.raw_loss_rate;
    stats.audio_final_loss_rate = audio.loss.final_loss_rate;
    stats.audio_expected_packets = audio.loss.expected_packets;
    stats.audio_raw_received = audio.loss.raw_received;
    stats.audio_fec_recovered = audio.loss.fec_recovered;
    stats.audio_arq_recovered = audio.loss.arq_recovered;
    audio_pts = static_cast<uint64_t>(audio.stream.timestamp_ms);
    // The values are unsigned, so the smaller is taken from the larger to keep the difference from
    // wrapping: audio at 5000 and video at 6200 give 1200. With either timestamp unknown the
    // difference stays 0.
    if (video_channel_ && audio_pts != 0 && video_pts != 0) {
      stats.audio_video_timestamp_diff =
          static_cast<uint32_t>(audio_pts > video_pts ? audio_pts - video_pts : video_pts - audio_pts);
    }
  }
  if (bitrate_controller_) {
    bitrate_controller_->UpdateRtt(stats.rtt);
    // Video loss takes precedence and audio loss fills in when it is zero, separately for the two
    // ratios: video at 0 and 0 with audio at 4 and 1 passes on 4 and 1.
    bitrate_controller_->UpdateLossRatio(
        stats.video_origin_loss_rate != 0 ? stats.video_origin_loss_rate : stats.audio_origin_loss_rate,
        stats.video_final_loss_rate != 0 ? stats.video_final_loss_rate : stats.audio_final_loss_rate);
  }
  // Any final video loss is worth a line, audio loss only above the threshold, so 5 is quiet and 6
  // is logged. The throttle is asked last, so rounds without loss do not use up its turn.
  if ((stats.video_final_loss_rate != 0 || stats.audio_final_loss_rate > kAudioLossLogThreshold) &&
      loss_log_throttle_.ShouldGo()) {
    MISTRA_LOG(kWarning,
               "Loss occurred: video_final_loss:{} video_raw_loss:{} video_expected_packets:{} video_raw_received:{} "
               "video_fec_recovered:{} video_arq_recovered:{} audio_final_loss:{} audio_raw_loss:{} "
               "audio_expected_packets:{} audio_raw_received:{} audio_fec_recovered:{} audio_arq_recovered:{}",
               stats.video_final_loss_rate, stats.video_origin_loss_rate, stats.video_expected_packets,
               stats.video_raw_received, stats.video_fec_recovered, stats.video_arq_recovered,
               stats.audio_final_loss_rate, stats.audio_origin_loss_rate, stats.audio_expected_packets,
               stats.audio_raw_received, stats.audio_fec_recovered, stats.audio_arq_recovered);
  }
  if (ice_transport_) {
    // Reading resets the transport's byte count, so a further caller of this method would take
    // bytes away from these statistics.
    const auto [bytes, rate] = ice_transport_->GetStats();
    stats.transport_received_bytes = bytes;
    stats.transport_receive_rate = rate;
  }
  CheckStats(stats, audio_pts, video_pts);
  client_->OnStats(stats);
}

// Logs changes of the sync state rather than every round, with out_of_sync_ as memory: differences
// of 1200, 1500 and 900 give one warning, nothing, and one return to normal. Exactly 1000 still
// counts as in sync.
void PeerConnection::CheckStats(const Stats& stats, uint64_t audio_pts, uint64_t video_pts) {
  if (stats.audio_video_timestamp_diff > kOutOfSyncMs && !out_of_sync_) {
    out_of_sync_ = true;
    MISTRA_LOG(kWarning, "Audio and video pts differ by more than 1 second. audio_pts:{} video_pts:{}", audio_pts,
               video_pts);
  } else if (stats.audio_video_timestamp_diff <= kOutOfSyncMs && out_of_sync_) {
    out_of_sync_ = false;
    MISTRA_LOG(kInfo, "Audio and video pts difference returned to normal");
  }
  // An unknown timestamp leaves the difference at 0, which the check above takes for in sync, so
  // it gets a throttled warning of its own.
  if ((audio_pts == 0 || video_pts == 0) && timestamp_log_throttle_.ShouldGo()) {
    MISTRA_LOG(kWarning,
               "Abnormal pts, which may cause the audio and video to be out of sync. audio_pts:{} video_pts:{}",
               audio_pts, video_pts);
  }
}

void PeerConnection::OnTransportStateChanged(TransportState state) {
  MISTRA_LOG(kInfo, "TransportState changed to: {}", TransportStateToString(state));
  client_->OnTransportStateChanged(state);
}

void PeerConnection::OnError(RtcError error) { client_->OnError(error); }

// RTCP has two consumers, the call and the bitrate controller. A packet the call turns down is
// logged and still goes to the controller.
void PeerConnection::OnRtcpPacketReceived(std::span<const uint8_t> packet, int64_t packet_time_us) {
  if (call_ &&
      call_->DeliverPacket(MediaType::kAny, packet, packet_time_us) != platform::rtp::Call::DeliveryStatus::kOk) {
    MISTRA_LOG(kWarning, "Failed to deliver RTCP packet to Call");
  }
  if (bitrate_controller_) bitrate_controller_->DeliverRtcpPacket(CopyOnWriteBuffer(packet.data(), packet.size()));
}

void PeerConnection::OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) {
  client_->OnSwitchStreamResult(stream, result);
}

// Also copes with a connection that never started, since each pointer may be null here. The timer
// stops first, so that GetStats cannot run on a half-dismantled connection.
void PeerConnection::CleanupOnNetworkThread() {
  stats_timer_->Stop();
  // The sink is unregistered first so that no packet is routed to a channel that is closing. The
  // client may still hold a reference, so Close ends the channel's work explicitly instead of
  // leaving it to the destructor.
  auto remove = [&](auto& channel) {
    if (!channel) return;
    if (rtp_transport_) rtp_transport_->UnregisterRtpDemuxerSink(channel.get());
    client_->OnRemoteChannelRemoved(channel);
    channel->Close();
    channel.reset();
  };
  remove(audio_channel_);
  remove(video_channel_);
  // The controller holds a pointer to the ICE transport and goes before it. The call goes last,
  // after the channels that were built on it.
  bitrate_controller_.reset();
  rtp_transport_.reset();
  ice_transport_.reset();
  call_.reset();
}

// The eleven entries get ids 1 to 11. Ids are counted per list: the mid extension is 4 here and 5
// in the video list.
std::vector<platform::rtp::HeaderExtension> PeerConnection::GetAudioRtpHeaderExtensions() const {
  const std::string e = kExperiments;
  return Numbered({"urn:ietf:params:rtp-hdrext:ssrc-audio-level", e + "abs-send-time",
                   "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01",
                   "urn:ietf:params:rtp-hdrext:sdes:mid", e + "meta-data", e + "meta-data-01", e + "meta-data-02",
                   e + "meta-data-03", e + "decoding-timestamp", "urn:ietf:params:rtp-hdrext:sdes:rtp-stream-id",
                   "urn:ietf:params:rtp-hdrext:sdes:repaired-rtp-stream-id"});
}

// The fourteen entries get ids 1 to 14, which fills the range of the one-byte RTP extension
// header; a fifteenth would need the two-byte form.
std::vector<platform::rtp::HeaderExtension> PeerConnection::GetVideoRtpHeaderExtensions() const {
  const std::string e = kExperiments;
  return Numbered({"urn:ietf:params:rtp-hdrext:toffset", e + "abs-send-time", "urn:3gpp:video-orientation",
                   "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01",
                   "urn:ietf:params:rtp-hdrext:sdes:mid", "urn:ietf:params:rtp-hdrext:sdes:rtp-stream-id",
                   e + "meta-data", e + "meta-data-01", e + "meta-data-02", e + "meta-data-03",
                   e + "decoding-timestamp", e + "video-composition-time", e + "video-frame-type",
                   "urn:ietf:params:rtp-hdrext:sdes:repaired-rtp-stream-id"});
}

}  // namespace mistra::lite_webrtc
