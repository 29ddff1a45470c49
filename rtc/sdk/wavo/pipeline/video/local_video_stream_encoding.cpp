// The encoders' settings, and the road of an encoded frame.
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_stream.h"

namespace mistra::wavo {
namespace {

using video::ReferenceStrategy;
using video::SourceType;

// Keeps the encode settings per stream and moves encoded frames to the channel and the listeners.
// Settings come from the application, the engine's QoS and the producer's own decisions; the
// entries hold what is known of them, and UpdateNetworkChannelAbility reports it to the channel.
// CreateEncodeParams and StandInEncodeParams turn the entries back into producer settings when
// encoders start. Entries count bits per second and producer params kbits, at 1024 to one. Calls
// arrive on several threads, so shared state is copied under the mutex and used after its release.
constexpr int32_t kBitsPerKbit = 1024;
constexpr uint32_t kH264 = 1;
constexpr uint32_t kHevc = 2;
// A new encoder leaves room for the frames that the old one still has under way.
constexpr uint64_t kFrameIndexGap = 20;

// The flag values are single bits, so both consents fit in one atomic number.
constexpr uint32_t Bit(HevcEnableFlag flag) { return static_cast<uint32_t>(flag); }

// Multiplies in 64 bits and then clamps: 1000 kbits give 1024000, while 3000000 would give
// 3072000000 and become INT32_MAX. A negative input gives 0.
int32_t ToBits(int64_t kbits) { return static_cast<int32_t>(std::clamp<int64_t>(kbits * kBitsPerKbit, 0, INT32_MAX)); }

StreamType ToEngineType(video::VideoStreamType stream) { return TransferWavoVideoStreamType(ToWavoStreamType(stream)); }

// The strategies exclude each other.
ReferenceStrategy DecideReferenceStrategy(bool rps, bool unlimited_gop, bool svc) {
  // Adding the bools counts the wishes. None, or more than one, falls back to kGop: rps with svc
  // makes 2, so neither is used.
  if (rps + unlimited_gop + svc != 1) return ReferenceStrategy::kGop;
  if (rps) return ReferenceStrategy::kRps;
  return unlimited_gop ? ReferenceStrategy::kUnlimitedGop : ReferenceStrategy::kSvc;
}

video::EncodeParams ToProducerParams(const WavoVideoEncParams& settings) {
  video::EncodeParams params{
      .framerate = settings.video_fps,
      .bitrate = settings.video_bitrate,
      .gop = settings.gop,
      .min_qp = settings.min_qp,
      .max_qp = settings.max_qp,
      .annexb = true,
      .thread_number = settings.thread_number,
      .complexity = settings.complexity,
  };
  std::tie(params.width, params.height) = EncodedSize(settings);
  // Without a mode in the settings the field stays unset; any mode other than portrait counts as
  // landscape.
  if (settings.video_resolution_mode) {
    const bool portrait =
        WavoVideoResolutionMode(*settings.video_resolution_mode) == WavoVideoResolutionMode::kPortrait;
    params.resolution_mode = portrait ? video::ResolutionMode::kPortrait : video::ResolutionMode::kLandscape;
  }
  // Converted by number, so the values in the settings must match those of video::RcMethod.
  if (settings.rc_method) params.rc_method = static_cast<video::RcMethod>(*settings.rc_method);
  return params;
}

}  // namespace

void LocalVideoStream::SetEncodeParams(StreamType type, const WavoVideoEncParams& settings) {
  const video::EncodeParams params = ToProducerParams(settings);
  UpdateEntry(type, params);
  if (settings.min_video_bitrate) {
    std::lock_guard lock(mutex_);
    // The minimum goes only into the entry, for the channel's report, as the producer params built
    // above do not carry it. 100 kbits are kept as 102400.
    entries_[type].min_bitrate = ToBits(*settings.min_video_bitrate);
  }
  // One flag for the whole stream, whichever type the call names. Settings that leave it out
  // switch it off.
  adjust_resolution_ = settings.enable_adjust_resolution.value_or(0) != 0;

  const auto apply = [&](Producer& producer, SourceType source) {
    producer.SetEncodeParams(ToVideoStreamType(type), params);
    // The small stream is encoded from the same capture as the big one, so its frame rate must not
    // slow the capture down.
    if (type != StreamType::kSmallStream) producer.SetCaptureParams({.source = source, .framerate = params.framerate});
  };
  apply(*capture_producer_, capture_source_);
  if (mute_producer_) apply(*mute_producer_, SourceType::kVirtualCamera);
  // Runs after the entry is updated, because it reports from there.
  UpdateNetworkChannelAbility(type);
}

void LocalVideoStream::SetQosEncodeParams(StreamType type, const EncodeParams& qos) {
  const bool small = type == StreamType::kSmallStream;
  // Screen sharing and streams other than the big one drop the rps wish before the strategy is
  // decided. If the engine asks for rps and svc together, a camera's big stream gets kGop, but a
  // screen share gets kSvc.
  const bool rps = qos.rps && type == StreamType::kBigStream && capture_source_ != SourceType::kScreenShare;
  video::EncodeParams params{
      .bitrate = qos.bitrate / kBitsPerKbit,
      .enables_hevc = qos.hevc && !small,
      .reference_strategy = DecideReferenceStrategy(rps, qos.unlimited_gop.value_or(false), qos.svc),
  };
  // A rate or size that is not positive means no request, and the unset field leaves it out of the
  // params.
  if (qos.frame_rate > 0) params.framerate = qos.frame_rate;
  if (qos.width > 0 && qos.height > 0) {
    params.width = qos.width;
    params.height = qos.height;
  }

  // The engine calls on its own thread, so the producer is copied under the lock rather than read
  // directly.
  const ProducerPtr producer = GetVideoProducer();
  if (params.reference_strategy == ReferenceStrategy::kRps && qos.rps_idr_frame_rate) {
    producer->SetRpsNearestRefSize(ToVideoStreamType(type), *qos.rps_idr_frame_rate);
  }
  producer->SetEncodeParams(ToVideoStreamType(type), params);
  if (small) return;
  std::lock_guard lock(mutex_);
  // Remembered so that CreateEncodeParams starts the next encoder with the same codec choice. The
  // small stream never uses HEVC and has returned above. The other requested values are not
  // written to the entry here.
  entries_[type].hevc = qos.hevc;
}

std::optional<LocalVideoStream::EncodeParams> LocalVideoStream::GetEncodeParams(StreamType type) {
  const EncodeParams entry = Entry(type);
  // An entry starts out empty and fills up piece by piece, so it is handed out only when size,
  // rate and bitrate are all known.
  if (entry.width > 0 && entry.height > 0 && entry.frame_rate > 0 && entry.bitrate > 0) return entry;
  return std::nullopt;
}

void LocalVideoStream::OnDecidedEncodeParams(const Producer*, video::VideoStreamType stream,
                                             const video::EncodeParams& params) {
  // What the producer settled on replaces what was asked for, and the channel is then told the
  // real figures.
  UpdateEntry(ToEngineType(stream), params);
  UpdateNetworkChannelAbility(ToEngineType(stream));
}

LocalVideoStream::EncodeParams LocalVideoStream::Entry(StreamType type) {
  std::lock_guard lock(mutex_);
  // Returns a copy that stays valid without the lock. A missing entry is created with defaults,
  // which is why this is not const.
  return entries_[type];
}

void LocalVideoStream::UpdateEntry(StreamType type, const video::EncodeParams& params) {
  std::lock_guard lock(mutex_);
  EncodeParams& entry = entries_[type];
  // Only fields that are present overwrite. Params with just a frame rate of 15 leave the size and
  // bitrate as they were.
  entry.width = params.width.value_or(entry.width);
  entry.height = params.height.value_or(entry.height);
  entry.frame_rate = params.framerate.value_or(entry.frame_rate);
  if (params.bitrate) entry.bitrate = ToBits(*params.bitrate);
}

// The numbering goes on from the last frame, so that receivers see one stream whichever producer makes it.
video::EncodeParams LocalVideoStream::CreateEncodeParams(video::VideoStreamType stream) {
  // Held to the end, because last refers into the map. Entry would lock the mutex again, so
  // entries_ is read directly.
  std::lock_guard lock(mutex_);
  const RPSEncodeParam& last = last_encoded_[stream];
  return {
      .enables_hevc = stream != video::VideoStreamType::kSmallStream && entries_[engine_type_].hevc,
      .annexb = true,
      .base_frame_index = last.frame_index + kFrameIndexGap,
      .base_gop_index = last.gop_index + 1,
  };
}

video::EncodeParams LocalVideoStream::StandInEncodeParams() {
  const EncodeParams entry = Entry(engine_type_);
  const bool unlimited_gop = entry.unlimited_gop.value_or(false);
  video::EncodeParams params{.reference_strategy =
                                 DecideReferenceStrategy(false, unlimited_gop, entry.svc && !unlimited_gop)};
  // Zero means not known yet, so the field stays unset instead of asking for an empty picture.
  if (entry.width > 0) params.width = entry.width;
  if (entry.height > 0) params.height = entry.height;
  if (entry.frame_rate > 0) params.framerate = entry.frame_rate;
  if (entry.bitrate > 0) params.bitrate = entry.bitrate / kBitsPerKbit;
  return params;
}

void LocalVideoStream::EnableHevc(bool enable, HevcEnableFlag flag) {
  // Both branches yield the new flags from one atomic step. From 2, the API's consent gives 3 and
  // HEVC is on; if the server then withdraws, 1 remains and it is off.
  const uint32_t flags = enable ? (hevc_flags_ |= Bit(flag)) : (hevc_flags_ &= ~Bit(flag));
  // Only the server's decision outlives the stream; StoredHevcFlags reads it back. The API's must
  // be given again.
  if (const auto storage = PersistStorageFactory::GetGlobalStorage(); storage && flag == HevcEnableFlag::kByServer) {
    storage->Put(kHevcEnabledByServerKey, flags & Bit(flag));
  }
  {
    std::lock_guard lock(mutex_);
    entries_[engine_type_].hevc = flags == (Bit(HevcEnableFlag::kByApi) | Bit(HevcEnableFlag::kByServer));
  }
  // CreateEncodeParams locks the mutex, so the block above has to end first.
  capture_producer_->SetEncodeParams(video_type_, CreateEncodeParams(video_type_));
  UpdateNetworkChannelAbility(engine_type_);
}

video::EncodeAbility LocalVideoStream::EncodeAbility() {
  {
    std::lock_guard lock(mutex_);
    if (encode_ability_) return *encode_ability_;
  }
  // The lock is released by now, as the reload takes it again. Two threads may both get here on
  // first use; each asks the producer, and the later answer is kept.
  return ReloadEncodeAbility();
}

video::EncodeAbility LocalVideoStream::ReloadEncodeAbility() {
  // Asked for before locking, so that other threads need not wait for the answer.
  const video::EncodeAbility ability = Producer::GetEncodeAbility();
  MISTRA_LOG(kInfo, "{} ReloadEncodeAbility:{}", *this, video::EncodeAbilityToString(ability));
  std::lock_guard lock(mutex_);
  encode_ability_ = ability;
  return ability;
}

void LocalVideoStream::OnEncodeAbilityChanged(const Producer*, const video::EncodeAbility& ability) {
  MISTRA_LOG(kInfo, "{} OnEncodeAbilityChanged:{}", *this, video::EncodeAbilityToString(ability));
  {
    std::lock_guard lock(mutex_);
    encode_ability_ = ability;
  }
  // The new ability may add or remove HEVC, so the channel needs fresh limits.
  UpdateNetworkChannelAbility(engine_type_);
}

uint32_t LocalVideoStream::GetExpectedCodec() {
  // The API's flag decides alone here, while EnableHevc wants both. With flags of 1 on a device
  // that supports HEVC this returns 2, although EnableHevc leaves the entry's hevc off.
  return EncodeAbility().supports_hevc && (hevc_flags_ & Bit(HevcEnableFlag::kByApi)) ? kHevc : kH264;
}

void LocalVideoStream::UpdateNetworkChannelAbility(StreamType type) {
  ::wavo::VideoAbilityOptions options;
  std::unique_lock lock(mutex_);
  const auto channel = channels_[type];
  // Nothing to tell without a channel. SetNetworkChannel calls again when one arrives, so earlier
  // settings are not lost.
  if (!channel) return;
  if (const auto found = entries_.find(type); found != entries_.end()) {
    const EncodeParams& entry = found->second;
    options.settings = {
        .type = type,
        .encode_bitrate_bps = static_cast<uint32_t>(entry.bitrate),
        .min_bitrate_bps = static_cast<uint32_t>(entry.min_bitrate),
        .frame_rate = static_cast<uint32_t>(entry.frame_rate),
        .width = static_cast<uint32_t>(entry.width),
        .height = static_cast<uint32_t>(entry.height),
    };
  }
  // The entry is copied into the options by now. EncodeAbility locks the mutex itself, so keeping
  // it here would deadlock.
  lock.unlock();
  options.limits.support_resolution_adjustment = adjust_resolution_;
  // H.264 is always offered, and HEVC is added as a further bit when the device can encode it.
  options.limits.support_video_codec = ::wavo::kH264Encode;
  if (EncodeAbility().supports_hevc) options.limits.support_video_codec |= ::wavo::kHevcEncode;
  options.limits.expect_video_codec = GetExpectedCodec();
  channel->SetAbilityOptions(options);
}

void LocalVideoStream::RequestKeyFrame(StreamType type) {
  GetVideoProducer()->RequestKeyFrame(ToVideoStreamType(type));
}

void LocalVideoStream::DispatchRpsAck(StreamType type, uint32_t frame_index, uint16_t reference_bitmap) {
  GetVideoProducer()->DeliverRpsAck(ToVideoStreamType(type), {.frame_index = frame_index, .bitmap = reference_bitmap});
}

::wavo::VideoSourceStats LocalVideoStream::GetStats(StreamType type) {
  std::unique_lock lock(mutex_);
  const ProducerPtr producer = active_producer_;
  lock.unlock();
  if (!producer) return {};
  const auto stats = producer->GetStats(ToVideoStreamType(type));
  const bool hardware = video::IsHardwareEncoderType(static_cast<video::EncoderType>(stats.encoder_type));
  return {
      .capture_frame_rate = stats.capture_fps,
      .encode_frame_rate = stats.encode_fps,
      .encode_bitrate = stats.encode_bps,
      .encode_cost = stats.encode_cost_max,
      .width = stats.encode_width,
      .height = stats.encode_height,
      .encoder_kind = hardware ? ::wavo::CoderKind::kHardware : ::wavo::CoderKind::kSoftware,
  };
}

void LocalVideoStream::OnEncodedFrame(const Producer*, video::VideoStreamType stream,
                                      std::unique_ptr<video::VideoFrame> frame) {
  std::unique_lock lock(mutex_);
  // Noted for every frame, sent or not, since CreateEncodeParams continues the numbering from
  // here. It must be read before the frame is moved away.
  last_encoded_[stream] = {frame->gop_index, frame->frame_index};
  const auto channel = channels_[ToEngineType(stream)];
  lock.unlock();
  // Listeners are served first, as sending or stashing gives the frame away.
  NotifyListeners(ToWavoStreamType(stream), *frame);

  const bool big = stream == video::VideoStreamType::kBigStream;
  if (channel) {
    // Big frames made before the channel existed go out ahead of this one, which keeps them in
    // order.
    if (big) stash_.SendTo(*channel);
    channel->SendFrame(std::move(frame));
  } else if (big && !stash_.Add(std::move(frame))) {
    RequestKeyFrame(StreamType::kBigStream);
  }
}

void LocalVideoStream::NotifyListeners(WavoVideoStreamType type, const video::VideoFrame& frame) {
  std::unique_lock lock(mutex_);
  const auto found = listeners_.find(type);
  if (found == listeners_.end()) return;
  // Calling from a copy lets a listener add or remove callbacks without deadlock. One removed
  // meanwhile may still get this frame.
  const Listeners listeners = found->second;
  lock.unlock();
  for (const auto& weak : listeners) {
    // A listener that is gone is skipped. The others each own a separate copy, so none can alter
    // what the next one or the channel gets.
    if (const auto listener = weak.lock()) listener->OnEncodedFrame(type, std::make_unique<video::VideoFrame>(frame));
  }
}

void LocalVideoStream::AddEncodedVideoFrameCallback(WavoVideoStreamType type,
                                                    const std::shared_ptr<EncodedVideoFrameCallback>& callback) {
  {
    std::lock_guard lock(mutex_);
    // The set compares owners, so adding the same callback twice keeps one. An expired one stays
    // until removed and still counts as a listener in SelectProducer.
    listeners_[type].insert(callback);
  }
  UpdateState();
  // The encoders may have been running for long, and a new listener can decode only from a key
  // frame. UpdateState comes first so that there is an encoder to ask.
  capture_producer_->RequestKeyFrame(ToVideoStreamType(type));
}

void LocalVideoStream::RemoveEncodedVideoFrameCallback(WavoVideoStreamType type,
                                                       const std::shared_ptr<EncodedVideoFrameCallback>& callback) {
  {
    std::lock_guard lock(mutex_);
    const auto found = listeners_.find(type);
    if (found == listeners_.end()) return;
    found->second.erase(callback);
    // SelectProducer checks only whether the map is empty, so a leftover empty set would keep the
    // encoders running.
    if (found->second.empty()) listeners_.erase(found);
  }
  UpdateState();
}

void LocalVideoStream::SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count) {
  // SEI messages travel with video frames, so they need a capture or black frames.
  if (capture_source_ == SourceType::kNone && !black_frame_producer_) return;
  ::wavo::SeiSendOptions options{static_cast<int32_t>(PTS::NowMs()), repeat_count};
  if (sei_payload_type_ != 0) options.payload_type = sei_payload_type_;
  std::unique_lock lock(mutex_);
  const auto channels = channels_;
  lock.unlock();
  for (const auto& [type, channel] : channels) {
    // The copy lets the channels be called without the mutex. The big stream sends on its small
    // channel too. Null entries are normal: they remain after a channel is taken away or merely
    // looked up.
    if (channel) channel->SendSeiMessage(data, options);
  }
}

std::shared_ptr<VideoDataClient> LocalVideoStream::LockVideoDataClient() const {
  std::lock_guard lock(mutex_);
  // The strong pointer keeps the client alive during the call, which the callers make after the
  // mutex is released.
  return video_data_client_.lock();
}

void LocalVideoStream::OnCustomRenderFrame(const Producer*, std::unique_ptr<video::NativePixelFrame> frame) {
  if (const auto client = LockVideoDataClient()) client->OnRenderVideoFrame("", type_, std::move(frame));
}

void LocalVideoStream::OnCustomPreprocessFrame(const Producer*, const video::NativePixelFrame* source,
                                               const video::NativePixelFrame* destination) {
  if (const auto client = LockVideoDataClient()) client->OnPreprocessVideoFrame(type_, source, destination);
}

}  // namespace mistra::wavo
