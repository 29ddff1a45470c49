#pragma once

#include "rtc/sdk/wavo/pipeline/video/local_custom_stream.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_stream.h"

namespace mistra::wavo {

// Owns the local video streams and finds the right one for each request. The small type names the big stream. The
// pipeline's thread.
class LocalVideoManager {
 public:
  using Type = WavoVideoStreamType;
  using FrameCallback = std::shared_ptr<EncodedVideoFrameCallback>;

  explicit LocalVideoManager(const RoomContext& context);

  // Never null.
  const std::shared_ptr<LocalVideoStream>& GetVideoStream(Type type) const { return type == Type::kSub ? sub_ : big_; }
  std::shared_ptr<video::VideoProducer> GetVideoProducer(Type type) const {
    return GetVideoStream(type)->GetVideoProducer();
  }
  // Any thread.
  std::shared_ptr<manager::BeautyManagerProxy> GetBeautyManager(Type type) const {
    return GetVideoStream(type)->GetBeautyManager();
  }

  void SetVideoDataClient(const std::weak_ptr<VideoDataClient>& client);
  void AddEncodedVideoFrameCallback(Type type, const FrameCallback& callback);
  void RemoveEncodedVideoFrameCallback(Type type, const FrameCallback& callback);
  void AddNetworkChannel(const std::shared_ptr<::wavo::LocalChannel>& channel) {
    SetNetworkChannel(channel->GetType(), channel);
  }
  void RemoveNetworkChannel(StreamType type) { SetNetworkChannel(type, nullptr); }

  void StartCapture(Type type, const video::CaptureParams& params) { GetVideoStream(type)->StartCapture(params); }
  void StopCapture(Type type, video::SourceType source) { GetVideoStream(type)->StopCapture(source); }
  // Ends all publishing and all capture.
  void StopAll();
  void EnablePublish(bool enable);
  // This one knows the custom data type too.
  void Mute(Type type, bool mute);
  // Not the custom data.
  void MuteAll(bool mute);

  void EnableSmallStream(bool enable) { big_->EnableSmallStream(enable); }
  void SetEncodeParams(Type type, const WavoVideoEncParams& params);
  void SetMuteImage(Type type, const video::ImageHandle& image, uint32_t fps);
  void EnableBlackFrame(Type type, const video::CaptureParams& params, bool enable);

  void SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count);
  void SetSeiPayloadType(int payload_type);
  void SendCustomData(const CopyOnWriteBuffer& data) { custom_->SendCustomData(data); }

 private:
  void SetNetworkChannel(StreamType type, std::shared_ptr<::wavo::LocalChannel> channel);

  const std::shared_ptr<LocalVideoStream> big_;
  const std::shared_ptr<LocalVideoStream> sub_;
  const std::shared_ptr<LocalCustomStream> custom_;
};

}  // namespace mistra::wavo
