/*
 * Receives one remote video stream: the constructor creates and starts a receive stream on the
 * call, then adds a FlexFEC stream if the setup is complete. RTP packets pass through OnRtpPacket
 * to the call, and encoded frames return through OnFrame, which converts them for the sink. Close
 * destroys the receive stream and the destructor the FlexFEC stream, so Close has to run first.
 */
#include "rtc/webrtc/channels/webrtc_remote_video_channel.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::lite_webrtc {
namespace {

using namespace std::chrono_literals;

constexpr auto kNackHistory = 5000ms;

}  // namespace

WebRtcRemoteVideoChannel::WebRtcRemoteVideoChannel(platform::rtp::Call* call, platform::rtp::Transport* rtcp_transport,
                                                   std::string mid, const skarn::CompactSdp::MediaInfo& media_info)
    : call_(call), mid_(std::move(mid)), remote_ssrc_(media_info.ssrcs.empty() ? 0 : media_info.ssrcs[0]) {
  platform::rtp::VideoReceiveStream::Config config;
  config.codecs = media_info.video_codecs;
  // Stays 0 when the media info lists no SSRC.
  config.rtp.remote_ssrc = remote_ssrc_;
  config.rtp.local_ssrc = kLocalSsrc;
  config.rtp.rtcp_xr_rrtr = true;
  config.rtp.transport_cc = true;
  config.rtp.nack_history = kNackHistory;
  config.rtp.extensions = media_info.extensions;
  config.rtp.rtcp_send_transport = rtcp_transport;
  // Points into this object, so the stream must be gone before the channel is destroyed.
  config.rtp.observer = &loss_;
  receive_stream_ = call_->CreateVideoReceiveStream(config);
  // Set before Start so that no frame arrives without a receiver.
  receive_stream_->SetVideoSink(this);
  receive_stream_->Start();
  // Runs after the receive stream exists, because the repair stream is attached to it as a
  // secondary sink.
  MaybeCeateWebRtcFlexfecStream(MakeFlexfecConfig(media_info.video_codecs, media_info.ssrcs, kLocalSsrc, config.rtp,
                                                  platform::rtp::MediaType::kVideo));
}

WebRtcRemoteVideoChannel::~WebRtcRemoteVideoChannel() {
  if (flexfec_stream_) call_->DestroyFlexfecReceiveStream(flexfec_stream_);
}

void WebRtcRemoteVideoChannel::MaybeCeateWebRtcFlexfecStream(
    const platform::rtp::FlexfecReceiveStream::Config& config) {
  if (!config.IsCompleteAndEnabled()) return;
  flexfec_stream_ = call_->CreateFlexfecReceiveStream(config);
  MaybeAssociateFlexfecWithVideo();
}

void WebRtcRemoteVideoChannel::MaybeAssociateFlexfecWithVideo() {
  if (receive_stream_ && flexfec_stream_) receive_stream_->AddSecondarySink(flexfec_stream_);
}

void WebRtcRemoteVideoChannel::Close() {
  // The pointer doubles as the closed flag: it is null after the first call, so a repeated one
  // does nothing.
  if (!receive_stream_) return;
  receive_stream_->Stop();
  // Has to precede the destruction below, as it needs the live receive stream to drop its link to
  // the repair stream.
  if (flexfec_stream_) receive_stream_->RemoveSecondarySink(flexfec_stream_);
  call_->DestroyVideoReceiveStream(std::exchange(receive_stream_, nullptr));
}

VideoReceiveStats WebRtcRemoteVideoChannel::GetStats() {
  VideoReceiveStats stats;
  if (receive_stream_) stats.stream = receive_stream_->GetStats();
  // Kept in this object, so the loss figures can still be read after Close, when the stream part
  // has only default values.
  stats.loss = loss_.statistics.GetStats();
  return stats;
}

void WebRtcRemoteVideoChannel::OnRtpPacket(const platform::rtp::RtpPacket& packet) {
  const int64_t arrival_ms = packet.arrival_time.time_since_epoch().count() / 1000;
  // Rounds down to whole milliseconds: a count of 2500999 becomes 2500000, while one below 1000 is
  // passed as -1.
  const int64_t packet_time = arrival_ms >= 1 ? arrival_ms * 1000 : -1;
  if (call_->DeliverPacket(platform::rtp::MediaType::kVideo, packet.bytes(), packet_time) !=
      platform::rtp::Call::DeliveryStatus::kOk) {
    MISTRA_LOG(kWarning, "Failed to deliver video rtp packet");
  }
}

void WebRtcRemoteVideoChannel::OnFrame(platform::rtp::EncodedVideoFrame frame) {
  if (!sink_) return;
  auto out = std::make_unique<video::VideoFrame>(CopyOnWriteBuffer(frame.data.data(), frame.data.size()));
  // Anything other than H.264 is labelled H.265, so a further codec needs its own case here.
  out->codec =
      frame.codec == platform::rtp::VideoCodecType::kH264 ? video::VideoCodec::kH264 : video::VideoCodec::kH265;
  out->frame_type = frame.key ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
  // The cast turns a negative time into a huge one, -1 into 2^64 - 1; unwrapped_pts is set without
  // it.
  out->pts = static_cast<uint64_t>(frame.pts_ms);
  out->dts = static_cast<uint64_t>(frame.dts_ms);
  out->unwrapped_pts = frame.pts_ms;
  out->gop_index = static_cast<uint64_t>(frame.gop_index);
  out->unwrapped_frame_index = frame.frame_index;
  out->frame_index = static_cast<uint64_t>(frame.frame_index);
  out->arrival_time = frame.arrival.time_since_epoch().count();
  sink_->OnFrame(std::move(out));
}

}  // namespace mistra::lite_webrtc
