/*
 * Converts the application's relaying and mixing settings into the structs that the pipeline
 * takes. Nested values and lists are converted by their own convertToCppParams, so one call on the
 * outer object converts the whole tree. Mix modes, input types and publish modes arrive as plain
 * numbers and are checked against the enum's range, with a fallback for the rest. A screen sharing
 * mix without a full size also gets one from the primary display.
 */
#include "rtc/sdk/wavo/apple/wavo_publishing_values.h"

#include "platform/desktop/displays.h"
#include "rtc/sdk/wavo/apple/enum_conversions.h"

using mistra::wavo::ConvertEach;
using mistra::wavo::ConvertStreamTypeToNetwork;

namespace {

constexpr int kLongSide = 1920;
constexpr int kUsualShortSide = 1080;
constexpr uint32_t kRenderFill = 0;
constexpr uint32_t kRenderFit = 2;

wavo::MixCoordinate ToCoordinate(const mistra::video::Rect& rect, uint32_t layer) {
  // Fractions are cut off, so 10.9 becomes 10. Going through int32_t keeps negative positions
  // defined: -10 becomes 4294967286, which reads as -10 again when taken as signed.
  const auto whole = [](double value) { return uint32_t(int32_t(value)); };
  return {whole(rect.x), whole(rect.y), whole(rect.width), whole(rect.height), layer};
}

wavo::MixedMode convertMixedMode(int mode) {
  using enum wavo::MixedMode;
  // By the header's numbers 2 to 4 pass, while 0, 1 or 5 become kManual. The check relies on these
  // modes being consecutive.
  return mode >= int(kPureAudio) && mode <= int(kScreenShare) ? wavo::MixedMode(mode) : kManual;
}

wavo::MixedInputType convertInputType(unsigned type, bool pureAudio) {
  using enum wavo::MixedInputType;
  // The flag counts only for type 0. Type 2 with `pureAudio` set stays picture only, and an
  // unknown type such as 9 becomes kAudioVideo.
  if (type == 0) return pureAudio ? kPureAudio : kAudioVideo;
  return type <= unsigned(kPureAudio) ? wavo::MixedInputType(type) : kAudioVideo;
}

wavo::PublishMode convertPublishMode(unsigned mode) {
  // By the header's numbers 4 is the last mode accepted; 5 becomes kNone.
  return mode <= unsigned(wavo::PublishMode::kMixStreamToRoom) ? wavo::PublishMode(mode) : wavo::PublishMode::kNone;
}

uint32_t convertRenderMode(int fillMode) { return fillMode == 0 ? kRenderFill : kRenderFit; }

}  // namespace

wavo::MixedUserConfig WavoMixUser::convertToCppParams() const {
  // Here `renderMode` goes through unchanged, unlike the layout's `fillMode`, which
  // convertRenderMode maps.
  const wavo::MixCoordinate place = ToCoordinate(rect, zOrder);
  return {.room_id = roomID,
          .user_id = userId,
          .layer = place.layer,
          .input_type = convertInputType(inputType, pureAudio),
          .stream_type = ConvertStreamTypeToNetwork(streamType),
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height,
          .render_mode = renderMode,
          .image = image};
}

wavo::MixedTranscodingConfig WavoTranscodingConfig::convertToCppParams() const {
  wavo::MixedTranscodingConfig config{.mixed_mode = convertMixedMode(mode),
                                      .app_id = appId,
                                      .biz_id = bizId,
                                      .width = videoWidth,
                                      .height = videoHeight,
                                      .video_bitrate = videoBitrate,
                                      .framerate = videoFramerate,
                                      .gop = videoGOP,
                                      .color = backgroundColor,
                                      .background_image = backgroundImage,
                                      .sample_rate = audioSampleRate,
                                      .audio_bitrate = audioBitrate,
                                      .channels = audioChannels,
                                      .audio_codec = wavo::AudioCodec(audioCodec),
                                      .stream_id = streamId,
                                      .users = ConvertEach(mixUsers, &WavoMixUser::convertToCppParams)};
  // One missing side replaces both: 1280 by 0 takes the screen's size and loses the 1280. Other
  // modes keep their zeros.
  if (config.mixed_mode == wavo::MixedMode::kScreenShare && (videoWidth == 0 || videoHeight == 0)) {
    std::tie(config.width, config.height) = getScreenResolution();
  }
  return config;
}

std::pair<int, int> WavoTranscodingConfig::calcScreenResolutionWidth(int width, int height) {
  // Also covers getScreenResolution when it has no usable display size.
  if (width <= 0 || height <= 0) return {kLongSide, kUsualShortSide};
  // Never scales up: 1440 by 900 stays as it is.
  if (std::max(width, height) <= kLongSide) return {width, height};
  // The mixer knows 16:9, 16:10 and 4:3.
  const int64_t scaled = int64_t{std::min(width, height)} * kLongSide / std::max(width, height);
  // The short side is kept only on an exact match. 2560 by 1600 gives 1200 and 2048 by 1536 gives
  // 1440, but 3440 by 1440 gives 803 and so becomes 1080. The product is 64-bit so that large
  // sizes cannot overflow it.
  const int shortSide = scaled == 1200 || scaled == 1440 ? scaled : kUsualShortSide;
  // Portrait keeps its direction: 1600 by 2560 becomes 1200 by 1920. Equal sides take the portrait
  // branch.
  return width > height ? std::pair(kLongSide, shortSide) : std::pair(shortSide, kLongSide);
}

std::pair<int, int> WavoTranscodingConfig::getScreenResolution() {
  const auto displays = platform::desktop::ListDisplays();
  // The first display listed counts as the primary one.
  const platform::desktop::Rect primary = displays.empty() ? platform::desktop::Rect{} : displays.front().bounds;
  return calcScreenResolutionWidth(primary.width, primary.height);
}

wavo::PublishTarget WavoPublishTarget::convertToCppParams() const {
  // The CDN list and the room identity are both converted whatever the mode is.
  return {convertPublishMode(mode), ConvertEach(cdnUrlList, &WavoPublishCdnUrl::convertToCppParams),
          mixStreamIdentity.convertToCppParams()};
}

wavo::VideoLayout WavoVideoLayout::convertToCppParams() const {
  return {.coordinate = ToCoordinate(rect, zOrder),
          .render_mode = convertRenderMode(fillMode),
          .background_color = backgroundColor,
          .background_url = placeHolderImage,
          .user = fixedVideoUser.convertToCppParams(),
          .stream_type = ConvertStreamTypeToNetwork(fixedVideoStreamType)};
}

wavo::WaterMark WavoWatermark::convertToCppParams() const { return {watermarkUrl, ToCoordinate(rect, zOrder)}; }

std::shared_ptr<wavo::StreamEncoderParam> WavoStreamEncoderParam::convertToCppParams() const {
  // Values are matched by position and share one type, so a swapped pair would still compile. Keep
  // the order of the pipeline's struct.
  return std::make_shared<wavo::StreamEncoderParam>(wavo::StreamEncoderParam{
      videoEncodedWidth, videoEncodedHeight, videoEncodedFPS, videoEncodedGOP, videoEncodedKbps, audioEncodedSampleRate,
      audioEncodedChannelNum, audioEncodedKbps, audioEncodedCodecType});
}

std::shared_ptr<wavo::StreamMixingConfig> WavoStreamMixingConfig::convertToCppParams() const {
  // Each call builds a new object, so later changes to these settings do not reach a config
  // already handed over.
  return std::make_shared<wavo::StreamMixingConfig>(
      wavo::StreamMixingConfig{.background_color = backgroundColor,
                               .background_url = backgroundImage,
                               .video_users = ConvertEach(videoLayoutList, &WavoVideoLayout::convertToCppParams),
                               .audio_users = ConvertEach(audioMixUserList, &WavoUser::convertToCppParams),
                               .water_marks = ConvertEach(watermarkList, &WavoWatermark::convertToCppParams)});
}
