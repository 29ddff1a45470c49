#pragma once

// Between the native API's enumerations and records and those of the pipeline. Texts in a public record that is made
// here point into the record that it was made from.

#include <span>

#include "rtc/sdk/wavo/cpp/wavo_cloud.h"
#include "rtc/sdk/wavo/pipeline/pipeline_client.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"

namespace mistra {

inline std::string ToText(const char* text) { return text ? text : ""; }

template <class T>
std::span<const T> ToList(const T* first, uint32_t count) {
  return {first, first ? count : 0};
}

// An unknown stream type is the big one.
wavo::WavoVideoStreamType ToInternalWavoStreamType(WavoVideoStreamType type);
WavoVideoStreamType ToExternalWavoVideoStreamType(wavo::WavoVideoStreamType type);
// Leaves it to the pipeline to refuse an unknown type.
inline wavo::WavoVideoStreamType Unchecked(WavoVideoStreamType type) { return wavo::WavoVideoStreamType(type); }

video::VideoRotation ToInternalVideoRotation(WavoVideoRotation rotation);
video::FillMode ToInternalRenderFillMode(WavoVideoFillMode mode);
video::MirrorMode ToInternalRenderMirrorMode(WavoVideoMirrorType type);
video::BeautyStyle ToInternalBeautyStyle(WavoBeautyStyle style);
video::SnapshotSourceType ToInternalWavoSnapshotType(WavoSnapshotSourceType type);
video::PixelFormat ToVideoPixelFormat(WavoVideoPixelFormat format);
video::BufferType ToVideoBufferType(WavoVideoBufferType type);
WavoLogLevel ToExternalWavoLogLevel(LogSetting::LogLevel level);
VykMediaDeviceType ToExternalMediaDeviceType(manager::internal::MediaDeviceType type);
VykMediaDeviceState ToExternalMediaDeviceState(manager::internal::MediaDeviceState state);
VykMediaDeviceState ToExternalVykMediaDeviceState(int camera_connected);

video::Size ToInternalSize(const SIZE& size);
video::Rect ToInternalRect(const RECT& rect);
inline video::ViewHandle ToInternalView(VykView view) { return video::WrapView(view); }

wavo::WavoParams ToInternalWavoParams(const WavoParams& params);
wavo::WavoSwitchRoomConfig ToInternalWavoSwitchRoomConfig(const WavoSwitchRoomConfig& config);
wavo::WavoVideoEncParams ToInternalWavoVideoEncParams(const WavoVideoEncParam& param);
video::RenderParams ToInternalRenderParams(const WavoRenderParams& params);
wavo::WavoNetworkQosParam ToInternalWavoNetworkQosParam(const WavoNetworkQosParam& param);
wavo::WavoAudioRecordingParams ToInternalWavoAudioRecordingParams(const WavoAudioRecordingParams& params);
video::CaptureParams ToScreenCaptureParams(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                           const WavoScreenCaptureProperty& property);

// Null gives an empty target, and none of the other three.
::wavo::PublishTarget ToWavoPublishTarget(const WavoPublishTarget* target);
std::unique_ptr<::wavo::MixedTranscodingConfig> ToMixedTranscodingConfig(const WavoTranscodingConfig* config);
std::shared_ptr<::wavo::StreamEncoderParam> ToWavoStreamEncoderParams(const WavoStreamEncoderParam* param);
std::shared_ptr<::wavo::StreamMixingConfig> ToWavoStreamMixingConfig(const WavoStreamMixingConfig* config);
::wavo::VideoLayout ToWavoVideoLayout(const WavoVideoLayout& layout);

WavoLocalStatistics ToExternalWavoLocalStatistics(const wavo::WavoLocalStatistics& figures);
WavoRemoteStatistics ToExternalWavoRemoteStatistics(const wavo::WavoRemoteStatistics& figures);
WavoSpeedTestResult ToExternalSpeedTestResult(const ::wavo::SpeedInfo& info);

}  // namespace mistra
