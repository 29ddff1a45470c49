#include "platform/rtp/video_receive_stream.h"

namespace platform::rtp {
namespace {

using namespace std::chrono_literals;

constexpr auto kTickInterval = 10ms;
constexpr auto kKeyFrameRequestInterval = 300ms;
constexpr int kVideoClockRate = 90000;

}  // namespace

VideoReceiveStream::VideoReceiveStream(const Config& config) : config_(config), core_(config.rtp, kVideoClockRate) {}

VideoReceiveStream::~VideoReceiveStream() { Stop(); }

void VideoReceiveStream::Start() {
  timer_.StartRepeating(kTickInterval, [this] { Tick(); });
}

void VideoReceiveStream::Stop() { timer_.Stop(); }

void VideoReceiveStream::OnRtpPacket(RtpPacket packet) {
  if (packet.ssrc() != core_.remote_ssrc()) return;
  const Codec* codec = nullptr;
  for (const Codec& candidate : config_.codecs) {
    if (candidate.payload_type == packet.payload_type()) codec = &candidate;
  }
  if (!codec || (codec->name != "H264" && codec->name != "H265")) return;
  FeedSecondarySinks(packet);
  const int64_t number = core_.OnPacket(packet);
  if (!any_timestamp_seen_ || packet.timestamp() != last_timestamp_seen_) {
    any_timestamp_seen_ = true;
    last_timestamp_seen_ = packet.timestamp();
    ++frames_received_;
  }

  const VideoCodecType type = codec->name == "H264" ? VideoCodecType::kH264 : VideoCodecType::kH265;
  if (!buffer_ || type != buffer_settings_codec_) {
    VideoFrameBuffer::Settings settings;
    settings.codec = type;
    settings.dts_extension_id = core_.ExtensionId(kDecodingTimestampUri);
    settings.cts_extension_id = core_.ExtensionId(kCompositionTimeUri);
    buffer_ =
        std::make_unique<VideoFrameBuffer>(settings, [this](EncodedVideoFrame frame) { Deliver(std::move(frame)); });
    buffer_settings_codec_ = type;
  }
  buffer_->Insert(std::move(packet), number);
  RequestKeyFrameIfWaiting(task::Now());
}

void VideoReceiveStream::Deliver(EncodedVideoFrame frame) {
  ++frames_delivered_;
  if (frame.key) {
    if (frames_in_gop_ > 0) gop_ = frames_in_gop_;
    frames_in_gop_ = 0;
  }
  ++frames_in_gop_;
  pts_ms_ = frame.pts_ms;
  if (sink_) sink_->OnFrame(std::move(frame));
}

void VideoReceiveStream::RequestKeyFrameIfWaiting(task::TimePoint now) {
  if (!buffer_ || !buffer_->key_frame_wanted() || now - last_key_frame_request_ < kKeyFrameRequestInterval) return;
  last_key_frame_request_ = now;
  ++key_frame_requests_;
  core_.SendPli();
}

void VideoReceiveStream::Tick() {
  const task::TimePoint now = task::Now();
  const std::vector<int64_t> given_up = core_.Tick(now);
  if (buffer_) {
    if (!given_up.empty()) buffer_->OnLost(given_up);
    buffer_->Tick(now);
    RequestKeyFrameIfWaiting(now);
  }
}

VideoReceiveStream::Stats VideoReceiveStream::GetStats() {
  const task::TimePoint now = task::Now();
  const double seconds = std::chrono::duration<double>(now - stats_since_).count();
  Stats stats;
  stats.rtt_ms = core_.rtt_ms();
  stats.gop = gop_;
  stats.receive_bytes = static_cast<uint32_t>(core_.bytes_received() - bytes_at_stats_);
  if (seconds > 0) {
    stats.receive_kbps = static_cast<uint32_t>(stats.receive_bytes * 8 / 1000.0 / seconds);
    stats.receive_fps = static_cast<uint32_t>(frames_received_ / seconds + 0.5);
    stats.callback_fps = static_cast<uint32_t>(frames_delivered_ / seconds + 0.5);
  }
  stats.pts_ms = pts_ms_;
  stats.key_frame_requests = key_frame_requests_;
  stats_since_ = now;
  bytes_at_stats_ = core_.bytes_received();
  frames_received_ = frames_delivered_ = 0;
  return stats;
}

}  // namespace platform::rtp
