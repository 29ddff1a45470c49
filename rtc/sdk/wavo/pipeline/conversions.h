#pragma once

#include "rtc/audio/common_audio/audio_params.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/sdk/wavo/pipeline/records.h"
#include "rtc/video/types/enums.h"
#include "rtc/wavo/records/events.h"

namespace mistra::audio {
enum class AppScene : int32_t;
}

// Between the pipeline's records, the engine's and the media frameworks'. A value without a partner gives the first.
namespace mistra::wavo {

// The engine's own namespace is hidden by this one's name.
using ::wavo::EventID;
using ::wavo::KeyPathEvent;
using ::wavo::StreamType;

video::VideoStreamType ToVideoStreamType(StreamType type);
video::VideoStreamType ToVideoStreamType(WavoVideoStreamType type);
WavoVideoStreamType ToWavoStreamType(StreamType type);
WavoVideoStreamType ToWavoStreamType(video::VideoStreamType type);
StreamType TransferWavoVideoStreamType(WavoVideoStreamType type);

audio::AudioQuality WavoAudioQualityToAudioQuality(WavoAudioQuality quality);
audio::AppScene WavoAppSceneToAppScene(WavoAppScene scene);
// An unknown level gives kInfo.
LogSetting::LogLevel TransferWavoLogLevel(WavoLogLevel level);
::wavo::VideoQosPreference TransferWavoVideoQosPreference(WavoVideoQosPreference preference);
// An unknown mode gives kServer.
::wavo::QosControlMode TransferWavoQosControlMode(WavoQosControlMode mode);
WavoAVStatusType ToWavoAVStatusType(::wavo::VideoOutputStatus::Status status);

// Both are stamped with the present time.
::wavo::EventReport CreateEventReport(EventID id, const std::string& user_id, std::optional<uint32_t> first,
                                      std::optional<uint32_t> second = {}, StreamType type = StreamType::kNone);
::wavo::KeyPathPoint CreateKeyPathPoint(KeyPathEvent event, int64_t value = 0);

}  // namespace mistra::wavo
