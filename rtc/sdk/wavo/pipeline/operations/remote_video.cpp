// Which of the others' pictures are received, and where they are shown. Views subscribe softly, muting firmly.
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"
#include "rtc/sdk/wavo/pipeline/video/remote_video_manager.h"

namespace mistra::wavo {
namespace {

constexpr bool kSoft = true;
constexpr bool kFirm = false;

}  // namespace

bool Pipeline::CheckUserId(const char* operation, Text user_id) const {
  if (user_id.empty()) ReportInvalidParam(operation, "user_id");
  return !user_id.empty();
}

video::VideoConsumer& Pipeline::ConsumerOf(Text user_id, Type type) {
  return *remote_video_->GetConsumer({user_id, TransferWavoVideoStreamType(type)});
}

void Pipeline::StartRemoteView(const std::string& user_id, Type type, video::ViewHandle view) {
  if (!CheckStreamType(type) || !CheckUserId(__func__, user_id)) return;
  LogApi(__func__, Format("user_id:{}|{}|view:{}", user_id, TypeArgument(type), ViewToString(view)));
  Run([this, user_id, type, view] { DoStartRemoteView(user_id, type, view, true); });
}

void Pipeline::StartRemoteView(const std::string& user_id, video::ViewHandle view) {
  if (!CheckUserId(__func__, user_id)) return;
  LogApi(__func__, Format("user_id:{}|view:{}", user_id, ViewToString(view)));
  Run([this, user_id, view] { DoStartRemoteView(user_id, Type::kBig, view, false); });
}

void Pipeline::DoStartRemoteView(Text user_id, Type type, const video::ViewHandle& view, bool set_preferred) {
  Report(EventID::kRemoteViewState, true, user_id);
  ConsumerOf(user_id, type).SetDisplayView(view);
  if (set_preferred) engine_->SetUserPreferredRemoteVideo(user_id, TransferWavoVideoStreamType(type));
  engine_->Subscribe(user_id, TransferWavoVideoStreamType(type), kSoft);
}

void Pipeline::UpdateRemoteView(const std::string& user_id, Type type, video::ViewHandle view) {
  if (!CheckUserId(__func__, user_id) || !CheckStreamType(type)) return;
  LogApi(__func__, Format("user_id:{}|{}|view:{}", user_id, TypeArgument(type), ViewToString(view)));
  Run([this, user_id, type, view] { ConsumerOf(user_id, type).SetDisplayView(view); });
}

void Pipeline::SetRemoteRenderParams(const std::string& user_id, Type type, const video::RenderParams& params) {
  if (!CheckStreamType(type)) return;
  LogApi(__func__, Format("{}|{}", TypeArgument(type), RenderParamsToString(params)));
  Run([this, user_id, type, params] { ConsumerOf(user_id, type).SetRenderParams(params); });
}

void Pipeline::EnableBackgroundDecoding(const std::string& user_id, Type type, bool enable) {
  if (!CheckStreamType(type)) return;
  Run([this, user_id, type, enable] { ConsumerOf(user_id, type).EnableBackgroundDecoding(enable); });
}

void Pipeline::StopRemoteView(const std::string& user_id, Type type) {
  if (!CheckUserId(__func__, user_id) || !CheckStreamType(type)) return;
  LogApi(__func__, Format("user_id:{}|{}", user_id, TypeArgument(type)));
  Run([this, user_id, type] { DoStopRemoteView(user_id, type); });
}

void Pipeline::StopRemoteView(const std::string& user_id) {
  if (!CheckUserId(__func__, user_id)) return;
  LogApi(__func__, "user_id:" + user_id);
  Run([this, user_id] { DoStopRemoteView(user_id, Type::kBig); });
}

void Pipeline::StopAllRemoteView() {
  TrackApi(ApiCode::kStopAllRemoteView, __func__);
  Run([this] {
    for (Text user_id : remote_users_) {
      DoStopRemoteView(user_id, Type::kBig);
      DoStopRemoteView(user_id, Type::kSub);
    }
  });
}

void Pipeline::DoStopRemoteView(Text user_id, Type type) {
  const ::wavo::ChannelId id{user_id, TransferWavoVideoStreamType(type)};
  Report(EventID::kRemoteViewState, false, user_id);
  engine_->Unsubscribe(user_id, id.stream_type, kSoft);
  if (remote_video_->HasConsumer(id)) remote_video_->GetConsumer(id)->SetDisplayView(nullptr);
}

void Pipeline::MuteRemoteVideo(const std::string& user_id, Type type, bool mute) {
  if (!CheckStreamType(type)) return;
  TrackApi(ApiCode::kMuteRemoteVideo, __func__,
           Format("user_id:{}|{}|mute:{}", user_id, TypeArgument(type), Flag(mute)));
  Run([this, user_id, type, mute] { DoMuteRemoteVideo(user_id, type, mute); });
}

void Pipeline::DoMuteRemoteVideo(Text user_id, Type type, bool mute) {
  const StreamType engine_type = TransferWavoVideoStreamType(type);
  Report(EventID::kRemoteVideoMuted, mute, user_id);
  mute ? engine_->Unsubscribe(user_id, engine_type, kFirm) : engine_->Subscribe(user_id, engine_type, kFirm);
}

void Pipeline::MuteAllRemoteVideo(bool mute) {
  TrackApi(ApiCode::kMuteAllRemoteVideo, __func__, Format("mute:{}", Flag(mute)));
  Run([this, mute] {
    mute ? engine_->Unsubscribe(::wavo::MediaType::kVideo) : engine_->Subscribe(::wavo::MediaType::kVideo);
  });
}

void Pipeline::SetPriorRemoteVideoStreamType(Type type) {
  if (!CheckStreamType(type)) return;
  LogApi(__func__, TypeArgument(type));
  if (type != Type::kSub) Run([this, type] { engine_->SetPreferredRemoteVideo(TransferWavoVideoStreamType(type)); });
}

void Pipeline::SetRemoteVideoStreamType(const std::string& user_id, Type type) {
  if (!CheckStreamType(type)) return;
  LogApi(__func__, Format("user_id:{}| {}", user_id, TypeArgument(type)));
  if (type == Type::kSub) return;
  Run([this, user_id, type] { engine_->SetUserPreferredRemoteVideo(user_id, TransferWavoVideoStreamType(type)); });
}

void Pipeline::Snapshot(const std::string& user_id, Type type, video::SnapshotSourceType source,
                        SnapshotCallback callback) {
  if (!CheckStreamType(type) || !callback) return;
  LogApi(__func__,
         Format("user_id:{}|{}|source_type:{}", user_id, TypeArgument(type), SnapshotSourceTypeToString(source)));
  Run([this, user_id, type, source, callback] {
    if (user_id.empty()) return local_video_->GetVideoProducer(type)->Snapshot(source, callback);
    ConsumerOf(user_id, type).Snapshot(source, callback);
  });
}

void Pipeline::EnableVideoCustomRender(bool enable, const std::string& user_id, Type type, video::PixelFormat format,
                                       video::BufferType buffer_type) {
  if (!CheckStreamType(type)) return;
  TrackApi(ApiCode::kEnableVideoCustomRender, __func__,
           Format("enabled:{}|user_id:{}|stream:{}|format:{}|type:{}", Flag(enable), user_id,
                  VideoStreamTypeToString(type), PixelFormatToString(format), BufferTypeToString(buffer_type)));
  Run([=, this] {
    if (user_id.empty()) return local_video_->GetVideoProducer(type)->EnableCustomRender(enable, format, buffer_type);
    ConsumerOf(user_id, type).EnableCustomRender(enable, format, buffer_type);
  });
}

}  // namespace mistra::wavo
