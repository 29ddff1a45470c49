/*
 * Feeds encoded frames from a remote channel to a consumer and carries the consumer's reports back
 * to the logs, the monitor and the client. Attaching a channel makes the stream its sink and its
 * time source; OnFrame then sends pictures to the consumer and messages straight to the client.
 * Callbacks that need the channel are posted to the runner, because channel_ has no lock of its
 * own. The id and the data client are read from several threads and are guarded by mutex_.
 */
#include "rtc/sdk/wavo/pipeline/video/remote_video_stream.h"

#include "rtc/mistra_base/dump/dump_writer.h"

namespace mistra::wavo {
namespace {

using video::VykMistraWarning;
using ::wavo::ChannelId;

// Shared by all streams of the process, and once set it stays set.
std::atomic<bool> hevc_withdrawn = false;
// Makes each attachment begin new dump files.
std::atomic<uint32_t> video_dump_split_suffix = 0;

// The user id is the peer's choice; the dump storage escapes the name.
void Dump(const ChannelId& id, const video::VideoFrame& frame) {
  // The name changes with the attachment, the user, the stream type and the codec, so a codec
  // change in mid-stream starts another file.
  const std::string name = Format("{}-{}-{}.{}", video_dump_split_suffix.load(), id.user_id,
                                  ::wavo::StreamTypeToString(id.stream_type), video::VideoCodecToString(frame.codec));
  DumpWriter::GetInstance()->Write(kVideoRemoteEncoded, name, frame.data.data(), frame.data.size());
}

}  // namespace

std::shared_ptr<RemoteVideoStream> RemoteVideoStream::Create(const ChannelId& id, RoomContext context) {
  // Made in two steps because the consumer takes the stream as a shared pointer, which does not
  // exist until the constructor is done. consumer_ is null in between.
  std::shared_ptr<RemoteVideoStream> stream(new RemoteVideoStream(id, std::move(context)));
  const video::ConsumerExtraParams params{id.ToString()};
  stream->consumer_ = Consumer::Create(stream, &params);
  stream->consumer_->SetScene(video::ConsumerScene::kRtc);
  return stream;
}

video::DecodeAbility RemoteVideoStream::GetDecodeAbility() {
  // The consumer is asked once per process. Later calls copy that answer and take HEVC out of the
  // copy if it has been withdrawn.
  static const video::DecodeAbility kAtStart = Consumer::GetDecodeAbility();
  video::DecodeAbility ability = kAtStart;
  if (hevc_withdrawn) ability.supports_hevc = false;
  return ability;
}

void RemoteVideoStream::SetVideoDataClient(std::weak_ptr<VideoDataClient> client) {
  std::lock_guard lock(mutex_);
  video_data_client_ = std::move(client);
}

void RemoteVideoStream::AddNetworkChannel(ChannelPtr channel) {
  if (!channel_) SwitchNetworkChannel(std::move(channel));
}

// Replaces the channel, or attaches the first one; a null channel leaves the current one in place.
// The old channel is detached first, so it no longer feeds this stream once the id changes. The
// sink is set last, so that the first frame finds the new id, a cleared first-frame flag and a
// started consumer.
void RemoteVideoStream::SwitchNetworkChannel(ChannelPtr channel) {
  if (!channel) return;
  DetachChannel();
  ++video_dump_split_suffix;
  channel_ = std::move(channel);
  const auto id = channel_->GetId();
  {
    std::lock_guard lock(mutex_);
    id_ = {id.user_id, id.stream_type};
  }
  has_first_frame_ = false;
  consumer_->Start();
  channel_->SetVideoSyncTimeSource(this);
  channel_->SetVideoSink(this);
}

void RemoteVideoStream::RemoveNetworkChannel(const ChannelId& id) {
  // A late removal must not hit the successor. After a switch from small to big, CurrentId() names
  // the big stream, so removing the small one does nothing.
  if (!channel_ || id != CurrentId()) return;
  // Detached before the consumer stops, so that the channel does not go on delivering to a stopped
  // consumer.
  DetachChannel();
  consumer_->Stop(true);
  custom_data_timestamp_ = 0;
}

void RemoteVideoStream::DetachChannel() {
  // Empties the member first, so a second call returns at once. The local pointer keeps the
  // channel alive through both calls below.
  const ChannelPtr channel = std::exchange(channel_, nullptr);
  if (!channel) return;
  channel->SetVideoSyncTimeSource(nullptr);
  channel->SetVideoSink(nullptr);
}

void RemoteVideoStream::OnFrame(std::unique_ptr<video::VideoFrame> frame) {
  if (!frame) return;
  // One copy serves the whole frame, as a switch on the pipeline's thread may change id_
  // meanwhile.
  const ChannelId id = CurrentId();
  // The exchange returns the old value, so one frame per attachment gets in here even if two
  // arrive together.
  if (!has_first_frame_.exchange(true)) {
    constexpr char kText[] = "Decode first video frame";
    context_.LogEvent(LogMessageLevel::kInfo, "OnVideoDecodedFrame", id.ToString() + kText);
    AppendDashboardLog(kText);
    NotifyMilestone(KeyPathEvent::kFirstVideoFrameDecoded);
  }
  // Has to come before DeliverFrame, which takes the frame away.
  Dump(id, *frame);

  const bool custom_data = id.stream_type == StreamType::kCustomData;
  // Keeps the low 32 bits: a pts of 4294967301 becomes 5. GetRenderingTimestamp returns this for
  // custom data, since such frames never reach the consumer and have no render time there.
  if (custom_data) custom_data_timestamp_ = static_cast<uint32_t>(frame->pts);
  if (custom_data || frame->frame_type == video::VideoFrameType::kSei) {
    context_.client.Post(&PipelineClient::OnSEIMessageReceived, id.user_id, ToWavoStreamType(id.stream_type),
                         frame->data, static_cast<uint8_t>(frame->sei_payload_type));
  } else {
    consumer_->DeliverFrame(std::move(frame));
  }
}

::wavo::VideoSinkStats RemoteVideoStream::GetStats() {
  const auto stats = consumer_->GetStats();
  const bool hardware = static_cast<video::DecoderType>(stats.decoder_type) == video::DecoderType::kHardware;
  return {
      .frame_rate = stats.render_fps,
      .width = stats.decode_width,
      .height = stats.decode_height,
      .decode_frame_rate = stats.decode_cache_count,
      .decode_cost = stats.decode_cost_max,
      .freeze_count = stats.freeze_count,
      .freeze_time = stats.freeze_total_ms,
      .decoder_kind = hardware ? ::wavo::CoderKind::kHardware : ::wavo::CoderKind::kSoftware,
      .measured_time = stats.render_total_ms,
      .render_freeze_time = stats.jank_total_ms,
  };
}

uint32_t RemoteVideoStream::GetRenderingTimestamp() {
  if (CurrentId().stream_type == StreamType::kCustomData) return custom_data_timestamp_;
  return static_cast<uint32_t>(consumer_->GetCurrentRenderTimestamp());
}

void RemoteVideoStream::OnError(const Consumer*, video::VykMistraError code, const EventMsg& message) {
  const std::string detail = Format("{}Error Code:{}, msg:{}", CurrentId(), code, message);
  context_.LogEvent(LogMessageLevel::kError, "OnVideoError", detail);
  AppendDashboardLog(detail);
  context_.client.Post(&PipelineClient::OnError, static_cast<int>(code), message.text);
  if (code == video::VykMistraError::kNoHevcDecoder) {
    // Posted because the handler uses channel_, which belongs to the pipeline's thread.
    context_.runner->Post(task::BindWeak(weak_from_this(), &RemoteVideoStream::NotifyHevcDecoderUnavailable));
  }
}

void RemoteVideoStream::NotifyHevcDecoderUnavailable() {
  const video::DecodeAbility ability = GetDecodeAbility();
  if (!ability.supports_hevc) return;
  hevc_withdrawn = true;
  if (channel_) channel_->SetAbilityOptions({.h264 = true, .hevc = false, .svc = ability.supports_svc});
}

void RemoteVideoStream::OnWarning(const Consumer*, VykMistraWarning code, const EventMsg& message) {
  if (video::IsNeedReportWarningEvent(code)) {
    context_.LogEvent(LogMessageLevel::kWarning, "OnVideoWarning", Format("Warning Code: {}", code));
  }
  AppendDashboardLog(message.ToString());
  context_.client.Post(&PipelineClient::OnWarning, static_cast<int>(code), message.text,
                       Json::Value(Json::objectValue));
  using enum VykMistraWarning;
  if (code == kDecodeFailed || code == kHardwareDecoderStartFailed || code == kSoftwareDecoderStartFailed) {
    context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kErrorOrWarning, static_cast<int>(code)));
  }
}

void RemoteVideoStream::OnDecoderTypeChanged(const Consumer*, const video::DecoderProperty& property,
                                             const EventMsg& message) {
  const ChannelId id = CurrentId();
  MISTRA_LOG(kInfo, "{} {}, msg:{}", *this, id, message);
  AppendDashboardLog(message.ToString());
  // Every type but kSoftware counts as accelerated and is reported as 1.
  const bool accelerated = property.decoder_type != video::DecoderType::kSoftware;
  context_.NotifyMonitorEvent(CreateEventReport(EventID::kDecoderTypeChanged, id.user_id, accelerated));
}

void RemoteVideoStream::OnRequestKeyFrame(const Consumer*, const EventMsg&) {
  context_.runner->Post(task::BindWeak(weak_from_this(), &RemoteVideoStream::DoRequestKeyFrame));
}

void RemoteVideoStream::DoRequestKeyFrame() {
  MISTRA_LOG(kInfo, "{} {} request key frame.", *this, CurrentId());
  // The channel may have been removed between the consumer's request and this task.
  if (channel_) channel_->RequestVideoKeyFrame();
}

void RemoteVideoStream::OnDecodeFirstFrame(const Consumer*) { NotifyMilestone(KeyPathEvent::kFirstVideoFrameRendered); }

void RemoteVideoStream::OnRenderFirstFrame(const Consumer*, uint32_t width, uint32_t height, const EventMsg& message) {
  const ChannelId id = CurrentId();
  context_.LogEvent(LogMessageLevel::kInfo, "OnVideoRenderFirstFrame", Format("{}, msg:{}", id, message));
  context_.client.Post(&PipelineClient::OnFirstVideoFrame, id.user_id, ToWavoStreamType(id.stream_type), width, height);
}

void RemoteVideoStream::OnResolutionChanged(const Consumer*, uint32_t width, uint32_t height, const EventMsg& message) {
  const ChannelId id = CurrentId();
  MISTRA_LOG(kInfo, "{} {}{}", *this, id, message);
  AppendDashboardLog(message.ToString());
  context_.client.Post(&PipelineClient::OnUserVideoSizeChanged, id.user_id, ToWavoStreamType(id.stream_type), width,
                       height);
}

void RemoteVideoStream::OnCustomRenderFrame(const Consumer*, std::unique_ptr<video::NativePixelFrame> frame) {
  // Takes the client and the id under one lock, then lets go before the call, so a slow client
  // does not hold up CurrentId() and may itself call SetVideoDataClient. If the client is gone the
  // frame is dropped.
  std::unique_lock lock(mutex_);
  const auto client = video_data_client_.lock();
  const ChannelId id = id_;
  lock.unlock();
  if (client) client->OnRenderVideoFrame(id.user_id, ToWavoStreamType(id.stream_type), std::move(frame));
}

void RemoteVideoStream::OnRenderFreeze(const Consumer*, uint32_t, const EventMsg& message) {
  AppendDashboardLog(Format("Freeze: {}, {}", CurrentId(), message));
}

void RemoteVideoStream::NotifyMilestone(KeyPathEvent event) const {
  // The point is made without a user, so the remote user and stream are filled in here.
  const ChannelId id = CurrentId();
  ::wavo::KeyPathPoint point = CreateKeyPathPoint(event);
  point.user_id = id.user_id;
  point.stream_type = id.stream_type;
  context_.NotifyKeyPathPoint(std::move(point));
}

void RemoteVideoStream::AppendDashboardLog(const std::string& text) const {
  const ChannelId id = CurrentId();
  context_.dashboard->AppendDashboardLog(id.user_id, id.stream_type, text);
}

// Returns a copy, so the result outlives the lock. mutex_ is not recursive: a caller that already
// holds it must read id_ directly, as OnCustomRenderFrame does.
ChannelId RemoteVideoStream::CurrentId() const {
  std::lock_guard lock(mutex_);
  return id_;
}

}  // namespace mistra::wavo
