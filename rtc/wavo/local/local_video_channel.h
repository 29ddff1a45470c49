/*
 * Ties an encoder's output to the packetizer, the still-picture producer and the pacer by
 * implementing the callback interface of each. Work is split by thread, and the fields are grouped
 * to match: atomics for values that cross threads, then those of the signal thread, those under
 * the lock and those of the runner. Public calls that need runner state post a task instead of
 * touching it. A new field belongs in the group of the thread that uses it.
 */
#pragma once

#include <list>

#include "rtc/wavo/local/frame_cache.h"
#include "rtc/wavo/local/local_channel_base.h"
#include "rtc/wavo/muted/muted_video_producer.h"
#include "rtc/wavo/pacing/paced_sender.h"
#include "rtc/wavo/video/frame_reference_finder.h"
#include "rtc/wavo/video/h264_sps_parser.h"
#include "rtc/wavo/video/video_packetizer.h"
#include "rtc/wavo/video/video_source_interface.h"

namespace wavo {

// Numbers one stream's encoded frames, adds SEI messages and sends them: at once, or through a cache and a pacer. What
// steers it from the server lies in local_video_channel_control.cpp.
class LocalVideoChannel final : public LocalChannelBase,
                                private VideoPacketizer::Client,
                                private MutedVideoProducer::Client,
                                private PacedSender::Delegate {
 public:
  using EncodeParams = VideoSourceInterface::EncodeParams;

  LocalVideoChannel(LocalChannelHost* host, std::weak_ptr<VideoSourceInterface> source, StreamType type,
                    task::RunnerPtr runner, std::shared_ptr<mistra::OnlineLogger> logger);

  using LocalChannelBase::SendFrame;
  using LocalChannelBase::SetAbilityOptions;
  // The using lines above keep the base's other overloads visible, which these overrides would
  // otherwise hide.
  void SendFrame(std::unique_ptr<VideoFrame> frame) override;
  void SetAbilityOptions(const VideoAbilityOptions& options) override;
  void MuteVideo(bool mute, std::optional<VideoMuteSettings> settings) override;
  void SendSeiMessage(CopyOnWriteBuffer payload, SeiSendOptions options) override;

  // Returns the sequences that could not be sent again.
  std::vector<uint32_t> OnArqRequest(const std::vector<uint32_t>& sequences) override;
  std::optional<LocalChannelStats> GetStatsInternal() override;
  std::optional<ChannelStatistics> GetChannelStatistics() override;
  VideoAbilityOptions GetAbilityOptions();
  // Nothing unless the source is alive and knows its size and rates.
  std::optional<EncodeParams> GetEncodeParams() const;
  void OnVideoQosChanged(const VideoQoSControl& control, TransportProtocol protocol);
  void OnKeyFrameRequest();
  void OnRpsAck(const RpsAck& ack);
  // Stored without a lock, as both this and the statistics that read it belong to the signal
  // thread.
  void OnGotServerStats(const RemoteVideoStats& stats) { server_stats_ = stats; }

 private:
  void RestartPath() override;
  void DoStop() override;
  // Ends only the still pictures. The pacer and the reference bookkeeping end in DoStop.
  void DoClose() override { muted_producer_.Stop(); }
  void OnEncodedDataListenerChanged() override;
  void OnChorusChanged() override;

  void DoSendFrame(std::unique_ptr<VideoFrame> frame);
  bool IsDecodable(const VideoFrame& frame);
  void AppendSeiMessage(VideoFrame& frame);
  void DoSendFrameInternal(std::unique_ptr<VideoFrame> frame);
  void Number(VideoFrame& frame);
  int64_t UnwrapRpsIndex(int gop_index, int frame_index);
  void DoMute(bool mute, std::optional<VideoMuteSettings> settings);
  void OnMutedVideoFrame(std::unique_ptr<VideoFrame> frame) override;

  void OnPacket(UdtPacketizer packet, udt::PacketPriority priority) override;
  // The counters live with the host, which keeps them per stream type, so this channel holds no
  // sequence state.
  uint32_t NextRawSequence(StreamType type) override { return host_.Call(&LocalChannelHost::NextRawSequence, type); }
  uint32_t NextFecSequence(StreamType type) override { return host_.Call(&LocalChannelHost::NextFecSequence, type); }
  uint32_t NextMixedSequence(StreamType type) override {
    return host_.Call(&LocalChannelHost::NextMixedSequence, type);
  }

  // Paced packets end in the same Transmit as unpaced ones. The packet is moved out, and the
  // emptied object dies with the pointer.
  int32_t SendPacket(std::unique_ptr<udt::UdtPacket> packet) override { return Transmit(std::move(*packet)); }
  uint32_t DropFrameIfNeeded(uint32_t target_bytes, uint32_t max_delay_ms) override;
  uint32_t SendPadding(uint32_t bytes) override;
  uint32_t EnqueuePacket() override;
  std::optional<size_t> GetTransportSendCacheByte() override;

  // local_video_channel_control.cpp
  void ApplyTransportControl(const VideoQoSControl& control, bool is_weak_network);
  void DoSetFecRatio(int32_t percent);
  void DoSetPacerConfig(const PacedSender::PacingConfig& config);
  void StartPacer();
  void StopPacer();
  void DoSyncChannelState();
  void RefreshEncodeParams();
  void FillSourceStats(VideoSourceStats& stats);
  Figure TakeAvTimestampGap();
  // Also used by a member initializer below. That works because it depends on the base alone,
  // which is complete by then.
  bool IsScreen() const { return GetType() == StreamType::kSubStream; }

  // Weak, so the channel does not keep the source alive. Each use locks it and copes with a source
  // that is gone.
  const std::weak_ptr<VideoSourceInterface> source_;
  // Switched on by the statistics when the source gives no size, and read on the runner at the
  // next IDR.
  std::atomic<bool> parse_sps_ = false;
  // Copy of the cache's span for readers off the runner. It has to be written again after each
  // push, pop, trim or clear.
  std::atomic<uint32_t> cache_span_ms_ = 0;
  std::atomic<int32_t> rps_reference_distance_ = 0;
  // The redundancy before the latest setting, not the one in force.
  std::atomic<uint32_t> previous_fec_percent_ = 0;
  std::atomic<uint32_t> last_video_timestamp_ = 0;

  // Signal thread.
  RemoteVideoStats server_stats_;
  // Serves only to log when the rate changes.
  int32_t last_qos_frame_rate_ = 0;
  mistra::Throtter av_gap_throttle_{60000};

  // Under the lock.
  VideoAbilityOptions abilities_;
  std::optional<EncodeParams> encode_params_;
  H264SpsParser sps_parser_;
  RateMeter frame_rate_ = RateMeter::OfEvents();
  RateMeter enqueue_rate_ = RateMeter::OfBits(3000);

  // On the runner.
  VideoPacketizer packetizer_{GetType(), this};
  bool first_frame_seen_ = false;
  bool got_key_frame_ = false;
  bool need_idr_restart_ = false;
  uint64_t last_frame_timestamp_ = 0;
  uint64_t last_key_frame_timestamp_ = 0;
  // Moves only when the pacer takes a frame from the cache, not when a frame is sent directly.
  task::TimePoint last_enqueue_time_;
  std::list<SeiMessage> sei_messages_;
  std::vector<uint32_t> last_arq_sequences_;
  FrameIndexUnwrapper rps_index_unwrapper_;
  std::map<int64_t, uint32_t> encoder_indexes_;  // By the unwrapped index under which the frame was sent.
  FrameCache frame_cache_{IsScreen()};
  // Shared by the messages on dropped frames and on bitrates, so one can hold the other back.
  mistra::Throtter log_throttle_{5000};
  // Null while frames go out unpaced. Declared after the cache and the packetizer, so it is
  // destroyed before what its callbacks use.
  std::unique_ptr<PacedSender> pacer_;
  task::Timer sync_timer_;
  MutedVideoProducer muted_producer_{this};
};

}  // namespace wavo
