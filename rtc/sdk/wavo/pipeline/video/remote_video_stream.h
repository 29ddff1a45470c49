#pragma once

#include "rtc/sdk/wavo/pipeline/room_context.h"
#include "rtc/video/consumer/video_consumer.h"
#include "rtc/wavo/remote_channel.h"

namespace mistra::wavo {

// Joins a remote video channel to the consumer that decodes and shows it. The consumer, with its view and settings,
// stays while channels come, go and switch between big and small. Controlled on the pipeline's thread.
class RemoteVideoStream final : public ::wavo::VideoSinkInterface,
                                public ::wavo::VideoSyncTimeSourceInterface,
                                public video::VideoConsumer::Client,
                                public std::enable_shared_from_this<RemoteVideoStream> {
 public:
  using ChannelPtr = std::shared_ptr<::wavo::RemoteChannel>;

  static std::shared_ptr<RemoteVideoStream> Create(const ::wavo::ChannelId& id, RoomContext context);
  // Of the process. HEVC is withdrawn once a stream has found no decoder for it.
  static video::DecodeAbility GetDecodeAbility();

  std::string ToString() const { return context_.logger->ToString(); }
  void SetVideoDataClient(std::weak_ptr<VideoDataClient> client);
  video::VideoConsumer& GetVideoConsumer() const { return *consumer_; }

  // Does nothing while there is one.
  void AddNetworkChannel(ChannelPtr channel);
  void SwitchNetworkChannel(ChannelPtr channel);
  // Only if that very channel is attached.
  void RemoveNetworkChannel(const ::wavo::ChannelId& id);
  // The owner must call it before it lets go. The last reference may fall on the consumer's queue, which the channel's
  // thread may be waiting for, so the destructor cannot.
  void DetachChannel();

 private:
  using Consumer = video::VideoConsumer;

  RemoteVideoStream(::wavo::ChannelId id, RoomContext context) : context_(std::move(context)), id_(std::move(id)) {}

  // On the engine's threads.
  void OnFrame(std::unique_ptr<video::VideoFrame> frame) override;
  ::wavo::VideoSinkStats GetStats() override;
  uint32_t GetRenderingTimestamp() override;

  // VideoConsumer::Client.
  void OnError(const Consumer*, video::VykMistraError code, const EventMsg& message) override;
  void OnWarning(const Consumer*, video::VykMistraWarning code, const EventMsg& message) override;
  void OnDecoderTypeChanged(const Consumer*, const video::DecoderProperty& property, const EventMsg& message) override;
  void OnRequestKeyFrame(const Consumer*, const EventMsg&) override;
  void OnDecodeFirstFrame(const Consumer*) override;
  void OnRenderFirstFrame(const Consumer*, uint32_t width, uint32_t height, const EventMsg& message) override;
  void OnResolutionChanged(const Consumer*, uint32_t width, uint32_t height, const EventMsg& message) override;
  void OnCustomRenderFrame(const Consumer*, std::unique_ptr<video::NativePixelFrame> frame) override;
  void OnRenderFreeze(const Consumer*, uint32_t duration_ms, const EventMsg& message) override;

  void DoRequestKeyFrame();
  void NotifyHevcDecoderUnavailable();
  void NotifyMilestone(KeyPathEvent event) const;
  void AppendDashboardLog(const std::string& text) const;
  ::wavo::ChannelId CurrentId() const;

  const RoomContext context_;
  std::shared_ptr<Consumer> consumer_;
  ChannelPtr channel_;
  std::atomic<bool> has_first_frame_ = false;
  std::atomic<uint32_t> custom_data_timestamp_ = 0;

  mutable std::mutex mutex_;
  ::wavo::ChannelId id_;  // Of the channel attached last.
  std::weak_ptr<VideoDataClient> video_data_client_;
};

}  // namespace mistra::wavo
