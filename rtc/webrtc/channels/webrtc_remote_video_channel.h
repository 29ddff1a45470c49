#pragma once

#include "platform/rtp/call.h"
#include "platform/rtp/rtp_transport.h"
#include "rtc/webrtc/channels/remote_channel_stats.h"
#include "rtc/webrtc/remote_channel.h"
#include "rtc/webrtc/sdp/compact_sdp.h"

namespace mistra::lite_webrtc {

// The remote video channel: a video receive stream on the call, built from the answer's media info, with a FlexFEC
// stream when the info allows one. Created, fed, queried and closed on the network thread; closed exactly once.
class WebRtcRemoteVideoChannel : public RemoteChannel,
                                 public platform::rtp::RtpPacketSink,
                                 public platform::rtp::VideoFrameSink {
 public:
  static constexpr uint32_t kLocalSsrc = 1;

  WebRtcRemoteVideoChannel(platform::rtp::Call* call, platform::rtp::Transport* rtcp_transport, std::string mid,
                           const skarn::CompactSdp::MediaInfo& media_info);
  ~WebRtcRemoteVideoChannel() override;

  void Close();
  VideoReceiveStats GetStats();
  const std::string& mid() const { return mid_; }
  uint32_t remote_ssrc() const { return remote_ssrc_; }
  bool has_flexfec() const { return flexfec_stream_ != nullptr; }

  int32_t type() const override { return kVideo; }
  void SetAudioCacheLimits(uint32_t, uint32_t) override {}
  void SetAudioSink(AudioSinkInterface*) override {}
  void SetVideoSink(VideoSinkInterface* sink) override { sink_ = sink; }
  std::string ToString() const override { return "video_" + std::to_string(remote_ssrc_); }

  void OnRtpPacket(const platform::rtp::RtpPacket& packet) override;
  void OnFrame(platform::rtp::EncodedVideoFrame frame) override;

 private:
  void MaybeCeateWebRtcFlexfecStream(const platform::rtp::FlexfecReceiveStream::Config& config);
  void MaybeAssociateFlexfecWithVideo();

  platform::rtp::Call* const call_;
  const std::string mid_;
  const uint32_t remote_ssrc_;
  LossObserver loss_;
  platform::rtp::VideoReceiveStream* receive_stream_ = nullptr;
  platform::rtp::FlexfecReceiveStream* flexfec_stream_ = nullptr;
  VideoSinkInterface* sink_ = nullptr;
};

}  // namespace mistra::lite_webrtc
