#pragma once

#include <atomic>
#include <mutex>

#include "platform/task/thread.h"
#include "rtc/webrtc/peer/peer_connection.h"
#include "rtc/webrtc/signal/signal_transport.h"
#include "rtc/webrtc/skarn/skarn_connection.h"

namespace skarn {

// The working half of a connection, alive from Start to Stop, with its two threads: "SKARN_WorkerThread" signals,
// starts and stops; "SKARN_NetworkThread" runs the peer connection, from which media, states and statistics come.
//
// The control lock guards the started flag and is held during every call into the client, so that none runs after
// Stop has returned. The statistics lock guards the kept statistics and addresses.
class SkarnConnectionImpl : public SkarnConnection,
                            public mistra::lite_webrtc::PeerConnection::Client,
                            public mistra::lite_webrtc::AudioSinkInterface,
                            public mistra::lite_webrtc::VideoSinkInterface,
                            public SignalTransport::Client {
 public:
  enum class WorkerState { kIdle = 0, kRunning = 1, kStopped = 2 };

  explicit SkarnConnectionImpl(SkarnConnection::Client* client);
  ~SkarnConnectionImpl() override;

  void Start(const Configuration& configuration) override;
  void Stop() override;
  Stats GetStats() override;
  void SwitchStream(const std::string& url) override;

  // Peer connection, network thread.
  void OnRemoteChannelAdded(const mistra::lite_webrtc::RemoteChannelPtr& channel) override;
  void OnRemoteChannelRemoved(const mistra::lite_webrtc::RemoteChannelPtr&) override {}
  void OnTransportStateChanged(mistra::lite_webrtc::TransportState state) override;
  void OnError(RtcError error) override;
  void OnStats(const Stats& stats) override;
  void OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) override;
  void OnFrame(std::unique_ptr<mistra::video::VideoFrame> frame) override;
  void OnAudioPacket(std::unique_ptr<mistra::audio::AudioPacket> packet) override;

  // Signal transport, worker thread.
  void OnRecvAnswer(std::unique_ptr<CompactSdp> answer) override;
  void OnSignalError(RtcError error) override;
  void OnStreamStopped() override {}

  // The play URL with "min_delay_ms" added when its query lacks it.
  static std::string CompletePlayUrl(const std::string& url);

 private:
  void DoStart(const Configuration& configuration);
  void DoStop();
  void DoSwitchStream(const std::string& url);
  void DoStartSignalAndConnection();
  void DoStopSignalAndConnection();
  void DoReconnect(RtcError error);
  void DoSetRemoteDescription(std::unique_ptr<CompactSdp> answer);
  void DoNotifyNetState(NetState state);
  platform::net::EndPoint SignalEndPoint() const;

  SkarnConnection::Client* const client_;
  std::mutex control_lock_;
  bool started_ = false;
  std::unique_ptr<platform::task::Thread> worker_thread_;
  std::unique_ptr<platform::task::Thread> network_thread_;
  platform::task::RunnerPtr worker_runner_;
  platform::task::RunnerPtr network_runner_;

  // Worker thread.
  std::unique_ptr<SignalTransport> signal_transport_;
  std::unique_ptr<mistra::lite_webrtc::PeerConnection> peer_connection_;
  std::string play_url_;
  bool spare_flag_1_ = true, spare_flag_2_ = true, offer_aac_ = true, offer_audio_fec_ = true;
  int32_t max_reconnect_count_ = 3;
  WorkerState worker_state_ = WorkerState::kIdle;
  uint16_t sequence_ = 0;
  std::string signal_host_;
  platform::net::IpAddress signal_address_;
  std::string stream_id_;
  std::string local_ufrag_;

  // Guarded by peer_lock_: read on the network thread while the worker replaces it.
  std::mutex peer_lock_;
  mistra::lite_webrtc::PeerConnection* active_peer_ = nullptr;

  std::atomic<NetState> net_state_{NetState::kNone};
  std::atomic<int32_t> reconnect_count_{0};
  std::atomic<int64_t> last_video_arrival_us_{0};

  std::mutex stats_lock_;
  Stats stats_;
  std::string signal_server_ip_;
  std::string stream_server_ip_;
};

}  // namespace skarn
