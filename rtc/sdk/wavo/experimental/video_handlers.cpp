#include "rtc/sdk/common/manager/device_manager.h"
#include "rtc/sdk/wavo/experimental/experimental_api_invoker.h"
#include "rtc/sdk/wavo/experimental/parameters.h"
#include "rtc/sdk/wavo/experimental/video_requests.h"
#include "rtc/sdk/wavo/pipeline/conversions.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"
#include "rtc/sdk/wavo/pipeline/video/remote_video_manager.h"
#include "rtc/video/frame/image_utils.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {
namespace {

using namespace parameters;
using enum WavoVideoStreamType;

constexpr WavoVideoStreamType kSourceStreams[] = {kBig, kSub};
constexpr int kBlackSide = 64;
// The video framework's code for each of the request's.
constexpr int32_t kHomeOrientations[] = {3, 3, 0, 2, 1};

WavoVideoStreamType StreamOf(const Json::Value& params, std::string_view key) {
  return WavoVideoStreamType(IntegerIn(params, key, int(kBig), int(kSub)).value_or(int(kBig)));
}

}  // namespace

void ExperimentalApiInvoker::SetBlackStreamEnabled(Params params) {
  const auto enable = platform::JsonGet<bool>(params, "enable");
  if (!enable) return RefuseLacking("enableBlackStream", "enable.");
  video::CaptureParams black{.source = video::SourceType::kVirtualCamera};
  if (*enable) {
    black.width = IntegerIn(params, "width", 1, platform::codec::kMaxPictureSide).value_or(kBlackSide);
    black.height = IntegerIn(params, "height", 1, platform::codec::kMaxPictureSide).value_or(kBlackSide);
    black.mode = video::ProducerMode(Integer(params, "mode").value_or(int(video::ProducerMode::kManual)));
    black.image = video::VdeoUtilsAdapter::CreateImage(video::Color{}, *black.width, *black.height);
    MISTRA_LOG(kInfo, "enableBlackStream[{}]", black);
  }
  pipeline_->EnableBlackStream(kBig, black, *enable);
}

void ExperimentalApiInvoker::SetVideoEncodeParamEx(Params params) {
  const WavoVideoStreamType stream = StreamOf(params, "streamType");
  local_video_->SetEncodeParams(stream, ReadEncodeParams(params));
  if (const auto hardware = IntegerIn(params, "codecType", 0, 1)) {
    using enum video::EncoderStrategy;
    local_video_->GetVideoProducer(stream)->SetEncoderStrategy(ToVideoStreamType(stream),
                                                               *hardware ? kPreferHardware : kPreferSoftware);
  }
}

void ExperimentalApiInvoker::SetDecoderStrategy(Params params) {
  const auto strategy = IntegerIn(params, "codecType", 0, int(video::DecoderStrategy::kForceSoftware));
  if (strategy) remote_video_->SetDecoderStrategy(video::DecoderStrategy(*strategy));
}

void ExperimentalApiInvoker::SetBackgroundDecodingEnabled(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetBackgroundDecodingEnabled: get enable failed.");
  MISTRA_LOG(kInfo, "ENABLE BackgroundDecoding: {}", *enable);
  remote_video_->EnableBackgroundDecoding(*enable);
}

void ExperimentalApiInvoker::SetCaptureResolution(Params params) {
  const auto width = Integer(params, "width");
  const auto height = Integer(params, "height");
  if (width && height) pipeline_->GetDeviceManager()->SetCaptureResolution(*width, *height);
}

void ExperimentalApiInvoker::SetMediaCodecConfig(Params params) {
  if (params.isMember("encProperties")) {
    const std::string properties = platform::WriteJson(params["encProperties"]);
    for (const auto stream : kSourceStreams)
      local_video_->GetVideoProducer(stream)->SetHWEncoderDeviceRelatedParams(properties);
  }
  if (params.isMember("decProperties")) {
    remote_video_->SetHWDecoderDeviceRelatedParams(platform::WriteJson(params["decProperties"]));
  }
}

void ExperimentalApiInvoker::SetHEVCEnabled(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetHEVCEnable: get enable failed.");
  MISTRA_LOG(kInfo, "ENABLE HEVC: {}", *enable);
  for (const auto stream : kSourceStreams)
    local_video_->GetVideoStream(stream)->EnableHevc(*enable, HevcEnableFlag::kByApi);
}

void ExperimentalApiInvoker::SetPerformanceMode(Params params) {
  const auto number = Choice(params, "mode", {0, 1, 2}, "SetPerformanceMode", "mode");
  if (!number) return;
  const auto mode = ::wavo::PerformanceMode(*number);
  if (mode == ::wavo::PerformanceMode::kHighPerformance) {
    pipeline_->SetCaptureParams(kBig,
                                {.source = video::SourceType::kCamera, .mode = video::ProducerMode::kPerformance});
  }
  engine_->SetPerformanceMode(mode);
}

void ExperimentalApiInvoker::UpdateRoiConfig(Params params) {
  const auto producer = local_video_->GetVideoProducer(StreamOf(params, "stream"));
  const Json::Value& regions = platform::JsonMember(params, "roiConfigArray");
  if (!regions.isArray()) return producer->EnableRoiEncoding(false);
  producer->UpdateRoiConfig(ReadRegionsOfInterest(regions));
}

void ExperimentalApiInvoker::SetScreenCaptureAutoRotateEnabled(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetScreenCaptureAutoRotateEnabled: get enable failed.");
  MISTRA_LOG(kInfo, "Enable Screen Capture Auto Rotate: {}", *enable);
  const video::CaptureParams screen{.source = video::SourceType::kScreenShare, .is_screen_auto_rotate = enable};
  for (const auto stream : kSourceStreams) SetCaptureParams(stream, screen.source, screen);
}

void ExperimentalApiInvoker::SetCaptureParams(WavoVideoStreamType type, video::SourceType source,
                                              const video::CaptureParams& params) {
  const auto& stream = local_video_->GetVideoStream(type);
  if (stream->GetCaptureSource() == source) stream->GetVideoProducer()->SetCaptureParams(params);
}

void ExperimentalApiInvoker::SetCameraPreviewOrientation(Params params) {
  if (!Integer(params, "orientation")) return Refuse("SetCameraPreviewOrientation: get orientation failed.");
  const auto orientation = IntegerIn(params, "orientation", 0, std::size(kHomeOrientations) - 1);
  if (!orientation) Refuse("SetCameraPreviewOrientation: invalid orientation.");
  local_video_->GetVideoProducer(kBig)->SetHomeOrientation(kHomeOrientations[orientation.value_or(0)]);
}

void ExperimentalApiInvoker::KeepCapturingAfterExiting(Params params) {
  const auto keep_video = Unsigned64(params, "keepVideoCapturing");
  if (!keep_video) return RefuseLacking("KeepCapturingAfterExiting", "keepVideoCapturing.");
  pipeline_->KeepCapturingAfterExiting(false, *keep_video == 1);
}

}  // namespace mistra::wavo
