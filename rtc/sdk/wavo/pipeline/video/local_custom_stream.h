#pragma once

#include "rtc/sdk/wavo/pipeline/room_context.h"
#include "rtc/sdk/wavo/pipeline/video/frame_stash.h"
#include "rtc/wavo/video/video_source_interface.h"

namespace mistra::wavo {

// Sends the application's data as the key frames of a stream of its own. It begins muted. The pipeline's thread.
class LocalCustomStream final : public ::wavo::VideoSourceInterface,
                                public std::enable_shared_from_this<LocalCustomStream> {
 public:
  static std::shared_ptr<LocalCustomStream> Create(RoomContext context);

  void EnablePublish(bool enable);
  void Mute(bool mute);
  void SetNetworkChannel(std::shared_ptr<::wavo::LocalChannel> channel) { channel_ = std::move(channel); }
  // Without a channel, the latest message waits for the next one.
  void SendCustomData(CopyOnWriteBuffer data);

 private:
  explicit LocalCustomStream(RoomContext context) : context_(std::move(context)) {}

  // There is no encoder to steer.
  void RequestKeyFrame(StreamType) override {}
  void SetQosEncodeParams(StreamType, const EncodeParams&) override {}
  std::optional<EncodeParams> GetEncodeParams(StreamType) override { return std::nullopt; }
  ::wavo::VideoSourceStats GetStats(StreamType) override { return {}; }
  void DispatchRpsAck(StreamType, uint32_t, uint16_t) override {}

  void UpdateState();

  const RoomContext context_;
  std::shared_ptr<::wavo::LocalChannel> channel_;
  FrameStash stash_;
  bool publish_enabled_ = false;
  bool muted_ = true;
  uint32_t next_frame_index_ = 0;
};

}  // namespace mistra::wavo
