/*
 * Brings one user's video stream from packets to the sink. Packets hop from the network thread to
 * the worker, where the depacketizer assembles frames, the reference finder passes on those that
 * are usable, OnCompleteFrame splits off SEI messages, and the jitter buffer releases frames
 * through OutputFrame. These stages are made by the first packet and destroyed by Close, both on
 * the worker, so code there reads `stages_` without the lock, while writing it, or reading it
 * elsewhere, needs the lock. `mutex_` also guards the sink, the video clock and the output
 * statistics.
 */
#include "rtc/wavo/remote/remote_video_channel.h"

#include "rtc/wavo/stats/stats_collector.h"
#include "rtc/wavo/video/sei_splitter.h"

namespace wavo {
namespace {

constexpr auto kCleanupInterval = std::chrono::seconds(5);

// Frame types on the wire that tell how the sender picks its references.
constexpr uint8_t kMarkerPacket = 18;
constexpr uint8_t kUnlimitedGopFrame = 7;

}  // namespace

RemoteVideoChannel::Stages::Stages(RemoteVideoChannel& channel, const ChannelId& id)
    : depacketizer(&channel, id, channel.logger_),
      arq(&channel, &channel),
      reference_finder(&channel, &channel, id, channel.logger_),
      jitter_buffer(&channel, &channel, &channel, id, channel.logger_) {
  // The callback holds the address of this object, so Stages must not move; it stays in place on
  // the heap, owned by a unique_ptr.
  cleanup_timer.StartRepeating(kCleanupInterval, [this] { depacketizer.CleanupObsoleteCache(); });
}

RemoteVideoChannel::RemoteVideoChannel(RemoteChannelHost* host, const InnerChannelId& id,
                                       std::shared_ptr<mistra::OnlineLogger> logger, task::RunnerPtr worker,
                                       std::shared_ptr<AudioSyncTimeSourceInterface> audio_clock)
    : RemoteChannelBase(host, id, std::move(logger)),
      worker_(std::move(worker)),
      audio_clock_(std::move(audio_clock)) {}

RemoteVideoChannel::~RemoteVideoChannel() {
  WAVO_LOG(kInfo, "Delay histogram from received to output:{}", delay_histogram_);
}

void RemoteVideoChannel::Post(task::Task task) {
  // The captured `self` keeps the channel alive until the task has run, which is why the lambdas
  // passed in may capture a bare `this`. The channel must be owned by a shared_ptr, so this cannot
  // be used in the constructor or the destructor.
  worker_->Post([self = shared_from_this(), task = std::move(task)]() mutable { task(); });
}

void RemoteVideoChannel::PostToStages(platform::UniqueFunction<void(Stages&)> task) {
  Post([this, task = std::move(task)]() mutable {
    // Tested when the task runs, not when it is posted. Before the first packet the task is
    // skipped, so a setting that must not be lost goes through Post and is stored as well.
    if (stages_) task(*stages_);
  });
}

void RemoteVideoChannel::Close() {
  {
    // The sink goes first. OutputFrame calls it under this lock, so from here on no frame reaches
    // it, even while the worker still finishes earlier tasks.
    const std::lock_guard lock(mutex_);
    sink_ = nullptr;
    video_clock_ = nullptr;
  }
  worker_->PostAndWait([this] {
    // FillStageStats reads the stages from another thread, so the worker also needs the lock to
    // remove them.
    const std::lock_guard lock(mutex_);
    stages_.reset();
  });
  // The stages read this clock on the worker without a lock, so it may go only after they are
  // destroyed. Detaching the host comes last for a similar reason: until then a task on the worker
  // may still report to it.
  audio_clock_.reset();
  RemoteChannelBase::Close();
}

void RemoteVideoChannel::SetVideoSink(VideoSinkInterface* sink) {
  {
    // Because OutputFrame holds the same lock while it calls the sink, the previous sink gets no
    // more frames once this block is left.
    const std::lock_guard lock(mutex_);
    sink_ = sink;
  }
  Post([this] { SetJitterBufferSink(); });
}

void RemoteVideoChannel::SetVideoSyncTimeSource(VideoSyncTimeSourceInterface* source) {
  const std::lock_guard lock(mutex_);
  video_clock_ = source;
}

void RemoteVideoChannel::SetCacheParams(const CacheParams& params) {
  Post([this, params] {
    // Kept for EnsureInitialized, which applies it to stages that are made later. The freeze limit
    // below is handled the same way.
    cache_params_ = params;
    if (stages_) stages_->jitter_buffer.SetCacheParams(params);
  });
}

void RemoteVideoChannel::SetFreezeDelimit(uint32_t ms) {
  Post([this, ms] {
    freeze_delimit_ms_ = ms;
    if (stages_) stages_->jitter_buffer.SetFreezeDelimit(ms);
  });
}

void RemoteVideoChannel::SetAllSeiPayloadType(const std::set<uint8_t>& types) {
  // Belongs to the worker, so it needs no lock, and takes effect with the next complete frame.
  Post([this, types] { sei_types_ = types; });
}

void RemoteVideoChannel::SetEncodedDataProcessingListener(EncodedDataListener listener) {
  Post([this, listener] { encoded_data_listener_ = listener; });
}

void RemoteVideoChannel::SetAbilityOptions(const VideoDecodeAbility& ability) {
  host_.Call(&RemoteChannelHost::OnVideoDecodeAbilityChanged, ability);
}

void RemoteVideoChannel::RequestVideoKeyFrame() {
  Post([this] { RequestKeyFrame(); });
}

void RemoteVideoChannel::OnRttUpdated(int rtt_ms) {
  PostToStages([rtt_ms](Stages& stages) { stages.arq.OnRttUpdated(rtt_ms); });
}

void RemoteVideoChannel::ResetState() {
  // The milder reset: frames in the jitter buffer stay and the highest sequence number is
  // remembered. ResetChannel clears both.
  PostToStages([](Stages& stages) {
    stages.depacketizer.Reset();
    stages.arq.Reset();
    stages.jitter_buffer.ResetOutputStatus();
  });
}

void RemoteVideoChannel::HandleArqResponse(const ArqResponseData& response) {
  PostToStages([response](Stages& stages) {
    for (const auto [sequence, status] : response.entries) {
      // Entries with any other status are left as they are.
      if (status == 0) stages.arq.RemovePacket(sequence);
    }
  });
}

void RemoteVideoChannel::EnsureInitialized() {
  if (stages_) return;
  // Configured in a local variable first and published under the lock afterwards, so a thread that
  // asks for statistics sees either no stages or finished ones.
  auto stages = std::make_unique<Stages>(*this, ChannelId{GetId().user_id, GetType()});
  stages->jitter_buffer.SetCacheParams(cache_params_);
  if (freeze_delimit_ms_) stages->jitter_buffer.SetFreezeDelimit(*freeze_delimit_ms_);
  {
    const std::lock_guard lock(mutex_);
    stages_ = std::move(stages);
  }
  // A sink set before the first packet found no jitter buffer to connect to, so it is connected
  // now.
  SetJitterBufferSink();
}

// Without the lock: the buffer may hand out a frame at once.
void RemoteVideoChannel::SetJitterBufferSink() {
  std::unique_lock lock(mutex_);
  VideoJitterBuffer::Client* const output = sink_ ? this : nullptr;
  lock.unlock();
  // OutputFrame takes `mutex_` itself, so holding it across this call could deadlock.
  if (stages_) stages_->jitter_buffer.SetSink(output);
}

void RemoteVideoChannel::DeliverPacketInternal(ReceivedPacket received) {
  Post([this, received = std::move(received)] { DeliverVideoPacket(received); });
}

void RemoteVideoChannel::DeliverVideoPacket(const ReceivedPacket& received) {
  EnsureInitialized();
  // Registered before any return below, so a marker packet does not look like a gap in the
  // sequence. FEC packets are left out.
  if (received.kind != PacketKind::kFec) stages_->arq.AddPacket(received.info.sequence);
  if (received.info.frame_type == kMarkerPacket) return ReportStrategy(VideoReferenceStrategy::kMarked);
  if (!std::exchange(first_packet_seen_, true))
    ReportMilestone(KeyPathEvent::kFirstVideoPacketReceived, received.arrival);
  if (received.info.frame_type == kUnlimitedGopFrame) ReportStrategy(VideoReferenceStrategy::kUnlimitedGop);

  std::optional<VideoFrame> frame =
      stages_->depacketizer.AssembleFrame(received.payload, received.arrival, received.info);
  if (!frame) return;
  if (!std::exchange(first_frame_assembled_, true))
    ReportMilestone(KeyPathEvent::kFirstVideoFrameAssembled, received.arrival);
  // Taken from the packet that completed the frame; the extensions of the earlier ones are not
  // consulted.
  frame->temporal_id = received.extension.svc_info;
  stages_->reference_finder.ManageFrame(std::make_unique<VideoFrame>(*std::move(frame)));
}

void RemoteVideoChannel::ReportStrategy(VideoReferenceStrategy strategy) {
  // The first strategy seen is final for this channel: after a marker packet, a later frame of the
  // other kind reports nothing.
  if (std::exchange(strategy_reported_, true)) return;
  host_.Call(&RemoteChannelHost::NotifyVideoReferenceStrategy, tiny_id_, GetType(), strategy);
}

void RemoteVideoChannel::ReportMilestone(KeyPathEvent event, task::TimePoint time) {
  const int64_t ms = time.time_since_epoch() / std::chrono::milliseconds(1);
  host_.Call(&RemoteChannelHost::AddKeyPathPoint,
             KeyPathPoint{event, ms, tiny_id_, GetType(), static_cast<uint64_t>(ms)});
}

void RemoteVideoChannel::SendArq(const std::vector<uint32_t>& sequences) {
  host_.Call(&RemoteChannelHost::SendArq, ArqRequestData{tiny_id_, GetType(), sequences});
}

void RemoteVideoChannel::OnSeqRecoveredByFec(const std::vector<uint32_t>& sequences) {
  for (const uint32_t sequence : sequences) {
    // A packet rebuilt by FEC counts as arrived, so that it is not requested again, but the
    // statistics list it separately from those received.
    stages_->arq.AddPacket(sequence);
    stream_recv_stats_.AddFecRecoveredPacket(sequence);
  }
}

void RemoteVideoChannel::OnCompleteFrame(std::unique_ptr<VideoFrame> frame) {
  SeiUnits sei = SplitSeiUnits(*frame, sei_types_);
  if (sei.unsupported_type && sei_warning_gate_.ShouldGo())
    WAVO_LOG(kInfo, "Receive frame contain not supported sei payload type: {}", *sei.unsupported_type);
  // The messages enter the buffer ahead of the picture they came with.
  for (VideoFrame& message : sei.messages)
    stages_->jitter_buffer.PushFrame(std::make_unique<VideoFrame>(std::move(message)));
  stages_->jitter_buffer.PushFrame(std::move(frame));
}

void RemoteVideoChannel::SendRpsAck(int gop_index, int frame_index, uint32_t extra, uint16_t released_map) {
  host_.Call(&RemoteChannelHost::SendRpsAck, RpsAck{tiny_id_, GetType(), gop_index, frame_index, extra, released_map});
}

void RemoteVideoChannel::ResetChannel() {
  stages_->arq.Reset();
  // Without this, a stream that starts again at lower numbers would be measured against the old
  // highest one.
  stages_->arq.ForgetHighestSequence();
  stages_->depacketizer.Reset();
  stages_->jitter_buffer.Reset();
}

void RemoteVideoChannel::OutputFrame(std::unique_ptr<VideoFrame> frame) {
  const bool is_picture = frame->frame_type != VideoFrameType::kSei;
  if (is_picture) {
    // Once a picture goes out, the stages behind it can let go of what came before. The result of
    // the reference finder is handed to the jitter buffer, so both agree on the frames dropped.
    // SEI messages skip this part and are not counted in the rates below.
    stages_->jitter_buffer.UpdateReferenceFinderDropFrames(
        stages_->reference_finder.ClearTo(frame->unwrapped_frame_index));
    stages_->arq.ClearTo(frame->header_tag);
    // Called before the lock is taken, and given the frame itself, so it sees the data before the
    // sink does.
    if (const auto listener = Lock(encoded_data_listener_))
      listener->WillDecodeVideo(GetId().user_id, GetType(), frame.get());
    if (!std::exchange(first_output_logged_, true)) WAVO_LOG(kInfo, "Output first video frame");
  }

  // Held until the sink returns, so a sink must not call SetVideoSink or anything else that takes
  // this mutex from within OnFrame. The user id and cached statistics have their own lock and may
  // be asked for.
  const std::lock_guard lock(mutex_);
  if (is_picture) {
    played_rate_.Add(frame->data.size());
    output_frame_rate_.Add(1);
  }
  // Parsing is switched on by FillSinkStats while the sink gives no picture size.
  if (parse_sps_ && frame->frame_type == VideoFrameType::kIdr)
    sps_parser_.Parse(frame->data.data(), frame->data.size());
  if (!sink_) return;
  // Arrival is in microseconds and the histogram in milliseconds. Frames that find no sink are not
  // recorded, though the rates above include them.
  delay_histogram_.Append((task::NowUs() - frame->arrival_time) / 1000);
  sink_->OnFrame(std::move(frame));
}

void RemoteVideoChannel::OnOutputStatus(VideoJitterBuffer::OutputStatus status) {
  host_.Call(&RemoteChannelHost::UpdateVideoOutputStatus,
             VideoOutputStatus{GetId().user_id, tiny_id_, GetType(), status.status, status.frozen_ms});
}

void RemoteVideoChannel::RequestKeyFrame() {
  if (!key_frame_gate_.ShouldGo() || !stages_) return;
  WAVO_LOG(kInfo, "Request Key Frame");
  host_.Call(&RemoteChannelHost::RequestKeyFrame, GetId());
}

// Zero stands for an unknown time; FillStats leaves out the offset when either side returns it.
uint32_t RemoteVideoChannel::GetPlayingTimestamp() { return audio_clock_ ? audio_clock_->GetPlayingTimestamp() : 0; }

uint32_t RemoteVideoChannel::GetEstimatedDelay() { return audio_clock_ ? audio_clock_->GetEstimatedDelay() : 0; }

void RemoteVideoChannel::AdjustJitterBufferCache(int extra_ms) {
  if (audio_clock_) audio_clock_->AdjustJitterBufferCache(extra_ms);
}

bool RemoteVideoChannel::IsAudioMixedByServer() { return audio_clock_ && audio_clock_->IsAudioMixedByServer(); }

uint32_t RemoteVideoChannel::GetRenderingTimestamp() {
  const std::lock_guard lock(mutex_);
  return video_clock_ ? video_clock_->GetRenderingTimestamp() : 0;
}

void RemoteVideoChannel::FillStats(const std::optional<Reception>& reception, bool brief, RemoteChannelStats& stats) {
  constexpr int64_t kInSyncMs = 75;
  RemoteVideoNetStats& net = stats.video_net;
  if (reception) {
    net.receive_bitrate = reception->bitrate;
    net.expected = reception->expected;
    net.received = reception->received;
    net.network_delay = reception->network_delay;
    stats.video_sink.playback_bitrate = reception->played_bitrate;
  }
  // Must follow the block above, because FillSinkStats uses the playback bitrate set there as its
  // fallback.
  if (!brief) FillSinkStats(stats.video_sink);

  const PacketRecvStatistics::Stats packets = stream_recv_stats_.GetStats();
  net.lost = packets.lost;
  net.lost_after_recovery = packets.lost_after_recovery;
  net.fec_recovered = packets.fec_recovered;
  net.arq_recovered = packets.arq_recovered;
  net.long_expected = packets.expected;
  net.channel_created_ms = created_ms_;
  FillStageStats(net);

  const uint32_t rendering = GetRenderingTimestamp(), playing = GetPlayingTimestamp();
  // The unsigned difference becomes signed: rendering at 5000 and playing at 5100 gives -100, the
  // picture trailing the sound, and is reported. An offset of 40 is within the limit and stays
  // unset. Widening to 64 bits before std::abs avoids overflow at the smallest 32-bit value.
  const int32_t offset = rendering - playing;
  if (rendering != 0 && playing != 0 && std::abs(int64_t{offset}) > kInSyncMs) net.av_sync_offset = offset;

  // The stages are used on the worker, so the loss figures travel there by value.
  PostToStages([final_loss = net.lost_after_recovery, loss = LossPercent(net.expected, net.received)](Stages& stages) {
    stages.jitter_buffer.UpdateFinalLoss(final_loss);
    stages.arq.DownLossRatioUpdated(loss);
  });
}

// A sink that does not decode knows neither the rate nor the size.
void RemoteVideoChannel::FillSinkStats(VideoSinkStats& stats) {
  // Saved first, since the assignment from the sink overwrites the whole structure.
  const Figure played_bitrate = stats.playback_bitrate;
  const std::lock_guard lock(mutex_);
  stats = sink_ ? sink_->GetStats() : VideoSinkStats();
  if (!stats.frame_rate) stats.frame_rate = output_frame_rate_.Rate();
  if (!stats.playback_bitrate) stats.playback_bitrate = played_bitrate;
  // Zero is turned into no value, so that the absence of freezing is not reported as a
  // measurement.
  if (stats.render_freeze_time == 0) stats.render_freeze_time.reset();
  // Tells OutputFrame to read the size from key frames. The parser learns it only when the next
  // such frame goes out, so the first report after this may not have it yet.
  parse_sps_ = !stats.width || !stats.height;
  if (!parse_sps_) return;
  stats.width = sps_parser_.GetWidth();
  stats.height = sps_parser_.GetHeight();
}

void RemoteVideoChannel::FillStageStats(RemoteVideoNetStats& stats) {
  // Keeps the worker from destroying the stages during the reads. It does not stop the worker from
  // using them meanwhile, so their GetStats methods have to allow calls from another thread.
  const std::lock_guard lock(mutex_);
  if (!stages_) return;
  const VideoDepacketizer::Stats input = stages_->depacketizer.GetStats();
  const VideoJitterBuffer::Stats cache = stages_->jitter_buffer.GetStats();
  stats.frame_rate = input.frame_rate;
  stats.fec_ratio = input.fec_percent;
  stats.reference_distance = stages_->reference_finder.GetStats();
  stats.jitter_buffer_delay = cache.cache_duration_ms;
  stats.jitter_buffer_frames = cache.cache_frames;
}

}  // namespace wavo
