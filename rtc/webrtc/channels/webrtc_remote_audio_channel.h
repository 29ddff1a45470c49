/*
 * Declares the audio side of a remote channel, which stands between the call and an audio sink:
 * packets go in by OnRtpPacket, frames come out by OnAudioFrame. The owner constructs it, sets a
 * sink, and calls Close before destroying it.
 */
#pragma once

#include <mutex>

#include "platform/rtp/call.h"
#include "platform/rtp/rtp_transport.h"
#include "rtc/webrtc/channels/remote_channel_stats.h"
#include "rtc/webrtc/remote_channel.h"
#include "rtc/webrtc/sdp/compact_sdp.h"

namespace mistra::lite_webrtc {

// The remote audio channel: an audio receive stream on the call, built from the answer's media info, with a FlexFEC
// stream when the info allows one. Network thread; its lock makes Close destroy the stream at most once.
class WebRtcRemoteAudioChannel : public RemoteChannel,
                                 public platform::rtp::RtpPacketSink,
                                 public platform::rtp::AudioFrameSink {
 public:
  static constexpr uint32_t kLocalSsrc = 0xFA17FA17;
  // Moves forward only: the constructor ends in kStarted and Close in kClosed, with no way back.
  enum class State : int32_t { kNew = 0, kStarted = 1, kClosed = 2 };

  WebRtcRemoteAudioChannel(platform::rtp::Call* call, platform::rtp::Transport* rtcp_transport, std::string mid,
                           const skarn::CompactSdp::MediaInfo& media_info);
  ~WebRtcRemoteAudioChannel() override;

  void Close();
  AudioReceiveStats GetStats();
  const std::string& mid() const { return mid_; }
  uint32_t remote_ssrc() const { return remote_ssrc_; }
  // Stays true after Close, because the repair stream is kept until destruction.
  bool has_flexfec() const { return flexfec_stream_ != nullptr; }
  State state();

  int32_t type() const override { return kAudio; }
  void SetAudioCacheLimits(uint32_t, uint32_t) override {}
  void SetAudioSink(AudioSinkInterface* sink) override { sink_ = sink; }
  void SetVideoSink(VideoSinkInterface*) override {}
  std::string ToString() const override { return "audio_" + std::to_string(remote_ssrc_); }

  void OnRtpPacket(const platform::rtp::RtpPacket& packet) override;
  void OnAudioFrame(platform::rtp::EncodedAudioFrame frame) override;

 private:
  void MaybeCeateWebRtcFlexfecStream(const platform::rtp::FlexfecReceiveStream::Config& config);
  void MaybeAssociateFlexfecWithAudio();

  // Used up to the destructor, so the call must outlive this channel.
  platform::rtp::Call* const call_;
  const std::string mid_;
  const uint32_t remote_ssrc_;
  LossObserver loss_;
  // Created in the constructor and null again after Close, which other methods check before use.
  platform::rtp::AudioReceiveStream* receive_stream_ = nullptr;
  // Guards state_ and the teardown in Close. GetStats reads receive_stream_ without it and so must
  // not run in parallel with Close.
  std::mutex lock_;
  State state_ = State::kNew;
  platform::rtp::FlexfecReceiveStream* flexfec_stream_ = nullptr;
  // Not owned; while it is null, arriving frames are dropped.
  AudioSinkInterface* sink_ = nullptr;
};

}  // namespace mistra::lite_webrtc
