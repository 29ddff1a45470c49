/*
 * Sends packets rebuilt by the FlexFEC receiver back through the media stream's OnRtpPacket, the
 * same entry that received ones use.
 */
#include "platform/rtp/flexfec_receive_stream.h"

namespace platform::rtp {

FlexfecReceiveStream::FlexfecReceiveStream(const Config& config, MediaReceiveStream* media)
    : config_(config),
      receiver_(config.remote_ssrc, config.protected_media_ssrcs.empty() ? 0 : config.protected_media_ssrcs[0],
                [media](RtpPacket packet) {
                  // Without a media stream, rebuilt packets are dropped.
                  if (media) media->OnRtpPacket(std::move(packet));
                }) {}

}  // namespace platform::rtp
