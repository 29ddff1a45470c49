// What becomes of a captured picture before it is sent.
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {
namespace {

using video::VideoProducer;

// Lists just the fields that are set, each as name:value and a bar, so the log shows what the
// caller asked to change. With only a rate of 15 and a bitrate of 600 the text is
// "video_fps:15|video_bitrate:600|".
std::string EncParamsToString(const WavoVideoEncParams& params) {
  std::string text;
  // Only the width is tested before both are read, which relies on EncodedSize giving either both
  // or neither. A size set through video_width and video_height is not passed in here and shows up
  // in the table below.
  if (const auto [width, height] = EncodedSize({params.video_resolution, params.video_resolution_mode}); width) {
    text += Format("video_resolution:{}x{}|", *width, *height);
  }
  // Converting each field to an optional number keeps an unset one empty, so the loop can skip it.
  // A new numeric parameter needs just one more row.
  const std::pair<const char*, std::optional<uint32_t>> numbers[] = {
      {"video_fps", params.video_fps},
      {"video_bitrate", params.video_bitrate},
      {"min_video_bitrate", params.min_video_bitrate},
      {"enable_adjust_resolution", params.enable_adjust_resolution},
      {"video_width", params.video_width},
      {"video_height", params.video_height},
      {"gop", params.gop},
      {"min_qp", params.min_qp},
      {"max_qp", params.max_qp},
      {"thread_number", params.thread_number},
      {"complexity", params.complexity},
  };
  for (const auto& [name, value] : numbers) {
    if (value) text += Format("{}:{}|", name, *value);
  }
  // The method and the strategy stay out of the table because they are printed by name.
  if (params.rc_method) text += Format("rc_method:{}|", RcMethodToString(video::RcMethod(*params.rc_method)));
  if (params.strategy)
    text += Format("strategy:{}|", EncoderStrategyToString(video::EncoderStrategy(*params.strategy)));
  return text;
}

}  // namespace

void Pipeline::SetVideoEncodeParams(Type type, const WavoVideoEncParams& params) {
  LogApi(__func__, Format("{}|{}", TypeArgument(type), EncParamsToString(params)));
  // The call is logged even when the stream type is then refused. The parameters are copied into
  // the task.
  if (CheckStreamType(type)) Run([this, type, params] { DoSetEncodeParams(type, params); });
}

// Reports the request to the monitor first, then hands it to the local video manager, and sets the
// strategy last.
void Pipeline::DoSetEncodeParams(Type type, const WavoVideoEncParams& params) {
  const StreamType engine_type = TransferWavoVideoStreamType(type);
  // Takes the whole parameter set, unlike the log text above, so explicit dimensions can count as
  // well.
  const auto [width, height] = EncodedSize(params);
  engine_->AddMonitorEvent(CreateEventReport(EventID::kEncodeParams3, "", params.video_bitrate, {}, engine_type));
  engine_->AddMonitorEvent(CreateEventReport(EventID::kEncodeParams2, "", params.video_fps, {}, engine_type));
  // The event needs plain numbers, so a request without a size is reported as 0 by 0.
  engine_->AddMonitorEvent(
      CreateEventReport(EventID::kEncodeParams1, "", width.value_or(0), height.value_or(0), engine_type));
  local_video_->SetEncodeParams(type, params);
  // The strategy is set on the producer by a call of its own. When it is absent the producer keeps
  // the one it has.
  if (!params.strategy) return;
  local_video_->GetVideoProducer(type)->SetEncoderStrategy(ToVideoStreamType(type),
                                                           video::EncoderStrategy(*params.strategy));
}

void Pipeline::SetEncodeRotation(Type type, video::VideoRotation rotation) {
  LogApi(__func__, Format("{}|rotation:{}", TypeArgument(type), rotation));
  // The setters for rotation, mirror and sensor mode have the same shape: log, then let
  // RunWithProducer call the producer for this type. The value is captured by copy, since the
  // lambda may outlive this call.
  RunWithProducer(type, [rotation](VideoProducer& producer) { producer.SetEncodeRotation(rotation); });
}

void Pipeline::SetEncodeMirror(Type type, bool mirror) {
  LogApi(__func__, Format("{}|mirror:{}", TypeArgument(type), Flag(mirror)));
  RunWithProducer(type, [mirror](VideoProducer& producer) { producer.SetEncodeMirrorMode(mirror); });
}

void Pipeline::SetGSensor(Type type, video::GSensorMode mode) {
  LogApi(__func__, Format("{}|mode:{}", TypeArgument(type), GSensorModeToString(mode)));
  RunWithProducer(type, [mode](VideoProducer& producer) { producer.SetGSensorMode(mode); });
}

void Pipeline::EnableSmallStream(bool enable) {
  LogApi(__func__, Format("enabled:{}", Flag(enable)));
  // Takes no stream type, so there is nothing to check before the task is run.
  Run([this, enable] { local_video_->EnableSmallStream(enable); });
}

void Pipeline::EnableVideoCustomPreprocess(bool enable, Type type, video::PixelFormat format,
                                           video::BufferType buffer_type) {
  TrackApi(ApiCode::kEnableVideoCustomPreprocess, __func__,
           Format("enabled:{}|{}|format:{}|type:{}", Flag(enable), TypeArgument(type), PixelFormatToString(format),
                  BufferTypeToString(buffer_type)));
  RunWithProducer(type, [=](VideoProducer& producer) { producer.EnableCustomPreprocess(enable, format, buffer_type); });
}

void Pipeline::SetWatermark(Type type, video::ImageHandle image, double x, double y, double width,
                            bool visible_on_local_preview) {
  LogApi(__func__, Format("{}|x:{}|y:{}|width:{}|visible_on_local_preview:{}", TypeArgument(type), x, y, width,
                          visible_on_local_preview));
  // Everything, the image handle included, is captured by copy. The size is given by the width
  // alone.
  RunWithProducer(
      type, [=](VideoProducer& producer) { producer.SetWatermark(image, x, y, width, visible_on_local_preview); });
}

}  // namespace mistra::wavo
