/*
 * Sorts delivered bytes into RTCP, repair and media packets and hands them on. The configs are
 * kept by remote SSRC beside the streams, so that DeliverPacket can find a packet's extensions and
 * feedback transport. Transport-wide numbers gather in unacknowledged_ and leave as one message,
 * on the timer or when the list grows too long. A repair stream keeps a raw pointer to its media
 * stream, so it must be created after that stream and destroyed before it.
 */
#include "platform/rtp/call.h"

#include <algorithm>

namespace platform::rtp {
namespace {

using namespace std::chrono_literals;

constexpr auto kFeedbackInterval = 100ms;
constexpr size_t kMaxUnacknowledged = 1000;

// Zero means that the extension is not configured, and NoteTransportSequence then does nothing.
int TransportCcId(const std::vector<HeaderExtension>& extensions) {
  for (const HeaderExtension& extension : extensions) {
    if (extension.uri == kTransportCcUri) return extension.id;
  }
  return 0;
}

}  // namespace

Call::Call() {
  feedback_timer_.StartRepeating(kFeedbackInterval, [this] { SendTransportFeedback(); });
}

Call::~Call() {
  // The callback captures this and uses the feedback members, so the timer stops first.
  feedback_timer_.Stop();
  // Repair streams point into the media streams and therefore go before them.
  flexfec_.clear();
}

AudioReceiveStream* Call::CreateAudioReceiveStream(const AudioReceiveStream::Config& config) {
  configs_[config.rtp.remote_ssrc] = config.rtp;
  // The list owns the stream through a pointer, so the returned address stays valid while other
  // streams come and go.
  return audio_.emplace_back(std::make_unique<AudioReceiveStream>(config)).get();
}

VideoReceiveStream* Call::CreateVideoReceiveStream(const VideoReceiveStream::Config& config) {
  configs_[config.rtp.remote_ssrc] = config.rtp;
  return video_.emplace_back(std::make_unique<VideoReceiveStream>(config)).get();
}

FlexfecReceiveStream* Call::CreateFlexfecReceiveStream(const FlexfecReceiveStream::Config& config) {
  // This gives the repair stream its way back to the media stream. The opposite direction needs
  // AddSecondarySink, which is not called here.
  MediaReceiveStream* media =
      config.protected_media_ssrcs.empty() ? nullptr : FindMedia(config.protected_media_ssrcs[0]);
  return flexfec_.emplace_back(std::make_unique<FlexfecReceiveStream>(config, media)).get();
}

// Matches by address, so a null or already removed pointer erases nothing.
template <class T>
static void Erase(std::list<std::unique_ptr<T>>& list, T* stream) {
  list.remove_if([stream](const std::unique_ptr<T>& owned) { return owned.get() == stream; });
}

void Call::DestroyAudioReceiveStream(AudioReceiveStream* stream) {
  // The SSRC is read before Erase frees the stream.
  if (stream) configs_.erase(stream->remote_ssrc());
  Erase(audio_, stream);
}

void Call::DestroyVideoReceiveStream(VideoReceiveStream* stream) {
  if (stream) configs_.erase(stream->remote_ssrc());
  Erase(video_, stream);
}

void Call::DestroyFlexfecReceiveStream(FlexfecReceiveStream* stream) {
  // Media streams hold raw sink pointers; one left behind would be called after the repair stream
  // is freed.
  for (const auto& media : audio_) media->RemoveSecondarySink(stream);
  for (const auto& media : video_) media->RemoveSecondarySink(stream);
  Erase(flexfec_, stream);
}

MediaReceiveStream* Call::FindMedia(uint32_t ssrc) const {
  for (const auto& stream : audio_) {
    if (stream->remote_ssrc() == ssrc) return stream.get();
  }
  for (const auto& stream : video_) {
    if (stream->remote_ssrc() == ssrc) return stream.get();
  }
  return nullptr;
}

Call::DeliveryStatus Call::DeliverPacket(MediaType media_type, std::span<const uint8_t> bytes, int64_t packet_time_us) {
  // RTCP is recognised only under kAny; with another media type the bytes go to the RTP parser.
  if (media_type == MediaType::kAny && RtpPacket::IsRtcp(bytes)) {
    const rtcp::Compound compound = rtcp::Parse(bytes);
    if (!compound.valid) return DeliveryStatus::kPacketError;
    for (const auto& stream : audio_) stream->OnRtcp(compound);
    for (const auto& stream : video_) stream->OnRtcp(compound);
    return DeliveryStatus::kOk;
  }
  std::optional<RtpPacket> packet = RtpPacket::Parse(bytes);
  if (!packet) return DeliveryStatus::kPacketError;
  packet->arrival_time = packet_time_us >= 0 ? task::TimePoint(task::Duration(packet_time_us)) : task::Now();

  // Repair SSRCs are tried first, because FindMedia searches just the audio and video streams.
  for (const auto& fec : flexfec_) {
    if (fec->config().remote_ssrc != packet->ssrc()) continue;
    if (fec->config().payload_type != packet->payload_type()) return DeliveryStatus::kPacketError;
    // A repair packet is read with the extensions of the media stream it protects, so its
    // transport number is acknowledged too.
    const auto config = configs_.find(fec->config().protected_media_ssrcs[0]);
    if (config != configs_.end()) {
      NoteTransportSequence(*packet, config->second.extensions, config->second.rtcp_send_transport,
                            config->second.local_ssrc);
    }
    fec->OnFecPacket(*packet);
    return DeliveryStatus::kOk;
  }
  MediaReceiveStream* media = FindMedia(packet->ssrc());
  if (!media) return DeliveryStatus::kUnknownSsrc;
  const ReceiveConfig& config = configs_.at(packet->ssrc());
  if (config.transport_cc)
    NoteTransportSequence(*packet, config.extensions, config.rtcp_send_transport, config.local_ssrc);
  media->OnRtpPacket(std::move(*packet));
  return DeliveryStatus::kOk;
}

void Call::NoteTransportSequence(const RtpPacket& packet, const std::vector<HeaderExtension>& extensions,
                                 Transport* transport, uint32_t local_ssrc) {
  const int id = TransportCcId(extensions);
  if (id == 0) return;
  const auto value = packet.Extension(id);
  if (!value || value->size() < 2) return;
  // The latest noted packet decides the transport and SSRCs of the next message, whichever streams
  // the earlier ones came from.
  feedback_transport_ = transport;
  feedback_sender_ssrc_ = local_ssrc;
  feedback_media_ssrc_ = packet.ssrc();
  unacknowledged_.push_back({static_cast<uint16_t>((*value)[0] << 8 | (*value)[1]), packet.arrival_time});
  if (unacknowledged_.size() > kMaxUnacknowledged) SendTransportFeedback();
}

void Call::SendTransportFeedback() {
  if (unacknowledged_.empty() || !feedback_transport_) return;
  // In transport order from the oldest, each number once.
  const uint16_t first = unacknowledged_.front().transport_sequence;
  // The signed 16-bit distance from the first number keeps the order across the wrap: after 65534,
  // the numbers 65535 and 1 lie at distances 1 and 3.
  std::ranges::sort(unacknowledged_, [first](const auto& a, const auto& b) {
    return static_cast<int16_t>(a.transport_sequence - first) < static_cast<int16_t>(b.transport_sequence - first);
  });
  // The message counter is eight bits wide and returns to 0 after 255.
  const std::vector<uint8_t> feedback =
      rtcp::TransportFeedback(feedback_sender_ssrc_, feedback_media_ssrc_, feedback_count_++, unacknowledged_);
  feedback_transport_->SendRtcp(feedback.data(), feedback.size());
  unacknowledged_.clear();
}

}  // namespace platform::rtp
