#pragma once

#include <memory>

#include "platform/rtp/call.h"
#include "platform/rtp/rtp_transport.h"
#include "platform/task/timer.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/webrtc/adaptive_bitrate/adaptive_bitrate_controller.h"
#include "rtc/webrtc/channels/webrtc_remote_audio_channel.h"
#include "rtc/webrtc/channels/webrtc_remote_video_channel.h"
#include "rtc/webrtc/ice/ice_transport.h"
#include "rtc/webrtc/rtc_types.h"

namespace mistra::lite_webrtc {

// The receive-only peer connection of one low-latency pull. From the server's answer it builds, on its network
// thread, the RTP transport, the ICE transport towards the answer's candidate, the bitrate controller, the call and
// one audio and one video channel; then it collects statistics every two seconds, forwards RTCP and relays states,
// errors, channels and switch results to its client. Every client call but one comes from the network thread: the
// refusal of an answer without a candidate reaches the client on the thread that gave it.
class PeerConnection : public IceTransport::Client,
                       public platform::rtp::RtpTransport::RtcpPacketReceiver,
                       public skarn::AdaptiveBitrateController::Client {
 public:
  struct RtcConfiguration {
    bool flag = false;  // Set, the peer connection makes no RTP transport of its own; nothing sets it.
    std::string stream_url;
    task::RunnerPtr network_task_runner;
  };

  class Client {
   public:
    virtual void OnRemoteChannelAdded(const RemoteChannelPtr& channel) = 0;
    virtual void OnRemoteChannelRemoved(const RemoteChannelPtr& channel) = 0;
    virtual void OnTransportStateChanged(TransportState state) = 0;
    virtual void OnError(RtcError error) = 0;
    virtual void OnStats(const Stats& stats) = 0;
    virtual void OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) = 0;
    virtual ~Client() = default;
  };

  PeerConnection(Client* client, RtcConfiguration configuration);
  // Waits for the clean-up on the network thread, so it must not run there.
  ~PeerConnection() override;

  // Any thread.
  void SetRemoteDescription(const std::string& local_ufrag, std::unique_ptr<skarn::CompactSdp> answer);
  void SwitchStream(const std::string& stream);
  void StutteringBegin();
  void StutteringEnd();

  std::vector<platform::rtp::HeaderExtension> GetAudioRtpHeaderExtensions() const;
  std::vector<platform::rtp::HeaderExtension> GetVideoRtpHeaderExtensions() const;

  void OnTransportStateChanged(TransportState state) override;
  void OnError(RtcError error) override;
  void OnRtcpPacketReceived(std::span<const uint8_t> packet, int64_t packet_time_us) override;
  void OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) override;

 private:
  void DoSwitchStream(const std::string& stream);
  void DoStutteringBegin();
  void DoStutteringEnd();
  void StartTransport();
  void CreateRemoteChannel();
  void GetStats();
  void CheckStats(const Stats& stats, uint64_t audio_pts, uint64_t video_pts);
  void CleanupOnNetworkThread();

  Client* const client_;
  const bool flag_;
  const std::string stream_url_;
  const task::RunnerPtr network_task_runner_;
  std::unique_ptr<IceTransport> ice_transport_;
  std::unique_ptr<platform::rtp::RtpTransport> rtp_transport_;
  std::string local_ufrag_;
  std::unique_ptr<skarn::CompactSdp> remote_description_;
  std::shared_ptr<WebRtcRemoteAudioChannel> audio_channel_;
  std::shared_ptr<WebRtcRemoteVideoChannel> video_channel_;
  std::vector<platform::rtp::HeaderExtension> header_extensions_;
  std::unique_ptr<platform::rtp::Call> call_;
  bool out_of_sync_ = false;
  std::unique_ptr<task::Timer> stats_timer_;
  Throtter loss_log_throttle_{10000};
  Throtter timestamp_log_throttle_{10000};
  std::unique_ptr<skarn::AdaptiveBitrateController> bitrate_controller_;
};

}  // namespace mistra::lite_webrtc
