// Which producer runs, and what is published.
#include "rtc/sdk/wavo/pipeline/video/local_video_stream.h"

#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/sdk/common/manager/beauty_manager_proxy.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {
namespace {

using video::SourceType;

constexpr uint32_t kMinMuteImageFps = 5;
constexpr uint32_t kMaxMuteImageFps = 10;

// The values of EventID::kLocalVideoState.
enum LocalVideoState : uint32_t { kPublished, kUnpublished, kCaptureStarted, kCaptureStopped };

// Without a storage or a stored value the server counts as allowing HEVC. EnableHevc stores the
// server's bit alone, so a new stream never starts with the API's consent.
uint32_t StoredHevcFlags() {
  constexpr auto kDefault = static_cast<uint32_t>(HevcEnableFlag::kByServer);
  const auto storage = PersistStorageFactory::GetGlobalStorage();
  return storage ? storage->GetUint32(LocalVideoStream::kHevcEnabledByServerKey).value_or(kDefault) : kDefault;
}

}  // namespace

std::shared_ptr<LocalVideoStream> LocalVideoStream::Create(WavoVideoStreamType type, RoomContext context) {
  // The constructor is private, so make_shared cannot be used. The producer needs the stream as
  // its client, which works only once a shared_ptr owns it, hence the second step. From here on
  // capture_producer_ is not null, and the other methods use it unchecked.
  std::shared_ptr<LocalVideoStream> stream(new LocalVideoStream(type, std::move(context)));
  stream->capture_producer_ = Producer::Create(stream);
  stream->beauty_manager_ =
      std::make_shared<manager::BeautyManagerProxy>(stream->capture_producer_->GetBeautyManager());
  return stream;
}

LocalVideoStream::LocalVideoStream(WavoVideoStreamType type, RoomContext context)
    : type_(type),
      engine_type_(TransferWavoVideoStreamType(type)),
      video_type_(ToVideoStreamType(type)),
      context_(std::move(context)),
      hevc_flags_(StoredHevcFlags()) {}

void LocalVideoStream::SetVideoDataClient(std::weak_ptr<VideoDataClient> client) {
  std::lock_guard lock(mutex_);
  video_data_client_ = std::move(client);
}

void LocalVideoStream::SetNetworkChannel(StreamType type, std::shared_ptr<::wavo::LocalChannel> channel) {
  {
    std::lock_guard lock(mutex_);
    // The swap leaves the old channel in the parameter, so it is released after the lock.
    channels_[type].swap(channel);
  }
  // Takes the mutex itself, so it must stay outside the block above. For a null channel it returns
  // at once.
  UpdateNetworkChannelAbility(type);
}

void LocalVideoStream::SetCaptureInfo(std::optional<SourceType> source, ProducerPtr producer) {
  MISTRA_LOG(kInfo, "Set Capture Info with source_type: {}, producer: {}",
             video::SourceTypeToString(source.value_or(SourceType::kNone)), static_cast<void*>(producer.get()));
  // A null producer changes nothing, not even the source.
  if (!producer) return;
  producer->SetClient(weak_from_this());
  {
    std::lock_guard lock(mutex_);
    capture_producer_.swap(producer);
  }
  // No source given means that the current one stays.
  if (source) capture_source_ = *source;
  UpdateState();
}

LocalVideoStream::ProducerPtr LocalVideoStream::GetVideoProducer() const {
  std::lock_guard lock(mutex_);
  return capture_producer_;
}

void LocalVideoStream::StartCapture(const video::CaptureParams& params) {
  if (capture_source_ != SourceType::kNone && !capture_paused_) {
    MISTRA_LOG(kWarning, "Capture is running, type: {}", capture_source_.load());
    return;
  }
  context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kCameraInitStarted));
  // A paused capture may be started anew, perhaps from another source, so the pause is forgotten.
  capture_paused_ = false;
  capture_source_ = params.source;
  capture_producer_->StartCapture(params);
  Report(EventID::kLocalVideoState, kCaptureStarted, StreamType::kNone);
  // Comes last, because SelectProducer reads the source set above.
  UpdateState();
}

void LocalVideoStream::StopCapture(SourceType source) {
  // A late stop for a source that has been replaced must not end the new capture.
  if (capture_source_ != source) return;
  capture_paused_ = false;
  // Cleared before UpdateState, which then falls back to the black frames, if there are any, or
  // unpublishes.
  capture_source_ = SourceType::kNone;
  const bool camera = source == SourceType::kCamera;
  if (camera) context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kCameraReleaseStarted));
  capture_producer_->StopCapture();
  if (camera) context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kCameraReleaseFinished));
  Report(EventID::kLocalVideoState, kCaptureStopped, StreamType::kNone);
  UpdateState();
}

void LocalVideoStream::PauseCapture() {
  if (capture_source_ == SourceType::kNone) {
    // The exchange sets the flag and tells whether it was set before, so a second pause only logs.
    // The source stays set and UpdateState is not run: a paused capture keeps its channel.
    MISTRA_LOG(kWarning, "Capture is empty.");
  } else if (std::exchange(capture_paused_, true)) {
    MISTRA_LOG(kWarning, "Capture is paused, type: {}", capture_source_.load());
  } else {
    capture_producer_->PauseCapture();
  }
}

void LocalVideoStream::ResumeCapture() {
  if (capture_source_ == SourceType::kNone) {
    MISTRA_LOG(kWarning, "Capture is empty.");
  } else if (std::exchange(capture_paused_, false)) {
    capture_producer_->ResumeCapture();
  } else {
    MISTRA_LOG(kWarning, "Capture is running, type: {}", capture_source_.load());
  }
}

void LocalVideoStream::SetMuteImage(const video::ImageHandle& image, uint32_t fps) {
  StopStandIn(std::exchange(mute_producer_, nullptr));
  if (image && image->object) {
    mute_producer_ = Producer::Create(weak_from_this());
    // Only prepares the producer; StartStandIn starts it when it is selected. A rate of 1 becomes
    // 5, and 30 becomes 10.
    mute_producer_->SetCaptureParams({
        .source = SourceType::kVirtualCamera,
        .image = image,
        .framerate = std::clamp(fps, kMinMuteImageFps, kMaxMuteImageFps),
    });
    mute_producer_->SetEncodeParams(video_type_, StandInEncodeParams());
  }
  UpdateState();
}

void LocalVideoStream::EnableBlackFrame(video::CaptureParams params, bool enable) {
  if (!enable) {
    StopStandIn(std::exchange(black_frame_producer_, nullptr));
    UpdateState();
    return;
  }
  if (!black_frame_producer_) {
    video::EncodeParams encode = StandInEncodeParams();
    // The real stream's bitrate is not imposed on black frames.
    encode.bitrate.reset();
    // The stream's known frame rate wins over the caller's, but the caller's size wins over the
    // stream's. With a stream of 640x360 at 15 and params of 320x180 at 30, the result is 320x180
    // at 15.
    if (encode.framerate) params.framerate = encode.framerate;
    if (params.width > 0 && params.height > 0) {
      encode.width = params.width;
      encode.height = params.height;
    }
    black_frame_producer_ = Producer::Create(weak_from_this());
    black_frame_producer_->SetEncodeParams(video_type_, encode);
  }
  // When black frames are already enabled, only the capture side is changed, and the encode
  // settings from the first call stay.
  black_frame_producer_->SetCaptureParams(params);
  UpdateState();
}

void LocalVideoStream::Set(bool& flag, bool value) {
  // Repeating the current value costs nothing, as UpdateState runs only on a change.
  if (std::exchange(flag, value) != value) UpdateState();
}

// Starting what runs, and publishing what is published, are harmless, so this needs no memory of its last run.
void LocalVideoStream::UpdateState() {
  ProducerPtr selected = SelectProducer();
  if (selected != capture_producer_) StopEncoders(*capture_producer_);
  if (selected != mute_producer_) StopStandIn(mute_producer_);
  if (selected != black_frame_producer_) StopStandIn(black_frame_producer_);
  if (selected == capture_producer_) {
    StartCaptureEncoders();
  } else if (selected) {
    StartStandIn(*selected);
  }
  {
    std::lock_guard lock(mutex_);
    // GetStats reads this on another thread. After the swap, selected holds the previous producer,
    // so it must not be used as the choice below.
    active_producer_.swap(selected);
  }

  // Outside a room there is nothing to publish, though the encoders may run for listeners.
  if (!context_.engine) return;
  const bool has_picture = capture_source_ != SourceType::kNone || black_frame_producer_;
  // Muting keeps the channel only if there is a mute image. An interrupted camera does not count
  // here, so the channel survives the interruption even when nothing is encoded.
  const bool published = has_picture && publish_enabled_ && (!muted_ || mute_producer_);
  SetPublished(engine_type_, published);
  if (engine_type_ == StreamType::kBigStream)
    SetPublished(StreamType::kSmallStream, published && small_stream_enabled_);
}

LocalVideoStream::ProducerPtr LocalVideoStream::SelectProducer() const {
  std::lock_guard lock(mutex_);
  // Null means that nobody wants frames. One listener is enough to go on without publishing.
  if (!publish_enabled_ && listeners_.empty()) return nullptr;
  // Black frames come before the mute check, so muting does not replace them with the mute image.
  if (capture_source_ == SourceType::kNone) return black_frame_producer_;
  return muted_ || camera_interrupted_ ? mute_producer_ : capture_producer_;
}

void LocalVideoStream::StartEncoders(Producer& producer, const video::EncodeParams& params) {
  constexpr auto kSmall = video::VideoStreamType::kSmallStream;
  // The caller's params are for the main stream alone. The small one gets its own, with its own
  // frame numbering.
  producer.StartEncode(video_type_, params);
  if (small_stream_enabled_) {
    producer.StartEncode(kSmall, CreateEncodeParams(kSmall));
  } else {
    // Needed when the small stream is switched off while the same producer stays selected.
    producer.StopEncode(kSmall);
  }
}

void LocalVideoStream::StopEncoders(Producer& producer) {
  producer.StopEncode(video_type_);
  producer.StopEncode(video::VideoStreamType::kSmallStream);
}

void LocalVideoStream::StartCaptureEncoders() {
  video::EncodeParams params = CreateEncodeParams(video_type_);
  // The reference strategy is set only when wanted, and otherwise left unset. Screen sharing never
  // asks for kRps here.
  if (capture_source_ != SourceType::kScreenShare && Entry(engine_type_).rps) {
    params.reference_strategy = video::ReferenceStrategy::kRps;
  }
  StartEncoders(*capture_producer_, params);
}

void LocalVideoStream::StartStandIn(Producer& producer) {
  // Passes the source alone, so the image, size and rate must have been given through
  // SetCaptureParams before.
  producer.StartCapture({.source = SourceType::kVirtualCamera});
  StartEncoders(producer, CreateEncodeParams(video_type_));
}

void LocalVideoStream::StopStandIn(const ProducerPtr& producer) {
  if (!producer) return;
  producer->StopCapture();
  StopEncoders(*producer);
}

void LocalVideoStream::SetPublished(StreamType type, bool published) {
  Report(EventID::kLocalVideoState, published ? kPublished : kUnpublished, type);
  if (published) {
    context_.engine->CreateVideoChannel(weak_from_this(), type);
  } else {
    context_.engine->DestroyChannel(type);
    // Drops this stream's reference too, so that OnEncodedFrame no longer sends to the destroyed
    // channel.
    SetNetworkChannel(type, nullptr);
  }
}

}  // namespace mistra::wavo
