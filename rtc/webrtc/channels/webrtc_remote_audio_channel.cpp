/*
 * Receives one remote audio stream: the constructor turns the media info into a receive stream on
 * the call, starts it and adds a FlexFEC stream if the setup is complete. RTP packets enter
 * through OnRtpPacket and go to the call; encoded frames come back through OnAudioFrame, which
 * repacks them as AAC packets for the sink. Close takes the receive stream down, while the FlexFEC
 * stream lives until the destructor.
 */
#include "rtc/webrtc/channels/webrtc_remote_audio_channel.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::lite_webrtc {
namespace {

using namespace std::chrono_literals;

constexpr auto kNackHistory = 5000ms;
// Taken for a codec whose clock rate is zero or negative.
constexpr int kDefaultClockRate = 48000;
constexpr int kAacFrameSamples = 1024;

// The AAC profile numbering of the SDK's packets, from the audio object type.
int AacProfile(int object_type) {
  switch (object_type) {
    case 5:
      return 2;  // HE-AAC.
    case 29:
      return 3;  // HE-AAC version 2.
    default:
      return 1;  // LC.
  }
}

}  // namespace

WebRtcRemoteAudioChannel::WebRtcRemoteAudioChannel(platform::rtp::Call* call, platform::rtp::Transport* rtcp_transport,
                                                   std::string mid, const skarn::CompactSdp::MediaInfo& media_info)
    : call_(call), mid_(std::move(mid)), remote_ssrc_(media_info.ssrcs.empty() ? 0 : media_info.ssrcs[0]) {
  platform::rtp::AudioReceiveStream::Config config;
  for (const platform::rtp::Codec& codec : media_info.audio_codecs) {
    // A payload type named twice keeps its first format.
    config.decoders.try_emplace(
        codec.payload_type,
        platform::rtp::AudioReceiveStream::Format{
            codec.name, codec.clock_rate > 0 ? codec.clock_rate : kDefaultClockRate, codec.channels, codec.params});
  }
  // Stays 0 when the media info lists no SSRC.
  config.rtp.remote_ssrc = remote_ssrc_;
  config.rtp.local_ssrc = kLocalSsrc;
  config.rtp.transport_cc = true;
  config.rtp.nack_history = kNackHistory;
  config.rtp.extensions = media_info.extensions;
  config.rtp.rtcp_send_transport = rtcp_transport;
  // The stream is given a pointer to a member, so it has to be destroyed before this channel is;
  // Close does that.
  config.rtp.observer = &loss_;
  receive_stream_ = call_->CreateAudioReceiveStream(config);
  // The sink is set before Start so that the first frame already has a receiver.
  receive_stream_->SetSink(this);
  receive_stream_->Start();
  MaybeCeateWebRtcFlexfecStream(MakeFlexfecConfig(media_info.audio_codecs, media_info.ssrcs, kLocalSsrc, config.rtp,
                                                  platform::rtp::MediaType::kAudio));
  const std::lock_guard lock(lock_);
  state_ = State::kStarted;
}

WebRtcRemoteAudioChannel::~WebRtcRemoteAudioChannel() {
  // Only the repair stream is released here; the receive stream is destroyed in Close, which has
  // to come first.
  if (flexfec_stream_) call_->DestroyFlexfecReceiveStream(flexfec_stream_);
}

void WebRtcRemoteAudioChannel::MaybeCeateWebRtcFlexfecStream(
    const platform::rtp::FlexfecReceiveStream::Config& config) {
  if (!config.IsCompleteAndEnabled()) return;
  flexfec_stream_ = call_->CreateFlexfecReceiveStream(config);
  MaybeAssociateFlexfecWithAudio();
}

void WebRtcRemoteAudioChannel::MaybeAssociateFlexfecWithAudio() {
  // Links the two only when both exist, so that the repair stream is also fed by the receive
  // stream.
  if (receive_stream_ && flexfec_stream_) receive_stream_->AddSecondarySink(flexfec_stream_);
}

WebRtcRemoteAudioChannel::State WebRtcRemoteAudioChannel::state() {
  const std::lock_guard lock(lock_);
  return state_;
}

void WebRtcRemoteAudioChannel::Close() {
  const std::lock_guard lock(lock_);
  // A second call stops here, so the stream is not destroyed twice.
  if (state_ == State::kClosed || !receive_stream_) return;
  state_ = State::kClosed;
  receive_stream_->Stop();
  // Unlinked while both streams still exist, since the repair stream outlives the receive stream.
  if (flexfec_stream_) receive_stream_->RemoveSecondarySink(flexfec_stream_);
  call_->DestroyAudioReceiveStream(std::exchange(receive_stream_, nullptr));
}

AudioReceiveStats WebRtcRemoteAudioChannel::GetStats() {
  AudioReceiveStats stats;
  // After Close the stream part keeps its default values, but the loss figures remain, as they
  // live in this object.
  if (receive_stream_) stats.stream = receive_stream_->GetStats();
  stats.loss = loss_.statistics.GetStats();
  return stats;
}

void WebRtcRemoteAudioChannel::OnRtpPacket(const platform::rtp::RtpPacket& packet) {
  const int64_t arrival_ms = packet.arrival_time.time_since_epoch().count() / 1000;
  // Cuts the time to whole milliseconds and scales it back: a count of 1234567 becomes 1234000. A
  // count below 1000 gives 0 ms and is passed as -1.
  const int64_t packet_time = arrival_ms >= 1 ? arrival_ms * 1000 : -1;
  if (call_->DeliverPacket(platform::rtp::MediaType::kAudio, packet.bytes(), packet_time) !=
      platform::rtp::Call::DeliveryStatus::kOk) {
    MISTRA_LOG(kWarning, "Failed to deliver audio rtp packet");
  }
}

void WebRtcRemoteAudioChannel::OnAudioFrame(platform::rtp::EncodedAudioFrame frame) {
  if (!sink_) return;
  // The timestamp is narrowed to 32 bits, so it wraps to 0 after 4294967295 ms, about 49.7 days.
  auto packet = std::make_unique<audio::AudioPacket>(
      frame.sequence_header ? audio::AacPacketType::kSequenceHeader : audio::AacPacketType::kRaw,
      CopyOnWriteBuffer(frame.data.data(), frame.data.size()), static_cast<uint32_t>(frame.timestamp_ms));
  packet->codec_format = audio::AudioCodecFormat::kAac;
  packet->sample_rate = frame.sample_rate;
  packet->channels = frame.channels;
  packet->sequence_number = frame.sequence_number;
  packet->profile = AacProfile(frame.profile);
  // Whole milliseconds, rounded down: 1024 samples at 48000 Hz give 21, at 44100 Hz 23. The check
  // avoids a division by zero and leaves the field as it was.
  if (frame.sample_rate > 0) packet->frame_length_ms = kAacFrameSamples * 1000 / frame.sample_rate;
  packet->receive_time = frame.arrival.time_since_epoch().count();
  packet->packet_index = frame.frame_id;
  sink_->OnAudioPacket(std::move(packet));
}

}  // namespace mistra::lite_webrtc
