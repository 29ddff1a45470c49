#pragma once

#include "rtc/mistra_base/stats/histogram.h"
#include "rtc/wavo/remote/remote_channel_base.h"
#include "rtc/wavo/udt/arq_receiver.h"
#include "rtc/wavo/video/frame_reference_finder.h"
#include "rtc/wavo/video/h264_sps_parser.h"
#include "rtc/wavo/video/video_depacketizer.h"
#include "rtc/wavo/video/video_jitter_buffer.h"

namespace wavo {

// Turns one stream's packets into frames that are due, on its user's worker thread:
//
//   packets -> depacketizer -> reference finder -> SEI split -> jitter buffer -> sink
class RemoteVideoChannel final : public RemoteChannelBase,
                                 public std::enable_shared_from_this<RemoteVideoChannel>,
                                 private Loggable,
                                 private ArqReceiver::Delegate,
                                 private VideoDepacketizer::Client,
                                 private FrameReferenceFinder::Client,
                                 private VideoJitterBuffer::Client,
                                 private KeyFrameRequestSender,
                                 private AudioSyncTimeSourceInterface,
                                 private VideoSyncTimeSourceInterface {
 public:
  // Without an audio clock the video keeps its own pace.
  RemoteVideoChannel(RemoteChannelHost* host, const InnerChannelId& id, std::shared_ptr<mistra::OnlineLogger> logger,
                     task::RunnerPtr worker, std::shared_ptr<AudioSyncTimeSourceInterface> audio_clock);
  ~RemoteVideoChannel() override;

  std::string ToString() const override { return RemoteChannelBase::ToString(); }
  void SetCacheParams(const CacheParams& params) override;
  void SetVideoSink(VideoSinkInterface* sink) override;
  void SetVideoSyncTimeSource(VideoSyncTimeSourceInterface* source) override;
  void SetAbilityOptions(const VideoDecodeAbility& ability) override;
  void RequestVideoKeyFrame() override;

  void OnRttUpdated(int rtt_ms) override;
  // Waits for the worker thread.
  void Close() override;
  void ResetState() override;
  void SetEncodedDataProcessingListener(EncodedDataListener listener) override;
  void HandleArqResponse(const ArqResponseData& response);
  void SetFreezeDelimit(uint32_t ms);
  void SetAllSeiPayloadType(const std::set<uint8_t>& types);

 private:
  // They exist from the first packet until the channel is closed.
  struct Stages {
    Stages(RemoteVideoChannel& channel, const ChannelId& id);

    VideoDepacketizer depacketizer;
    ArqReceiver arq;
    FrameReferenceFinder reference_finder;
    VideoJitterBuffer jitter_buffer;
    task::Timer cleanup_timer;
  };

  // The task keeps the channel alive.
  void Post(task::Task task);
  // Dropped while there are none.
  void PostToStages(platform::UniqueFunction<void(Stages&)> task);

  void DeliverPacketInternal(ReceivedPacket received) override;
  void DeliverVideoPacket(const ReceivedPacket& received);
  void EnsureInitialized();
  void SetJitterBufferSink();
  void ReportStrategy(VideoReferenceStrategy strategy);
  void ReportMilestone(KeyPathEvent event, task::TimePoint time);

  void SendArq(const std::vector<uint32_t>& sequences) override;
  void OnSeqRecoveredByFec(const std::vector<uint32_t>& sequences) override;
  void OnCompleteFrame(std::unique_ptr<VideoFrame> frame) override;
  void SendRpsAck(int gop_index, int frame_index, uint32_t extra, uint16_t released_map) override;
  void ResetChannel() override;
  void OutputFrame(std::unique_ptr<VideoFrame> frame) override;
  void OnOutputStatus(VideoJitterBuffer::OutputStatus status) override;
  void RequestKeyFrame() override;

  uint32_t GetPlayingTimestamp() override;
  uint32_t GetEstimatedDelay() override;
  void AdjustJitterBufferCache(int extra_ms) override;
  bool IsAudioMixedByServer() override;
  uint32_t GetRenderingTimestamp() override;

  void FillStats(const std::optional<Reception>& reception, bool brief, RemoteChannelStats& stats) override;
  void FillSinkStats(VideoSinkStats& stats);
  void FillStageStats(RemoteVideoNetStats& stats);

  const task::RunnerPtr worker_;
  const int64_t created_ms_ = task::NowMs();
  // Dropped by Close on the network thread, once the worker thread has no more use for it.
  std::shared_ptr<AudioSyncTimeSourceInterface> audio_clock_;

  // Under the lock.
  VideoSinkInterface* sink_ = nullptr;
  VideoSyncTimeSourceInterface* video_clock_ = nullptr;
  RateMeter output_frame_rate_ = RateMeter::OfEvents();
  bool parse_sps_ = false;
  H264SpsParser sps_parser_;
  std::unique_ptr<Stages> stages_;  // The worker thread alone writes it, so it reads without the lock.

  // Worker thread.
  CacheParams cache_params_;
  std::optional<uint32_t> freeze_delimit_ms_;
  std::set<uint8_t> sei_types_;
  EncodedDataListener encoded_data_listener_;
  bool first_packet_seen_ = false;
  bool first_frame_assembled_ = false;
  bool first_output_logged_ = false;
  bool strategy_reported_ = false;
  mistra::Throtter key_frame_gate_{1000};
  mistra::Throtter sei_warning_gate_{15 * 60 * 1000};
  mistra::Histogram delay_histogram_{{100, 400, 1000}};
};

}  // namespace wavo
