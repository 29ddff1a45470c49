// Beyond the room: links to other rooms, CDNs and mixing.
#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

using ::wavo::JoinOtherRoomParams;
using ::wavo::RoomLinkType;
using EncoderParam = std::shared_ptr<::wavo::StreamEncoderParam>;
using MixingConfig = std::shared_ptr<::wavo::StreamMixingConfig>;

// A link to a user goes before one to a room, and numeric room ids before texts.
std::optional<JoinOtherRoomParams> ReadLink(const Json::Value& object) {
  const auto text = [&](const char* key) { return platform::JsonGet<std::string>(object, key); };
  const auto room = [&](bool numeric, const char* number_key, const char* text_key) -> std::optional<std::string> {
    if (!numeric) return text(text_key);
    const auto number = JsonInteger<int>(object, number_key);
    return number ? std::optional(std::to_string(*number)) : std::nullopt;
  };
  const std::string signature = text("sign").value_or("");
  for (const bool numeric : {true, false}) {
    const auto destination = room(numeric, "roomId", "strRoomId");
    const auto user_id = text("userId");
    if (destination && user_id) return {{"", *destination, *user_id, signature, numeric, RoomLinkType::kUser}};
  }
  for (const bool numeric : {true, false}) {
    const auto origin = room(numeric, "connectRoomId", "connectStrRoomId");
    const auto destination = room(numeric, "connectedRoomId", "connectedStrRoomId");
    if (origin && destination) return {{*origin, *destination, "", signature, numeric, RoomLinkType::kRoom}};
  }
  return std::nullopt;
}

std::string LinkToString(const JoinOtherRoomParams& link) {
  if (link.link_type == RoomLinkType::kUser) {
    return Format("link type:user|destination_room_id:{}|user_id:{}", link.destination_room_id,
                  link.destination_user_id);
  }
  return Format("link type:room|destination_room_id:{}|origin_room_id:{}", link.destination_room_id,
                link.origin_room_id);
}

std::string TaskToString(const ::wavo::PublishTarget& target, const EncoderParam& encoder, const MixingConfig& mixing) {
  return Format("PublishTarget:{}|StreamEncoderParam:{}|StreamMixingConfig:{}", target,
                encoder ? encoder->ToString() : "null", mixing ? mixing->ToString() : "null");
}

std::string Outcome(std::string_view what, ::wavo::Error code, const std::string& message) {
  return Format("{} code:{} msg:{}", what, code, message);
}

}  // namespace

void Pipeline::ConnectOtherRoom(const std::string& json) {
  const auto object = platform::ParseJsonObject(json);
  if (!object)
    return context_.LogEvent(LogMessageLevel::kError, "online_logger_", "ConnectOtherRoom Param is not json string.");
  const auto link = ReadLink(*object);
  if (!link) return ReportInvalidParam(__func__, "none user or room param");
  TrackApi(ApiCode::kConnectOtherRoom, __func__, LinkToString(*link));
  Run([this, link] { engine_->JoinOtherRoom(*link); });
}

void Pipeline::DisconnectOtherRoom() {
  TrackApi(ApiCode::kDisconnectOtherRoom, __func__);
  Run([this] { engine_->LeaveOtherRoom({}); });
}

void Pipeline::StartPublishing(const std::string& stream_id, Type type) {
  TrackApi(ApiCode::kStartPublishing, __func__,
           Format("stream id:{}|stream type:{}", stream_id, VideoStreamTypeToString(type)));
  if (!CheckStreamType(type)) return;
  Run([this, stream_id, type] { engine_->StartCdnPublishing(stream_id, TransferWavoVideoStreamType(type)); });
}

void Pipeline::StopPublishing() {
  TrackApi(ApiCode::kStopPublishing, __func__);
  Run([this] { engine_->StopCdnPublishing(); });
}

void Pipeline::StartPublishCDNStream(const ::wavo::ThirdPartyCdnConfig& config) {
  TrackApi(ApiCode::kStartPublishCdnStream, __func__,
           Format("appid:{}|bizid:{}|url:{}", static_cast<uint32_t>(config.app_id),
                  static_cast<uint32_t>(config.biz_id), config.url));
  Run([this, config] { engine_->StartThirdPartyCdnPublishing(config); });
}

void Pipeline::StopPublishCDNStream() {
  TrackApi(ApiCode::kStopPublishCdnStream, __func__);
  Run([this] { engine_->StopThirdPartyCdnPublishing(); });
}

void Pipeline::SetMixTranscodingConfig(std::unique_ptr<::wavo::MixedTranscodingConfig> config) {
  TrackApi(ApiCode::kSetMixTranscodingConfig, __func__, "config:" + (config ? config->ToString() : "nullptr"));
  Run([this, config = std::move(config)] {
    config ? engine_->StartMixedTranscoding(*config) : engine_->StopMixedTranscoding();
  });
}

void Pipeline::StartPublishMediaStream(const ::wavo::PublishTarget& target, EncoderParam encoder, MixingConfig mixing) {
  TrackApi(ApiCode::kStartPublishMediaStream, __func__, TaskToString(target, encoder, mixing));
  Run([=, this] { engine_->StartPublishMediaStream(target, encoder, mixing); });
}

void Pipeline::UpdatePublishMediaStream(const std::string& task_id, const ::wavo::PublishTarget& target,
                                        EncoderParam encoder, MixingConfig mixing) {
  TrackApi(ApiCode::kUpdatePublishMediaStream, __func__,
           Format("task_id:{}|{}", task_id, TaskToString(target, encoder, mixing)));
  Run([=, this] { engine_->UpdatePublishMediaStream(task_id, target, encoder, mixing); });
}

void Pipeline::StopPublishMediaStream(const std::string& task_id) {
  TrackApi(ApiCode::kStopPublishMediaStream, __func__, "task_id:" + task_id);
  Run([this, task_id] { engine_->StopPublishMediaStream(task_id); });
}

void Pipeline::OnJoinOtherRoom(Text room_id, Text user_id, Error code, Text message) {
  const std::string what = Format("Connected other room with room_id:{} user_id:{}", room_id, user_id);
  context_.LogEvent(LogMessageLevel::kInfo, "OnConnectedOtherRoom", Outcome(what, code, message));
  Tell(&PipelineClient::OnConnectOtherRoom, room_id, user_id, code, message);
}

void Pipeline::OnLeftOtherRoom(Error code, Text message) {
  context_.LogEvent(LogMessageLevel::kInfo, "onDisconnectedOtherRoom",
                    Outcome("Disconnected other room", code, message));
  Tell(&PipelineClient::OnDisconnectOtherRoom, code, message);
}

void Pipeline::OnMixedTranscodingStarted(Error code, Text message) {
  context_.LogEvent(LogMessageLevel::kInfo, __func__, Outcome(__func__, code, message));
  Tell(&PipelineClient::OnSetMixTranscodingConfig, code, message);
}

void Pipeline::OnMixedTranscodingStopped(Error code, Text message) {
  context_.LogEvent(LogMessageLevel::kInfo, __func__, Outcome(__func__, code, message));
  Tell(&PipelineClient::OnSetMixTranscodingConfig, code, message);
}

void Pipeline::OnCdnPublishingStarted(StreamType type, Error code, Text message) {
  TracePublishing(Outcome("onStartPublishCDNStream", code, message) + " with stream_type:" + StreamTypeToString(type));
  Tell(&PipelineClient::OnStartPublishing, code, message);
}

void Pipeline::OnCdnPublishingStopped(StreamType type, Error code, Text message) {
  TracePublishing(Outcome("onStopPublishCDNStream", code, message) + " with stream_type:" + StreamTypeToString(type));
  Tell(&PipelineClient::OnStopPublishing, code, message);
}

void Pipeline::OnThirdPartyCdnPublishingStarted(Text url, Error code, Text message) {
  TracePublishing(Outcome("Started thirdParty cdn publishing", code, message) + " with url:" + url);
  Tell(&PipelineClient::OnStartPublishCDNStream, code, message);
}

void Pipeline::OnThirdPartyCdnPublishingStopped(Text url, Error code, Text message) {
  TracePublishing(Outcome("Stopped thirdParty cdn publishing", code, message) + " with url:" + url);
  Tell(&PipelineClient::OnStopPublishCDNStream, code, message);
}

void Pipeline::OnStartPublishMediaStream(Text task_id, Error code, Text message, Text extra) {
  TracePublishing(Format("{} extra:{} task_id:{}", Outcome(__func__, code, message), extra, task_id));
  Tell(&PipelineClient::OnStartPublishMediaStream, task_id, code, message, extra);
}

void Pipeline::OnUpdatePublishMediaStream(Text task_id, Error code, Text message, Text extra) {
  TracePublishing(Format("{} extra:{} task_id:{}", Outcome(__func__, code, message), extra, task_id));
  Tell(&PipelineClient::OnUpdatePublishMediaStream, task_id, code, message, extra);
}

void Pipeline::OnStopPublishMediaStream(Text task_id, Error code, Text message, Text extra) {
  TracePublishing(Format("{} extra:{} task_id:{}", Outcome(__func__, code, message), extra, task_id));
  Tell(&PipelineClient::OnStopPublishMediaStream, task_id, code, message, extra);
}

void Pipeline::OnCdnStreamStateChanged(Text url, uint32_t status, Error code, Text message, Text extra) {
  TracePublishing(
      Format("{} status:{} code:{} msg:{} extra:{} cdn_url:{}", __func__, status, code, message, extra, url));
  Tell(&PipelineClient::OnCdnStreamStateChanged, url, status, code, message, extra);
}

void Pipeline::TracePublishing(Text text) const {
  MISTRA_LOG(kInfo, "{} {}", *this, text);
  AppendLocalDashboardLog(StreamType::kNone, text);
}

}  // namespace mistra::wavo
