/*
 * Builds the setup of a FlexFEC repair stream for an audio or video channel. Without two SSRCs and
 * a nonzero FlexFEC payload type, only the media type is filled in, and the caller decides from
 * the config whether to create a stream.
 */
#include "rtc/webrtc/channels/remote_channel_stats.h"

namespace mistra::lite_webrtc {

platform::rtp::FlexfecReceiveStream::Config MakeFlexfecConfig(const std::vector<platform::rtp::Codec>& codecs,
                                                              const std::vector<uint32_t>& ssrcs, uint32_t local_ssrc,
                                                              const platform::rtp::ReceiveConfig& media,
                                                              platform::rtp::MediaType type) {
  platform::rtp::FlexfecReceiveStream::Config config;
  int payload_type = 0;
  for (const platform::rtp::Codec& codec : codecs) {
    if (codec.IsFlexfec()) payload_type = codec.payload_type;
  }
  // With SSRCs {10, 20}, stream 20 carries the repair packets that protect 10.
  if (ssrcs.size() >= 2 && payload_type != 0) {
    config.payload_type = payload_type;
    config.remote_ssrc = ssrcs[1];
    config.protected_media_ssrcs = {ssrcs[0]};
    config.local_ssrc = local_ssrc;
    config.transport_cc = media.transport_cc;
    config.extensions = media.extensions;
    config.rtcp_send_transport = media.rtcp_send_transport;
  }
  config.media_type = type;
  return config;
}

}  // namespace mistra::lite_webrtc
