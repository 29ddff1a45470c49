/*
 * Translates between the public C-style structures and the types of the pipeline and the engine,
 * in both directions. Numbers that select a mode are often checked against their range, and an
 * unknown one falls back to a fixed choice or to the target's default instead of failing.
 * Structures on their way in have their texts converted with ToText and their arrays walked with
 * ToList. Structures on their way out borrow their strings from the source, so they must not
 * outlive it. The publishing converters build on the small helpers at the top, which handle users,
 * places and stream types.
 */
#include "rtc/sdk/wavo/cpp/conversions.h"

#include "rtc/sdk/common/manager/device_types.h"
#include "rtc/sdk/wavo/pipeline/conversions.h"

namespace mistra {
namespace {

// What a layout sends as its render mode for fit. Every other fill mode is sent as 0.
constexpr uint32_t kLayoutRenderFit = 2;

// Both ends belong to the range, so 1 and 2 pass for a range of 1 to 2, while 0 and 3 do not.
bool InRange(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

::wavo::StreamType ToEngineStreamType(WavoVideoStreamType type) {
  return wavo::TransferWavoVideoStreamType(ToInternalWavoStreamType(type));
}

// Unsigned, so that the differences wrap rather than overflow.
::wavo::MixCoordinate ToCoordinate(const RECT& rect, int32_t z_order) {
  // Edges become a position and a size. A left edge of 10 and a right edge of 330 give a width of
  // 320. A left edge of -10 wraps to 4294967286, yet with a right edge of 100 the width still
  // comes out as 110, because the subtraction wraps back.
  const uint32_t x = rect.left;
  const uint32_t y = rect.top;
  return {x, y, rect.right - x, rect.bottom - y, uint32_t(z_order)};
}

::wavo::WavoUser ToUser(const WavoUser* user) {
  // Null stands for "no user" and gives an empty one, so callers need not test optional pointers
  // such as mixStreamIdentity or fixedVideoUser.
  if (!user) return {};
  // The numeric and the text room are both passed on, and no choice between them is made here.
  return {ToText(user->userId), user->intRoomId, ToText(user->strRoomId)};
}

::wavo::MixedUserConfig ToMixedUser(const WavoMixUser& user) {
  // Worked out first because five fields need it: the position, the size and the layer, which is
  // the z order as an unsigned number.
  const ::wavo::MixCoordinate place = ToCoordinate(user.rect, user.zOrder);
  return {.room_id = ToText(user.roomId),
          .user_id = ToText(user.userId),
          .layer = place.layer,
          .is_pure_audio = user.pureAudio,
          .input_type = ::wavo::MixedInputType(user.inputType),
          .stream_type = ToEngineStreamType(user.streamType),
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height,
          .render_mode = uint32_t(user.renderMode),
          .image = ToText(user.image)};
}

}  // namespace

// Anything outside big to sub is taken as big, so a stray number such as 7 selects the main
// picture.
wavo::WavoVideoStreamType ToInternalWavoStreamType(WavoVideoStreamType type) {
  return Unchecked(InRange(type, WavoVideoStreamTypeBig, WavoVideoStreamTypeSub) ? type : WavoVideoStreamTypeBig);
}

// The way back, with the same fallback: a type that the pipeline does not consider valid is shown
// to the application as big.
WavoVideoStreamType ToExternalWavoVideoStreamType(wavo::WavoVideoStreamType type) {
  return wavo::IsValidStreamType(type) ? WavoVideoStreamType(type) : WavoVideoStreamTypeBig;
}

video::VideoRotation ToInternalVideoRotation(WavoVideoRotation rotation) {
  // Quarter turns become degrees: 3 gives 270. A number out of range, such as 4, gives 0 and is
  // not reduced to a full turn.
  return video::VideoRotation(InRange(rotation, WavoVideoRotation0, WavoVideoRotation270) ? rotation * 90 : 0);
}

video::FillMode ToInternalRenderFillMode(WavoVideoFillMode mode) {
  // Just the fill value fills. Any other number fits, which shows the whole picture.
  return mode == WavoVideoFillMode_Fill ? video::FillMode::kFill : video::FillMode::kFit;
}

video::MirrorMode ToInternalRenderMirrorMode(WavoVideoMirrorType type) {
  // Automatic mirroring is not resolved here: it gives the same result as off, and just an
  // explicit enable mirrors.
  return type == WavoVideoMirrorType_Enable ? video::MirrorMode::kEnable : video::MirrorMode::kDisable;
}

video::BeautyStyle ToInternalBeautyStyle(WavoBeautyStyle style) {
  // Both styles are compared by name, so an unknown number selects none instead of being cast to
  // an undefined style.
  if (style == WavoBeautyStyleSmooth) return video::BeautyStyle::kSmooth;
  return style == WavoBeautyStyleNature ? video::BeautyStyle::kNature : video::BeautyStyle::kNone;
}

video::SnapshotSourceType ToInternalWavoSnapshotType(WavoSnapshotSourceType type) {
  // The view is used just on an explicit request. Other values take the picture from the stream.
  return type == WavoSnapshotSourceTypeView ? video::SnapshotSourceType::kView : video::SnapshotSourceType::kStream;
}

video::PixelFormat ToVideoPixelFormat(WavoVideoPixelFormat format) {
  switch (format) {
    case WavoVideoPixelFormat_I420:
      return video::PixelFormat::kI420;
    case WavoVideoPixelFormat_BGRA32:
      return video::PixelFormat::kBgra;
    // A 2D texture has no byte layout of its own in this mapping and is described as RGBA, like
    // the buffer format below it.
    case WavoVideoPixelFormat_Texture_2D:
    case WavoVideoPixelFormat_RGBA32:
      return video::PixelFormat::kRgba;
    default:
      // Unknown formats are passed on as such, which leaves it to the receiver of the frame to
      // deal with them.
      return video::PixelFormat::kUnknown;
  }
}

video::BufferType ToVideoBufferType(WavoVideoBufferType type) {
  // The byte array is the fallback for any type that is neither a buffer nor a texture.
  if (type == WavoVideoBufferType_Buffer) return video::BufferType::kByteBuffer;
  return type == WavoVideoBufferType_Texture ? video::BufferType::kTexture2D : video::BufferType::kByteArray;
}

// The log has no debug level.
WavoLogLevel ToExternalWavoLogLevel(LogSetting::LogLevel level) {
  // Internal levels skip the public debug level; anything unknown is treated as beyond the last.
  const int internal = int(level);
  // Answered first, because the shift at the end is meant for the levels above verbose.
  if (internal == int(LogSetting::LogLevel::kVerbose)) return WavoLogLevelVerbose;
  // Catches numbers on both sides of the known levels before the cast, so the shift cannot produce
  // a level beyond the public ones from a stray value.
  if (internal < 0 || internal > int(LogSetting::LogLevel::kNone)) return WavoLogLevelNone;
  // The missing debug level moves the rest up by one: internal 1 becomes public 2.
  return WavoLogLevel(internal + 1);
}

VykMediaDeviceType ToExternalMediaDeviceType(manager::internal::MediaDeviceType type) {
  // Relies on the two enumerations using the same numbers from microphone to camera. A device type
  // added to either of them outside that range is reported as unknown.
  const bool known = InRange(int(type), VykMediaDeviceTypeMic, VykMediaDeviceTypeCamera);
  return known ? VykMediaDeviceType(type) : VykMediaDeviceTypeUnknown;
}

VykMediaDeviceState ToExternalMediaDeviceState(manager::internal::MediaDeviceState state) {
  // A plain cast, so the two enumerations must keep the same numbers.
  return VykMediaDeviceState(state);
}

VykMediaDeviceState ToExternalVykMediaDeviceState(int camera_connected) {
  // Exactly 1 means connected. Any other number, negative ones included, counts as a removal.
  return camera_connected == 1 ? VykMediaDeviceStateAdd : VykMediaDeviceStateRemove;
}

video::Size ToInternalSize(const SIZE& size) { return {double(size.width), double(size.height)}; }

video::Rect ToInternalRect(const RECT& rect) {
  // The edges are widened to double before subtracting, so extreme values cannot overflow an
  // integer. Unlike in ToCoordinate, a right edge to the left of the left one gives a negative
  // width: 10 and 5 make -5.
  const double x = rect.left;
  const double y = rect.top;
  return {x, y, rect.right - x, rect.bottom - y};
}

wavo::WavoParams ToInternalWavoParams(const WavoParams& params) {
  // The role is cast without a range check, unlike the modes elsewhere in these conversions, so
  // its numbers must match those of the pipeline.
  return {.sdk_app_id = params.sdkAppId,
          .user_id = ToText(params.userId),
          .user_sig = ToText(params.userSig),
          .room_id = params.roomId,
          .str_room_id = ToText(params.strRoomId),
          .role = wavo::WavoRoleType(params.role),
          .stream_id = ToText(params.streamId),
          .user_define_record_id = ToText(params.userDefineRecordId),
          .private_map_key = ToText(params.privateMapKey),
          .business_info = ToText(params.businessInfo)};
}

wavo::WavoSwitchRoomConfig ToInternalWavoSwitchRoomConfig(const WavoSwitchRoomConfig& config) {
  // Filled by position, so the order must follow the fields of the pipeline's type. Three of the
  // four are texts, and the compiler would not notice if two of them were swapped.
  return {config.roomId, ToText(config.strRoomId), ToText(config.userSig), ToText(config.privateMapKey)};
}

wavo::WavoVideoEncParams ToInternalWavoVideoEncParams(const WavoVideoEncParam& param) {
  // The numbers go through unchecked, the resolution still as a code and not as a size. Fields of
  // the pipeline's type that are not named here keep their defaults.
  return {.video_resolution = param.videoResolution,
          .video_resolution_mode = param.resMode,
          .video_fps = param.videoFps,
          .video_bitrate = param.videoBitrate,
          .min_video_bitrate = param.minVideoBitrate,
          .enable_adjust_resolution = param.enableAdjustRes};
}

video::RenderParams ToInternalRenderParams(const WavoRenderParams& params) {
  // By position: fill mode, mirror mode, then the rotation, which leaves here in degrees although
  // it came in as quarter turns.
  return {ToInternalRenderFillMode(params.fillMode), ToInternalRenderMirrorMode(params.mirrorType),
          int(ToInternalVideoRotation(params.rotation))};
}

wavo::WavoNetworkQosParam ToInternalWavoNetworkQosParam(const WavoNetworkQosParam& param) {
  // Starts from the pipeline's defaults and overwrites what is valid, so one bad number does not
  // spoil the other setting. A preference of 5 with a control mode of 0 keeps the default
  // preference and still takes the 0.
  wavo::WavoNetworkQosParam result;
  if (InRange(param.preference, 1, 2)) result.preference = wavo::WavoVideoQosPreference(param.preference);
  if (InRange(param.controlMode, 0, 1)) result.control_mode = wavo::WavoQosControlMode(param.controlMode);
  return result;
}

wavo::WavoAudioRecordingParams ToInternalWavoAudioRecordingParams(const WavoAudioRecordingParams& params) {
  wavo::WavoAudioRecordingParams result{.file_path = ToText(params.filePath)};
  // The bounds come from the pipeline's own constants. A value outside them leaves the default
  // content in place, and the file path is used either way.
  if (InRange(params.recordingContent, result.kAll, result.kRemote)) result.recording_content = params.recordingContent;
  return result;
}

video::CaptureParams ToScreenCaptureParams(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                           const WavoScreenCaptureProperty& property) {
  // The source must be of the screen type to be captured as a screen; any other type takes the
  // other path. The area is passed on as it is, even when it is empty.
  video::CaptureParams params{.source = video::SourceType::kScreenShare,
                              .crop_rect = ToInternalRect(area),
                              .captures_screen = source.type == WavoScreenCaptureSourceTypeScreen,
                              .source_id = source.sourceId,
                              .captures_cursor = property.captureMouse,
                              .highlight = property.highlightWindow,
                              .enables_high_performance = property.highPerformance,
                              .captures_child_windows = property.captureChildWindows};
  // Zero means that the application has not chosen a colour, so the default of CaptureParams
  // survives. A highlight colour of 0 can therefore not be requested.
  if (property.highlightColor != 0) params.highlight_color = property.highlightColor;
  // Zero is again "not set" and keeps the default width. Hiding the frame is the job of
  // highlightWindow.
  if (property.highlightWidth != 0) params.highlight_width = property.highlightWidth;
  return params;
}

::wavo::PublishTarget ToWavoPublishTarget(const WavoPublishTarget* target) {
  ::wavo::PublishTarget result;
  // Without a target the engine gets the default one, with no addresses and no identity. The
  // configuration converters below return null in the same situation.
  if (!target) return result;
  // An unknown mode leaves the default mode standing, but the addresses and the identity are still
  // copied.
  if (InRange(target->mode, 0, int(::wavo::PublishMode::kMixStreamToRoom))) {
    result.mode = ::wavo::PublishMode(target->mode);
  }
  for (const WavoPublishCdnUrl& url : ToList(target->cdnUrlList, target->cdnUrlListSize)) {
    result.urls.push_back({ToText(url.rtmpUrl), url.isInternalLine});
  }
  // A null identity becomes an empty user inside ToUser.
  result.identity = ToUser(target->mixStreamIdentity);
  return result;
}

std::unique_ptr<::wavo::MixedTranscodingConfig> ToMixedTranscodingConfig(const WavoTranscodingConfig* config) {
  // Null is kept as null, so the receiver can tell a missing configuration from one full of zeros.
  if (!config) return nullptr;
  // An application that names no mode lays the mix out itself.
  const bool known_mode = InRange(config->mode, int(::wavo::MixedMode::kManual), int(::wavo::MixedMode::kScreenShare));
  ::wavo::MixedTranscodingConfig result{
      .mixed_mode = known_mode ? ::wavo::MixedMode(config->mode) : ::wavo::MixedMode::kManual,
      .app_id = config->appId,
      .biz_id = config->bizId,
      .width = config->videoWidth,
      .height = config->videoHeight,
      .video_bitrate = config->videoBitrate,
      .framerate = config->videoFramerate,
      .gop = config->videoGOP,
      .color = config->backgroundColor,
      .background_image = ToText(config->backgroundImage),
      .sample_rate = config->audioSampleRate,
      .audio_bitrate = config->audioBitrate,
      .channels = config->audioChannels,
      .audio_codec = ::wavo::AudioCodec(config->audioCodec),
      .stream_id = ToText(config->streamId)};
  // Users keep the order of the application's array. Which one lies on top is decided by their
  // layer, taken from zOrder.
  for (const WavoMixUser& user : ToList(config->mixUsersArray, config->mixUsersArraySize)) {
    result.users.push_back(ToMixedUser(user));
  }
  // Moved to the heap rather than copied, so the list of users and its strings are not duplicated.
  return std::make_unique<::wavo::MixedTranscodingConfig>(std::move(result));
}

std::shared_ptr<::wavo::StreamEncoderParam> ToWavoStreamEncoderParams(const WavoStreamEncoderParam* param) {
  // Null means that no encoder settings were given, which differs from settings that are all 0.
  if (!param) return nullptr;
  // By position: width, height, frame rate, GOP and bitrate for the picture, then sample rate,
  // channels, bitrate and codec for the sound. All are numbers, so a changed order would compile
  // and mix up the values.
  return std::make_shared<::wavo::StreamEncoderParam>(
      ::wavo::StreamEncoderParam{param->videoEncodedWidth, param->videoEncodedHeight, param->videoEncodedFPS,
                                 param->videoEncodedGOP, param->videoEncodedKbps, param->audioEncodedSampleRate,
                                 param->audioEncodedChannelNum, param->audioEncodedKbps, param->audioEncodedCodecType});
}

std::shared_ptr<::wavo::StreamMixingConfig> ToWavoStreamMixingConfig(const WavoStreamMixingConfig* config) {
  // The three lists below may be empty without making the configuration null. Just a missing
  // configuration does that.
  if (!config) return nullptr;
  auto result = std::make_shared<::wavo::StreamMixingConfig>();
  result->background_color = config->backgroundColor;
  result->background_url = ToText(config->backgroundImage);
  // Each layout is converted on its own, and one without a fixed user still takes its place in the
  // mix, with an empty user.
  for (const WavoVideoLayout& layout : ToList(config->videoLayoutList, config->videoLayoutListSize)) {
    result->video_users.push_back(ToWavoVideoLayout(layout));
  }
  for (const WavoUser& user : ToList(config->audioMixUserList, config->audioMixUserListSize)) {
    // ToUser takes a pointer for the sake of optional users. Here it is the address of an array
    // element, so the null case does not arise.
    result->audio_users.push_back(ToUser(&user));
  }
  for (const WavoWatermark& mark : ToList(config->watermarkList, config->watermarkListSize)) {
    // A watermark is placed like a picture: its rectangle becomes a position and a size, and its z
    // order the layer.
    result->water_marks.push_back({ToText(mark.watermarkUrl), ToCoordinate(mark.rect, mark.zOrder)});
  }
  return result;
}

::wavo::VideoLayout ToWavoVideoLayout(const WavoVideoLayout& layout) {
  // The stream type falls back to big when it is out of range, so a layout always names a stream
  // that exists as a type.
  return {.coordinate = ToCoordinate(layout.rect, layout.zOrder),
          .render_mode = layout.fillMode == WavoVideoFillMode_Fit ? kLayoutRenderFit : 0,
          .background_color = layout.backgroundColor,
          .background_url = ToText(layout.placeHolderImage),
          .user = ToUser(layout.fixedVideoUser),
          .stream_type = ToEngineStreamType(layout.fixedVideoStreamType)};
}

// Holds numbers only, so unlike the remote figures below the result does not depend on the
// lifetime of its source.
WavoLocalStatistics ToExternalWavoLocalStatistics(const wavo::WavoLocalStatistics& figures) {
  return {.width = figures.width,
          .height = figures.height,
          .frameRate = figures.frame_rate,
          .videoBitrate = figures.video_bitrate,
          .audioSampleRate = figures.audio_sample_rate,
          .audioBitrate = figures.audio_bitrate,
          .streamType = ToExternalWavoVideoStreamType(figures.stream_type),
          .audioCaptureState = figures.audio_capture_state};
}

WavoRemoteStatistics ToExternalWavoRemoteStatistics(const wavo::WavoRemoteStatistics& figures) {
  // Borrowed from figures, not copied. Converting a temporary would leave the pointer dangling, so
  // the caller must keep the source until the application has seen the result.
  return {.userId = figures.user_id.c_str(),
          .audioPacketLoss = figures.audio_packet_loss,
          .videoPacketLoss = figures.video_packet_loss,
          .width = figures.width,
          .height = figures.height,
          .frameRate = figures.frame_rate,
          .videoBitrate = figures.video_bitrate,
          .audioSampleRate = figures.audio_sample_rate,
          .audioBitrate = figures.audio_bitrate,
          .jitterBufferDelay = figures.jitter_buffer_delay,
          .point2PointDelay = figures.point2point_delay,
          .audioTotalBlockTime = figures.audio_total_block_time,
          .audioBlockRate = figures.audio_block_rate,
          .videoTotalBlockTime = figures.video_total_block_time,
          .videoBlockRate = figures.video_block_rate,
          .streamType = ToExternalWavoVideoStreamType(figures.stream_type)};
}

WavoSpeedTestResult ToExternalSpeedTestResult(const ::wavo::SpeedInfo& info) {
  // The error message and the address point into info, while the rest is copied. When there is no
  // error the message is an empty string and not null; the older speed test sets it to null
  // afterwards.
  return {.success = info.success,
          .errMsg = info.error_message.c_str(),
          .ip = info.ip.c_str(),
          .quality = WavoQuality(info.quality),
          .upLostRate = info.up_lost_rate,
          .downLostRate = info.down_lost_rate,
          .rtt = info.rtt,
          .availableUpBandwidth = info.available_up_bandwidth,
          .availableDownBandwidth = info.available_down_bandwidth};
}

}  // namespace mistra
