#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {

LocalVideoManager::LocalVideoManager(const RoomContext& context)
    : big_(LocalVideoStream::Create(Type::kBig, context)),
      sub_(LocalVideoStream::Create(Type::kSub, context)),
      custom_(LocalCustomStream::Create(context)) {
  SetEncodeParams(Type::kBig, {});
}

void LocalVideoManager::SetVideoDataClient(const std::weak_ptr<VideoDataClient>& client) {
  big_->SetVideoDataClient(client);
  sub_->SetVideoDataClient(client);
}

void LocalVideoManager::AddEncodedVideoFrameCallback(Type type, const FrameCallback& callback) {
  GetVideoStream(type)->AddEncodedVideoFrameCallback(type, callback);
}

void LocalVideoManager::RemoveEncodedVideoFrameCallback(Type type, const FrameCallback& callback) {
  GetVideoStream(type)->RemoveEncodedVideoFrameCallback(type, callback);
}

void LocalVideoManager::SetNetworkChannel(StreamType type, std::shared_ptr<::wavo::LocalChannel> channel) {
  if (type == StreamType::kCustomData) {
    custom_->SetNetworkChannel(std::move(channel));
  } else {
    GetVideoStream(ToWavoStreamType(type))->SetNetworkChannel(type, std::move(channel));
  }
}

void LocalVideoManager::StopAll() {
  EnablePublish(false);
  big_->StopCapture();
  sub_->StopCapture();
}

void LocalVideoManager::EnablePublish(bool enable) {
  big_->EnablePublish(enable);
  sub_->EnablePublish(enable);
  custom_->EnablePublish(enable);
}

void LocalVideoManager::Mute(Type type, bool mute) {
  if (type == Type::kCustomData) {
    custom_->Mute(mute);
  } else {
    GetVideoStream(type)->Mute(mute);
  }
}

void LocalVideoManager::MuteAll(bool mute) {
  big_->Mute(mute);
  sub_->Mute(mute);
}

void LocalVideoManager::SetEncodeParams(Type type, const WavoVideoEncParams& params) {
  GetVideoStream(type)->SetEncodeParams(TransferWavoVideoStreamType(type), params);
}

void LocalVideoManager::SetMuteImage(Type type, const video::ImageHandle& image, uint32_t fps) {
  GetVideoStream(type)->SetMuteImage(image, fps);
}

void LocalVideoManager::EnableBlackFrame(Type type, const video::CaptureParams& params, bool enable) {
  GetVideoStream(type)->EnableBlackFrame(params, enable);
}

void LocalVideoManager::SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count) {
  big_->SendSEIMessage(data, repeat_count);
  sub_->SendSEIMessage(data, repeat_count);
}

void LocalVideoManager::SetSeiPayloadType(int payload_type) {
  big_->SetSeiPayloadType(payload_type);
  sub_->SetSeiPayloadType(payload_type);
}

}  // namespace mistra::wavo
