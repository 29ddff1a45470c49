#pragma once

#include "platform/rtp/flexfec_receiver.h"
#include "platform/rtp/receive_core.h"

namespace platform::rtp {

class MediaReceiveStream;

// The repair stream of one media stream. It sees the media packets as a secondary sink and hands rebuilt ones back.
class FlexfecReceiveStream {
 public:
  struct Config {
    int payload_type = -1;
    uint32_t remote_ssrc = 0;
    std::vector<uint32_t> protected_media_ssrcs;
    uint32_t local_ssrc = 0;
    bool transport_cc = false;
    std::vector<HeaderExtension> extensions;
    MediaType media_type = MediaType::kVideo;
    Transport* rtcp_send_transport = nullptr;

    // Complete and enabled: a payload type, a repair SSRC and exactly one protected SSRC.
    bool IsCompleteAndEnabled() const {
      return payload_type >= 0 && remote_ssrc != 0 && protected_media_ssrcs.size() == 1;
    }
  };

  FlexfecReceiveStream(const Config& config, MediaReceiveStream* media);

  void OnMediaPacket(const RtpPacket& packet) { receiver_.OnMediaPacket(packet); }
  void OnFecPacket(const RtpPacket& packet) { receiver_.OnFecPacket(packet); }
  const Config& config() const { return config_; }
  uint32_t recovered() const { return receiver_.recovered(); }

 private:
  const Config config_;
  FlexfecReceiver receiver_;
};

// What the call delivers to: an audio or a video receive stream.
class MediaReceiveStream {
 public:
  virtual void OnRtpPacket(RtpPacket packet) = 0;
  virtual void OnRtcp(const rtcp::Compound& compound) = 0;
  virtual uint32_t remote_ssrc() const = 0;
  virtual MediaType media_type() const = 0;
  virtual ~MediaReceiveStream() = default;

  void AddSecondarySink(FlexfecReceiveStream* sink) { secondary_sinks_.push_back(sink); }
  void RemoveSecondarySink(FlexfecReceiveStream* sink) { std::erase(secondary_sinks_, sink); }

 protected:
  // Received media, not rebuilt ones, also reach the repair streams.
  void FeedSecondarySinks(const RtpPacket& packet) const {
    if (packet.recovered) return;
    for (FlexfecReceiveStream* sink : secondary_sinks_) sink->OnMediaPacket(packet);
  }

 private:
  std::vector<FlexfecReceiveStream*> secondary_sinks_;
};

}  // namespace platform::rtp
