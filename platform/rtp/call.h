#pragma once

#include <list>
#include <memory>
#include <span>

#include "platform/rtp/audio_receive_stream.h"
#include "platform/rtp/video_receive_stream.h"

namespace platform::rtp {

// Owns the receive streams of one connection and routes each delivered packet to the stream of its SSRC, RTCP to
// all. It also acknowledges packets that carry a transport-wide sequence number. Network thread.
class Call {
 public:
  enum class DeliveryStatus { kOk, kUnknownSsrc, kPacketError };

  Call();
  ~Call();

  AudioReceiveStream* CreateAudioReceiveStream(const AudioReceiveStream::Config& config);
  VideoReceiveStream* CreateVideoReceiveStream(const VideoReceiveStream::Config& config);
  // Repairs the stream whose remote SSRC it protects; that stream must exist.
  FlexfecReceiveStream* CreateFlexfecReceiveStream(const FlexfecReceiveStream::Config& config);
  void DestroyAudioReceiveStream(AudioReceiveStream* stream);
  void DestroyVideoReceiveStream(VideoReceiveStream* stream);
  void DestroyFlexfecReceiveStream(FlexfecReceiveStream* stream);

  // `packet_time_us` is the arrival in microseconds of the monotonic clock, or -1 for the current time. Media type kAny
  // is RTCP.
  DeliveryStatus DeliverPacket(MediaType media_type, std::span<const uint8_t> packet, int64_t packet_time_us);

 private:
  MediaReceiveStream* FindMedia(uint32_t ssrc) const;
  void NoteTransportSequence(const RtpPacket& packet, const std::vector<HeaderExtension>& extensions,
                             Transport* transport, uint32_t local_ssrc);
  void SendTransportFeedback();

  std::list<std::unique_ptr<AudioReceiveStream>> audio_;
  std::list<std::unique_ptr<VideoReceiveStream>> video_;
  std::list<std::unique_ptr<FlexfecReceiveStream>> flexfec_;
  std::map<uint32_t, ReceiveConfig> configs_;  // By remote SSRC, of the media streams.

  // Transport-wide feedback.
  std::vector<rtcp::ReceivedPacket> unacknowledged_;
  Transport* feedback_transport_ = nullptr;
  uint32_t feedback_sender_ssrc_ = 0;
  uint32_t feedback_media_ssrc_ = 0;
  uint8_t feedback_count_ = 0;
  task::Timer feedback_timer_;
};

}  // namespace platform::rtp
