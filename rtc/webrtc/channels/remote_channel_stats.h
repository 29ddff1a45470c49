#pragma once

#include "platform/rtp/audio_receive_stream.h"
#include "platform/rtp/video_receive_stream.h"
#include "rtc/webrtc/stats/loss_rate_statistics.h"

namespace mistra::lite_webrtc {

// What a receive stream reports, with the loss figures that its receive path keeps.
struct VideoReceiveStats {
  platform::rtp::VideoReceiveStream::Stats stream;
  skarn::LossRateStatistics::Stats loss;
};

struct AudioReceiveStats {
  platform::rtp::AudioReceiveStream::Stats stream;
  skarn::LossRateStatistics::Stats loss;
};

// Feeds a stream's packets and NACK lists to its loss statistics.
class LossObserver : public platform::rtp::PacketObserver {
 public:
  void OnRtpPacket(uint16_t sequence_number, bool recovered) override {
    statistics.OnRtpPacket(sequence_number, recovered);
  }
  void OnNack(const std::vector<uint16_t>& sequence_numbers) override { statistics.UpdateNack(sequence_numbers); }

  skarn::LossRateStatistics statistics;
};

// The repair stream's setup from a media info: the payload type of its last FlexFEC codec and the second SSRC.
platform::rtp::FlexfecReceiveStream::Config MakeFlexfecConfig(const std::vector<platform::rtp::Codec>& codecs,
                                                              const std::vector<uint32_t>& ssrcs, uint32_t local_ssrc,
                                                              const platform::rtp::ReceiveConfig& media,
                                                              platform::rtp::MediaType type);

}  // namespace mistra::lite_webrtc
