/*
 * Converts the object API's value types to and from the pipeline's. Settings go in through
 * convertToCppParams, while statistics, speed test results and screen sources come out through the
 * static initWith functions. The description methods render values as text, and resolution works
 * out a picture size from a table of codes. Lists are handled element by element, so a statistics
 * report is converted and described together with its local and remote streams. Nothing here keeps
 * state between calls.
 */
#include "rtc/sdk/wavo/apple/wavo_values.h"

#include <fmt/format.h>

#include "rtc/sdk/wavo/apple/enum_conversions.h"

namespace internal = mistra::wavo;
namespace video = mistra::video;
using mistra::wavo::ConvertEach;

namespace {

// Any other resMode counts as landscape.
constexpr int kPortrait = 1;

// Codes 3 to 7 are square, 50 to 64 are 4:3 and 100 to 114 are 16:9. Sizes are stored lying down,
// and resolution() turns them for portrait, so a new entry needs its landscape form only.
constexpr struct {
  int code;
  video::Size size;
} kLandscapeSizes[] = {
    {3, {160, 160}},   {5, {270, 270}},   {7, {480, 480}},    {50, {160, 120}},    {52, {240, 180}},
    {54, {280, 210}},  {56, {320, 240}},  {58, {400, 300}},   {60, {480, 360}},    {62, {640, 480}},
    {64, {960, 720}},  {100, {160, 90}},  {102, {256, 144}},  {104, {320, 180}},   {106, {480, 270}},
    {108, {640, 360}}, {110, {960, 540}}, {112, {1280, 720}}, {114, {1920, 1080}},
};

template <class Item>
std::string DescribeEach(const std::vector<Item>& items) {
  // The join refers to the converted list without owning it, so both must stay in this one
  // expression. An empty list gives "()", two items give "(a, b)".
  return fmt::format("({})", fmt::join(ConvertEach(items, &Item::description), ", "));
}

}  // namespace

internal::WavoParams WavoParams::convertToCppParams() const {
  // Values are matched by position, so the order must follow the internal struct's fields.
  return {sdkAppId,           userId,        userSig, roomId, strRoomId, internal::WavoRoleType(role), streamId,
          userDefineRecordId, privateMapKey, bussInfo};
}

internal::WavoVideoEncParams WavoVideoEncParam::convertToCppParams() const {
  internal::WavoVideoEncParams params{.video_resolution = videoResolution,
                                      .video_resolution_mode = resMode,
                                      .video_fps = videoFps,
                                      .video_bitrate = videoBitrate,
                                      .min_video_bitrate = minVideoBitrate,
                                      .enable_adjust_resolution = enableAdjustRes,
                                      .gop = gop,
                                      .min_qp = minQP,
                                      .max_qp = maxQP};
  // The application counts from 1 and the pipeline from 0, so 1 becomes 0 and 2 becomes 1. Any
  // other value leaves the pipeline's default in place.
  if (rcMethod == 1 || rcMethod == 2) params.rc_method = rcMethod - 1;
  // An unset codec type keeps the default strategy. Once set, 1 prefers hardware and every other
  // value, 0 included, prefers software.
  if (codecType) {
    using enum video::EncoderStrategy;
    params.strategy = uint32_t(*codecType == 1 ? kPreferHardware : kPreferSoftware);
  }
  return params;
}

std::string WavoVideoEncParam::description() const {
  // With `:d` a bool prints as 1 or 0 instead of true or false. The minimum bitrate, GOP and QP
  // limits are left out of the text.
  return fmt::format("resolution: {}, resMode: {}, fps: {}, bitrate: {}, AdjustRes: {:d}", videoResolution, resMode,
                     videoFps, videoBitrate, enableAdjustRes);
}

video::Size WavoVideoEncParam::resolution() const {
  for (const auto& [code, size] : kLandscapeSizes) {
    // Code 108 gives 640 by 360, or 360 by 640 in portrait.
    if (code == videoResolution) return resMode == kPortrait ? size.Transposed() : size;
  }
  // Codes missing from the table get this square, for which the mode makes no difference.
  return {120, 120};
}

video::RenderParams WavoRenderParams::convertToCppParams() const {
  // These numbers go through mapping functions, so the application's values need not match the
  // pipeline's enums.
  return {internal::ConvertFillMode(fillMode), internal::ConvertMirrorMode(mirrorType),
          internal::ConvertRoation(rotation)};
}

std::string WavoRenderParams::description() const {
  // Prints the application's own numbers, not the converted ones.
  return fmt::format("fillMode: {}, rotation: {}, mirrorType: {}", fillMode, rotation, mirrorType);
}

internal::WavoNetworkQosParam WavoNetworkQosParam::convertToCppParams() const {
  // Cast without mapping, so the application's constants must have the same values as the internal
  // enums.
  return {internal::WavoVideoQosPreference(preference), internal::WavoQosControlMode(controlMode)};
}

wavo::RemoteAudioSelectorParams WavoAudioParallelParams::convertToCppParams() const {
  wavo::RemoteAudioSelectorParams params{maxCount, includeUsers};
  // Blank ids are removed from the copy, so "a", "", "b" becomes "a", "b". The application's own
  // list and `maxCount` stay as they are.
  std::erase(params.default_selected_users, "");
  return params;
}

WavoLocalStatistics WavoLocalStatistics::initWithCppParams(const internal::WavoLocalStatistics& figures) {
  // Matched by position, with the stream type handed out as its plain number.
  return {figures.width,
          figures.height,
          figures.frame_rate,
          figures.video_bitrate,
          figures.audio_sample_rate,
          figures.audio_bitrate,
          int(figures.stream_type),
          figures.audio_capture_state};
}

std::string WavoLocalStatistics::description() const {
  return fmt::format("Size: {} x {}, fps: {}, Video: {}Kbps, Audio: {} Hz, {} Kbps, Type: {}", width, height, frameRate,
                     videoBitrate, audioSampleRate, audioBitrate, streamType);
}

WavoRemoteStatistics WavoRemoteStatistics::initWithCppParams(const internal::WavoRemoteStatistics& figures) {
  // Fills finalLoss, which is not computed here; audio and video loss are copied into fields of
  // their own.
  constexpr uint32_t kNoFinalLoss = 0;
  return {figures.user_id,
          figures.audio_packet_loss,
          figures.video_packet_loss,
          figures.width,
          figures.height,
          figures.frame_rate,
          figures.video_bitrate,
          figures.audio_sample_rate,
          figures.audio_bitrate,
          figures.jitter_buffer_delay,
          figures.point2point_delay,
          figures.audio_total_block_time,
          figures.audio_block_rate,
          figures.video_total_block_time,
          figures.video_block_rate,
          kNoFinalLoss,
          int(figures.stream_type)};
}

std::string WavoRemoteStatistics::description() const {
  return fmt::format(
      "userId: {}, Loss: {}%, Size: {} x {}, fps: {}, Video: {}Kbps, Audio: {} Hz, {} Kbps, jitter: {} ms, "
      "p2p delay: {} msAudio block {}ms {}%, Video block {}ms {}%, Type: {}",
      userId, finalLoss, width, height, frameRate, videoBitrate, audioSampleRate, audioBitrate, jitterBufferDelay,
      point2PointDelay, audioTotalBlockTime, audioBlockRate, videoTotalBlockTime, videoBlockRate, streamType);
}

WavoStatistics WavoStatistics::initWithCppParams(const internal::WavoStatistics& figures) {
  return {.appCpu = figures.app_cpu,
          .systemCpu = figures.system_cpu,
          .upLoss = figures.up_loss,
          .downLoss = figures.down_loss,
          .rtt = figures.rtt,
          .gatewayRtt = figures.gateway_rtt,
          .sentBytes = figures.sent_bytes,
          .receivedBytes = figures.received_bytes,
          .localStatistics = ConvertEach(figures.local_statistics, WavoLocalStatistics::initWithCppParams),
          .remoteStatistics = ConvertEach(figures.remote_statistics, WavoRemoteStatistics::initWithCppParams)};
}

std::string WavoStatistics::description() const {
  // The text spans two lines, with the stream lists on the second. Up and down loss and the
  // gateway round trip are not part of it.
  return fmt::format("CPU\tApp: {}%, Sys: {}%,  RTT: {}, Receive: {}B, Sent: {}B\nLocal: {}, Remote: {}", appCpu,
                     systemCpu, rtt, receivedBytes, sentBytes, DescribeEach(localStatistics),
                     DescribeEach(remoteStatistics));
}

wavo::SpeedTestParams WavoSpeedTestParams::convertToCppParams() const {
  return {.sdk_app_id = sdkAppId,
          .user_id = userId,
          .user_sig = userSig,
          .expected_up_kbps = expectedUpBandwidth,
          .expected_down_kbps = expectedDownBandwidth};
}

std::string WavoSpeedTestParams::description() const {
  // The user signature is left out, so it does not end up wherever this text is written.
  return fmt::format("sdkAppId:{}, userId:{}, expectedUpBandwidth:{}, expectedDownBandwidth:{}", sdkAppId, userId,
                     expectedUpBandwidth, expectedDownBandwidth);
}

WavoSpeedTestResult WavoSpeedTestResult::initWithCppParams(const wavo::SpeedInfo& info) {
  // Nothing is filtered on failure: the success flag and the error message travel with whatever
  // figures the test gave.
  return {info.success,      info.error_message,          info.ip,
          int(info.quality), info.up_lost_rate,           info.down_lost_rate,
          info.rtt,          info.available_up_bandwidth, info.available_down_bandwidth};
}

std::string WavoSpeedTestResult::description() const {
  // Loss rates are fractions and are scaled for display: 0.125 prints as 12.50%.
  return fmt::format("ip: {}, quality: {}, upLostRate: {:.2f}%, downLostRate: {:.2f}%, rtt: {}", ip, quality,
                     upLostRate * 100, downLostRate * 100, rtt);
}

WavoScreenCaptureSourceInfo WavoScreenCaptureSourceInfo::initWithSource(const video::VykCScreenSourceInfo& source) {
  // Keeps the source itself beside four values read from it, so the common ones can be used
  // without going through the source.
  return {source, source.type, source.sourceId, source.sourceName, source.extInfo};
}
