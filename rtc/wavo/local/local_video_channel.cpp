/*
 * Takes encoded frames from the caller's thread to the network. SendFrame posts to the runner,
 * where a frame is checked against what the receivers can decode, gets its SEI messages, a rising
 * timestamp and the stream's own index. Without a pacer it is packetized at once; with one it
 * waits in frame_cache_ until the pacer pulls it through EnqueuePacket. Finished packets come back
 * through OnPacket and go to the pacer or straight out. Still pictures sent during a mute join
 * this path at DoSendFrameInternal. Meters and packet history are shared between threads under
 * mutex_.
 */
#include "rtc/wavo/local/local_video_channel.h"

#include "rtc/wavo/video/sei_codec.h"

namespace wavo {

using namespace std::chrono_literals;

LocalVideoChannel::LocalVideoChannel(LocalChannelHost* host, std::weak_ptr<VideoSourceInterface> source,
                                     StreamType type, task::RunnerPtr runner,
                                     std::shared_ptr<mistra::OnlineLogger> logger)
    : LocalChannelBase(host, type, std::move(runner), std::move(logger)), source_(std::move(source)) {
  // Asks the source once up front, so that GetAbilityOptions can already derive settings before
  // the path is first started.
  RefreshEncodeParams();
}

// StopPacer and RefreshEncodeParams lock mutex_ themselves, so they stay outside the locked block.
void LocalVideoChannel::RestartPath() {
  packetizer_.SetInfo(&self_, &crypto_state_);
  StopPacer();
  // TCP already repeats what is lost, so over it neither redundancy nor a store of packets for
  // resending is needed.
  if (IsOverTcp()) DoSetFecRatio(0);
  {
    const std::lock_guard lock(mutex_);
    history_.SetStorageEnabled(!IsOverTcp());
    meters_ = {};
    frame_rate_.Reset();
  }
  RefreshEncodeParams();
  // Makes IsDecodable refuse all frames until the source delivers a fresh IDR for the new path.
  need_idr_restart_ = got_key_frame_ = false;
  // Over TCP the pacer runs from the start. Otherwise it waits for a control with a pacing
  // bitrate.
  if (IsOverTcp()) StartPacer();
}

void LocalVideoChannel::DoStop() {
  StopPacer();
  last_arq_sequences_.clear();
  // Cleared together with the unwrapper, because the keys come from it and would not be comparable
  // with those of a restarted one.
  encoder_indexes_.clear();
  rps_index_unwrapper_.Reset();
}

void LocalVideoChannel::OnEncodedDataListenerChanged() {
  packetizer_.SetCustomEncryption(encoded_data_listener_.has_value());
}

void LocalVideoChannel::OnChorusChanged() {
  packetizer_.SetChorusParam(chorus_);
  if (chorus_.enabled) DoSetPacerConfig({});
}

void LocalVideoChannel::SendFrame(std::unique_ptr<VideoFrame> frame) {
  if (!frame || frame->data.empty()) return;
  // Stored before the hop to the runner, so it also counts frames that are refused later. It feeds
  // the audio-video gap in the statistics.
  last_video_timestamp_ = frame->pts;
  Post([this, frame = std::move(frame)]() mutable { DoSendFrame(std::move(frame)); });
}

void LocalVideoChannel::DoSendFrame(std::unique_ptr<VideoFrame> frame) {
  // Checked here and not in SendFrame, since a mute or stop may have run between the post and this
  // task.
  if (muted_ || !started_) return;
  MarkDataSent();
  if (!IsDecodable(*frame)) return;
  // Parses only when the source does not report its picture size. It must come before the
  // listener, which gets a mutable frame and may change the bytes.
  if (parse_sps_ && frame->frame_type == VideoFrameType::kIdr) {
    const std::lock_guard lock(mutex_);
    sps_parser_.Parse(frame->data.data(), frame->data.size());
  }
  if (const auto listener = Lock(encoded_data_listener_)) listener->DidEncodeVideo(GetType(), frame.get());
  AppendSeiMessage(*frame);
  DoSendFrameInternal(std::move(frame));
  // Reached only by frames that went through, so refused ones do not count as a sign of life.
  watchdog_->FeedbackStillWorking();
}

// Whether the receivers have what the frame refers to. If not, it asks the source for a new beginning.
bool LocalVideoChannel::IsDecodable(const VideoFrame& frame) {
  constexpr auto kPacerIdleTime = 1s;
  constexpr uint64_t kLongestGopMs = 2500;
  // Only an IDR opens the stream. Until one is seen, each frame is refused and triggers another
  // request.
  got_key_frame_ |= frame.frame_type == VideoFrameType::kIdr;
  if (!got_key_frame_) {
    OnKeyFrameRequest();
    return false;
  }
  // The flag is set when trimming the cache broke the chain of references. A key frame mends it,
  // and so does a frame of an RPS profile, which can refer to something older.
  if (IsKeyFrame(frame.frame_type) || IsRpsProfile(frame.profile)) need_idr_restart_ = false;
  if (!need_idr_restart_) return true;

  const task::Duration idle = task::Now() - last_enqueue_time_;
  // Asks only after both a pause in the cache's output and a long time without a key frame. With
  // the last key frame at 10000, a frame at 12500 is just dropped, while one at 12501 also sends
  // the request. Until then the encoder's next key frame is awaited.
  if (idle > kPacerIdleTime && frame.pts > last_key_frame_timestamp_ + kLongestGopMs) {
    OnKeyFrameRequest();
    WAVO_LOG(kInfo, "Need restart idr in unlimited gop, current enqueue gap(ms):{}", idle / 1ms);
  }
  return false;
}

void LocalVideoChannel::SendSeiMessage(CopyOnWriteBuffer payload, SeiSendOptions options) {
  // AppendSeiMessage removes a message when its count hits exactly zero, so a count that starts at
  // zero or below must not get into the list.
  if (options.repeat_count <= 0) return;
  Post([this, payload, options] { sei_messages_.emplace_back(payload, options); });
}

void LocalVideoChannel::AppendSeiMessage(VideoFrame& frame) {
  const auto type = frame.codec == mistra::video::VideoCodec::kH265 ? SeiCodec::Type::kHevc : SeiCodec::Type::kH264;
  for (SeiMessage& message : sei_messages_) {
    // A message whose number is newer than the frame's timestamp waits for a later frame. Stopping
    // here holds back those queued behind it too, so the order of sending is kept.
    if (mistra::IsNewer<uint32_t>(message.frame_number, frame.pts)) break;
    // Encoded at first use, when the codec is known, and then reused: a message with a count of 3
    // is encoded once and put before three frames.
    if (!std::exchange(message.encoded, true))
      message.payload = SeiCodec::Encode(message.payload, message.payload_type, type).data;
    // Each message goes in front of what is there already, so messages A and B with frame F leave
    // as B, A, F.
    CopyOnWriteBuffer joined(0, message.payload.size() + frame.data.size());
    joined.AppendData(message.payload);
    joined.AppendData(frame.data);
    frame.data = std::move(joined);
    --message.repeat_count;
  }
  sei_messages_.remove_if([](const SeiMessage& message) { return message.repeat_count == 0; });
}

void LocalVideoChannel::DoSendFrameInternal(std::unique_ptr<VideoFrame> frame) {
  {
    const std::lock_guard lock(mutex_);
    frame_rate_.Add(1);
    meters_.encoded.Add(frame->data.size());
  }
  const bool is_key_frame = IsKeyFrame(frame->frame_type);
  // Brings the pacer's view of the bitrates up to date at once, as a screen's key frame can be a
  // sudden burst.
  if (is_key_frame && IsScreen()) DoSyncChannelState();
  if (!std::exchange(first_frame_seen_, true))
    WAVO_LOG(kInfo, "Recv first video frame to send, streamType:{}", StreamTypeToString(GetType()));

  // Timestamps must rise strictly, also across still pictures and live frames. After 500, a frame
  // with 480 is sent as 501 and one with 533 stays as it is.
  last_frame_timestamp_ = frame->pts = std::max(frame->pts, last_frame_timestamp_ + 1);
  if (is_key_frame) last_key_frame_timestamp_ = frame->pts;
  // Numbered before caching, so a frame trimmed from the cache later has already used up its
  // index.
  Number(*frame);

  if (!pacer_) return packetizer_.PacketizeFrame(std::move(frame));
  frame_cache_.Push(std::move(frame));
  cache_span_ms_ = frame_cache_.span_ms();
  pacer_->DrainIfNeeded();
}

// Replaces the encoder's indexes by the stream's, which go on across encoders.
void LocalVideoChannel::Number(VideoFrame& frame) {
  constexpr size_t kMostRememberedFrames = 79;
  const uint32_t encoder_index = frame.frame_index;
  // What counts is how far back the reference lies, as the stream's indexes differ from the
  // encoder's. Encoder frame 5 referring to 3 gives 2, so stream index 200 refers to 198, and
  // index 1 wraps round to 255.
  const int32_t distance = frame.ref_distance ? *frame.ref_distance : encoder_index - frame.ref_frame_index;
  const VideoFrameId id = host_.Call(&LocalChannelHost::NextVideoFrameId, GetType(), frame.frame_type);
  frame.gop_index = id.gop_index;
  frame.frame_index = id.frame_index;
  frame.ref_frame_index = static_cast<uint8_t>(id.frame_index - distance);
  // Frames that bring their own distance are not remembered, so an acknowledgement for one finds
  // no entry in OnRpsAck.
  if (frame.ref_distance) return;

  const bool selects_references = IsRpsProfile(frame.profile);
  rps_reference_distance_ = selects_references ? distance : 0;
  if (!selects_references) return;
  encoder_indexes_[UnwrapRpsIndex(id.gop_index, id.frame_index)] = encoder_index;
  // The smallest key is the oldest frame. Adding the 80th entry drops it and leaves 79.
  if (encoder_indexes_.size() > kMostRememberedFrames) encoder_indexes_.erase(encoder_indexes_.begin());
}

int64_t LocalVideoChannel::UnwrapRpsIndex(int gop_index, int frame_index) {
  // The GOP index forms the high byte: GOP 2 and frame 5 give 517. Sent and acknowledged indexes
  // must both pass through here to match.
  return rps_index_unwrapper_.Unwrap(static_cast<uint8_t>(gop_index) << 8 | static_cast<uint8_t>(frame_index));
}

void LocalVideoChannel::OnRpsAck(const RpsAck& ack) {
  // Posted because the map and the unwrapper belong to the runner. Acknowledgements for forgotten
  // frames are ignored.
  Post([this, ack] {
    const auto source = source_.lock();
    const auto found = encoder_indexes_.find(UnwrapRpsIndex(ack.frame_number_high, ack.frame_number_low));
    if (source && found != encoder_indexes_.end())
      source->DispatchRpsAck(GetType(), found->second, ack.reference_bitmap);
  });
}

// Runs on the runner from IsDecodable and is public as well. It touches only the constant weak
// pointer and so needs no lock.
void LocalVideoChannel::OnKeyFrameRequest() {
  if (const auto source = source_.lock()) source->RequestKeyFrame(GetType());
}

void LocalVideoChannel::OnPacket(UdtPacketizer packet, udt::PacketPriority priority) {
  auto sealed = SealAndKeep(std::move(packet), priority);
  if (!sealed) return;
  if (pacer_) return pacer_->AddPacket(std::make_unique<udt::UdtPacket>(*std::move(sealed)));
  Transmit(*std::move(sealed));
}

uint32_t LocalVideoChannel::EnqueuePacket() {
  std::unique_ptr<VideoFrame> frame = frame_cache_.Pop();
  if (!frame) return 0;
  // Read before the frame is moved into the packetizer. Zero tells the pacer that nothing was
  // waiting.
  const uint32_t size = frame->data.size();
  last_enqueue_time_ = task::Now();
  cache_span_ms_ = frame_cache_.span_ms();
  packetizer_.PacketizeFrame(std::move(frame));
  {
    const std::lock_guard lock(mutex_);
    enqueue_rate_.Add(size);
  }
  if (IsScreen()) DoSyncChannelState();
  return size;
}

uint32_t LocalVideoChannel::DropFrameIfNeeded(uint32_t target_bytes, uint32_t max_delay_ms) {
  const uint32_t delay_ms = frame_cache_.span_ms();
  const FrameCache::Dropped dropped = frame_cache_.Trim(target_bytes, max_delay_ms);
  // Accumulates, so a later trim that breaks nothing does not cancel an earlier need for a key
  // frame.
  need_idr_restart_ |= dropped.needs_key_frame;
  cache_span_ms_ = frame_cache_.span_ms();
  if (dropped.frames > 0 && log_throttle_.ShouldGo()) {
    WAVO_LOG(kVerbose,
             "pacing drop frame! max_delay:{} current_delay:{} drop frame count:{} cache frame count after drop:{} "
             "target_size:{} cache size after drop:{}",
             max_delay_ms, delay_ms, dropped.frames, frame_cache_.size(), target_bytes, frame_cache_.bytes());
  }
  return frame_cache_.bytes();
}

uint32_t LocalVideoChannel::SendPadding(uint32_t bytes) {
  constexpr uint32_t kOldestPaddingMs = 1000;
  std::unique_lock lock(mutex_);
  // Padding repeats stored packets instead of sending empty bytes, so it may still help a
  // receiver. The lock covers the lookup but not the sending.
  auto packets = history_.GetPacketsForPadding(last_arq_sequences_, bytes, kOldestPaddingMs);
  lock.unlock();
  uint32_t sent = 0;
  for (auto& stored : packets) sent += TransmitAgain(std::move(stored), udt::UdtPacketType::kPadding);
  return sent;
}

std::optional<size_t> LocalVideoChannel::GetTransportSendCacheByte() {
  return host_.Call(&LocalChannelHost::GetTransportSendCacheSize);
}

// Retransmissions do not queue behind new frames: they go out here, and the pacer is charged afterwards.
std::vector<uint32_t> LocalVideoChannel::OnArqRequest(const std::vector<uint32_t>& sequences) {
  Resent resent = Resend(sequences);
  Post([this, sequences, bytes = resent.bytes] {
    last_arq_sequences_ = sequences;
    if (pacer_ && bytes > 0) pacer_->OnArqSend(bytes);
  });
  // The task copied just the byte count, so the list can still be moved out here.
  return std::move(resent.unavailable);
}

void LocalVideoChannel::MuteVideo(bool mute, std::optional<VideoMuteSettings> settings) {
  Post([this, mute, settings] { DoMute(mute, settings); });
}

void LocalVideoChannel::DoMute(bool mute, std::optional<VideoMuteSettings> settings) {
  constexpr int32_t kStillPictureRate = 15;
  // Repeating the current state does nothing, so a second mute with new settings is ignored until
  // an unmute.
  if (muted_.exchange(mute) == mute) return;
  if (!mute) {
    muted_producer_.Stop();
    // Live frames were dropped during the mute, so the receivers lack references until a new IDR.
    got_key_frame_ = false;
    WAVO_LOG(kInfo, "Unmute");
  } else if (settings) {
    WAVO_LOG(kInfo, "Mute {} with sending static picture", StreamTypeToString(GetType()));
    // Lets the still pictures go on from the last timestamp sent when the caller names no start.
    if (settings->base_pts <= 0) settings->base_pts = last_frame_timestamp_;
    if (settings->frame_rate == 0) settings->frame_rate = kStillPictureRate;
    muted_producer_.Start(*settings);
  } else {
    WAVO_LOG(kInfo, "Mute");
  }
  producing_while_muted_ = mute && settings;
  // Live frames feed the watchdog, and they stop at the mute check, so it has to pause with them.
  if (watchdog_) mute ? watchdog_->Stop() : watchdog_->Start();
  host_.Call(&LocalChannelHost::NotifyMediaStateChanged);
}

void LocalVideoChannel::OnMutedVideoFrame(std::unique_ptr<VideoFrame> frame) {
  if (!started_) return;
  // Skips the check for muted_, which is set whenever these frames are made, and also the listener
  // and the SEI messages.
  MarkDataSent();
  DoSendFrameInternal(std::move(frame));
}

}  // namespace wavo
