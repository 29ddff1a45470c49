#pragma once

#include <map>

#include "rtc/sdk/wavo/pipeline/video/remote_video_stream.h"

namespace mistra::wavo {

// One stream for each remote picture, made when it is first named and kept for good. A user's big and small video are
// one picture. The pipeline's thread.
class RemoteVideoManager {
 public:
  explicit RemoteVideoManager(RoomContext context) : context_(std::move(context)) {}
  ~RemoteVideoManager();

  void AddNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel);
  void SwitchNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel);
  void RemoveNetworkChannel(const ::wavo::ChannelId& id);

  // Valid as long as the manager.
  video::VideoConsumer* GetConsumer(const ::wavo::ChannelId& id) { return &EnsureStreamCreated(id).GetVideoConsumer(); }
  // False for every small stream.
  bool HasConsumer(const ::wavo::ChannelId& id) const { return streams_.contains(id); }

  // For the streams that exist and those to come.
  void SetVideoDataClient(std::weak_ptr<VideoDataClient> client);
  void SetDecoderStrategy(video::DecoderStrategy strategy);
  void EnableBackgroundDecoding(bool enable);
  // The desktop's decoders have no use for it.
  void SetHWDecoderDeviceRelatedParams(const std::string&) {}

 private:
  RemoteVideoStream& EnsureStreamCreated(const ::wavo::ChannelId& id);

  const RoomContext context_;
  std::map<::wavo::ChannelId, std::shared_ptr<RemoteVideoStream>> streams_;
  std::weak_ptr<VideoDataClient> video_data_client_;
  std::optional<video::DecoderStrategy> decoder_strategy_;
  std::optional<bool> background_decoding_;
};

}  // namespace mistra::wavo
