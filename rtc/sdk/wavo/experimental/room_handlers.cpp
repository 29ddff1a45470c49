#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/sdk/wavo/experimental/experimental_api_invoker.h"
#include "rtc/sdk/wavo/experimental/parameters.h"
#include "rtc/sdk/wavo/pipeline/conversions.h"
#include "rtc/sdk/wavo/pipeline/listener_adapters.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {
namespace {

using namespace parameters;

// Points the adapter at the listener with that address, making the adapter if need be and dropping it for address 0.
template <class Adapter, class Listener, class TellEngine>
void Install(std::shared_ptr<Adapter>& adapter, void (Adapter::*point_at)(Listener*), uint64_t address,
             const TellEngine& tell_engine) {
  const bool is_new = !adapter;
  if (is_new) adapter = std::make_shared<Adapter>();
  std::invoke(point_at, adapter, reinterpret_cast<Listener*>(address));
  if (address == 0) {
    adapter.reset();
    tell_engine(std::nullopt);
  } else if (is_new) {
    tell_engine(adapter);
  }
}

::wavo::LeaveOtherRoomParams LinkToEnd(const Json::Value& params) {
  ::wavo::LeaveOtherRoomParams link;
  if (params.empty()) return link;
  link.link_type = ::wavo::RoomLinkType::kRoom;
  link.signature = Text(params, "sign").value_or("");
  const auto from = JsonInteger<int64_t>(params, "connectRoomId");
  const auto to = JsonInteger<int64_t>(params, "connectedRoomId");
  const auto from_name = Text(params, "connectStrRoomId");
  const auto to_name = Text(params, "connectedStrRoomId");
  if (from && to) {
    link.origin_room_id = std::to_string(*from);
    link.destination_room_id = std::to_string(*to);
  } else if (from_name && to_name) {
    link.numeric_room_ids = false;
    link.origin_room_id = *from_name;
    link.destination_room_id = *to_name;
  }
  return link;
}

}  // namespace

void ExperimentalApiInvoker::SetExitRoomWhenTerminate(Params params) {
  const auto enable = Integer(params, "enable");
  if (!enable) return RefuseLacking("SetExitRoomWhenTerminate", "enable.");
  ::wavo::Engine::SetLeaveRoomOnTerminateEnable(*enable != 0);
}

void ExperimentalApiInvoker::SendJsonCMD(Params params) {
  const Json::Value& command = platform::JsonMember(params, "jsonParam");
  if (!command.isObject()) return RefuseLacking("SendJsonCMD", "jsonParam");
  engine_->SendJsonCmd(platform::WriteJson(command));
}

void ExperimentalApiInvoker::SetNetEnv(Params params) {
  const auto environment = Integer(params, "env");
  if (!environment) return RefuseLacking("setNetEnv", "env.");
  ::wavo::Engine::SetEnv(Integer(params, "sdkappid").value_or(0), ::wavo::ServerEnv(*environment));
}

void ExperimentalApiInvoker::SetLogUploadMode(Params params) {
  const auto mode = Integer(params, "mode");
  if (!mode) return RefuseLacking("setLogUploadMode", "mode.");
  engine_->SetLogUploadMode(::wavo::LogUploadMode(*mode));
}

void ExperimentalApiInvoker::SetCheckDuplicateEnterRoom(Params params) {
  pipeline_->SetCheckDuplicateEnterRoom(Integer(params, "check") == 1);
}

void ExperimentalApiInvoker::ReportOnlineLog(Params params) {
  const auto level = Integer(params, "level");
  if (!level) return RefuseLacking("ReportOnlineLog", "level.");
  const auto message = Text(params, "msg");
  if (!message) return RefuseLacking("ReportOnlineLog", "msg.");
  const auto detail = Text(params, "more_msg");
  if (!detail) return RefuseLacking("ReportOnlineLog", "more_msg.");
  logger_->Log(LogMessageLevel(*level), *message, *detail);
}

void ExperimentalApiInvoker::AddCustomMonitorEvent(Params params) {
  if (Integer(params, "eventId") != int(EventID::kCustom)) {
    return Refuse("addCustomMonitorEvent[lack parameter or illegal type/value]: eventId");
  }
  ::wavo::EventReport event = CreateEventReport(EventID::kCustom, "", std::nullopt);
  event.text = Text(params, "jsonParam");
  if (!event.text) return RefuseLacking("addCustomMonitorEvent", "jsonParam");
  engine_->AddMonitorEvent(event);
}

void ExperimentalApiInvoker::SetSeiPayloadType(Params params) {
  const auto type = Choice(params, "payloadType", {5, 242, 243}, "SetSeiPayloadType", "payloadType");
  if (type) pipeline_->SetSeiPayloadType(*type);
}

void ExperimentalApiInvoker::SetFramework(Params params) {
  const auto framework = Integer(params, "framework");
  const auto component = Integer(params, "component");
  if (!framework && !component) return RefuseLacking("SetFramework", "framework or component");
  engine_->SetFramework(framework, component);
}

void ExperimentalApiInvoker::SetRoomType(Params params) {
  const auto type = Choice(params, "type", {0, 1}, "SetRoomType", "room_type");
  if (type) pipeline_->SetRoomType(*type);
}

void ExperimentalApiInvoker::SetQosAppScene(Params params) {
  const auto scene = Integer(params, "scene");
  if (!scene) return Refuse("SetQosAppScene : get scene failed.");
  engine_->SetQosConfigParams({.app_scene = ::wavo::QosAppScene(*scene)});
}

void ExperimentalApiInvoker::DisconnectOtherRoom(Params params) { engine_->LeaveOtherRoom(LinkToEnd(params)); }

void ExperimentalApiInvoker::UpdatePrivateMapKey(Params params) {
  const auto key = Text(params, "privateMapKey");
  if (!key) return RefuseLacking("UpdatePrivateMapKey", "privateMapKey");
  engine_->UpdatePrivateMapKey(*key);
}

void ExperimentalApiInvoker::SetEncodedDataProcessingListener(Params params) {
  const auto address = Unsigned64(params, "listener");
  if (!address) return RefuseLacking("SetEncodedDataProcessingListener", "listener.");
  const std::lock_guard lock(encoded_data_mutex_);
  Install(encoded_data_listener_, &EncodedDataProcessingListener::Reset, *address,
          [this](::wavo::EncodedDataListener adapter) { engine_->SetEncodedDataProcessingListener(adapter); });
}

void ExperimentalApiInvoker::SetAudioPacketExtraDataListener(Params params) {
  const auto address = Unsigned64(params, "listener");
  if (!address) return RefuseLacking("SetAudioPacketExtraDataListener", "listener.");
  Install(extra_data_listener_, &AudioPacketExtraDataListener::SetListener, *address,
          [this](::wavo::AudioExtraDataListener adapter) { engine_->SetAudioPacketExtraDataListener(adapter); });
}

}  // namespace mistra::wavo
