#include "rtc/sdk/wavo/cpp/media_conversions.h"

#include <libyuv/planar_functions.h>

#include "platform/base/text.h"
#include "platform/codec/image_file.h"
#include "rtc/video/frame/packed_pixels.h"
#include "rtc/video/frame/video_utils.h"

namespace mistra {
namespace {

constexpr uint64_t kBgraBytes = 4;

char* MutableChars(CopyOnWriteBuffer& bytes) { return reinterpret_cast<char*>(bytes.MutableData()); }

video::PixelBufferRef ConvertToInternalImageWithData(const char* pixels, uint64_t length, uint32_t width,
                                                     uint32_t height) {
  if (!platform::codec::IsPossibleSize(width, height) || length < kBgraBytes * width * height) return nullptr;
  auto image = video::PixelBuffer::Create({platform::codec::PixelLayout::kBgra, int(width), int(height)});
  const ByteSpan bytes(reinterpret_cast<const uint8_t*>(pixels), kBgraBytes * width * height);
  video::VykCPixelBufferToNSDataConverter::copyDataToPixelBuffer(bytes, *image);
  return image;
}

WavoImageBuffer Borrow(const wavo::WavoImageBuffer& image) {
  if (image.buffer.empty()) return {};
  return {reinterpret_cast<const char*>(image.buffer.data()), uint32_t(image.buffer.size()), image.width, image.height};
}

class ScreenSourceList final : public IWavoScreenCaptureSourceList {
 public:
  explicit ScreenSourceList(const std::vector<video::VykCScreenSourceInfo>& sources) {
    using Type = wavo::WavoScreenCaptureSourceType;
    for (const auto& source : sources) {
      sources_.push_back({.type = source.type == source.kDisplay ? Type::kScreen : Type::kWindow,
                          .source_id = platform::ParseNumber<int64_t>(source.sourceId).value_or(0),
                          .source_name = source.sourceName,
                          .thumbnail = ConvertToExternalImage(source.fittedThumbnail()),
                          .icon = ConvertToExternalImage(source.icon()),
                          .is_main_screen = true});
    }
  }

  uint32_t getCount() override { return sources_.size(); }

  WavoScreenCaptureSourceInfo getSourceInfo(uint32_t index) override {
    if (index >= sources_.size()) return {};
    const auto& source = sources_[index];
    return {.type = WavoScreenCaptureSourceType(source.type),
            .sourceId = VykView(source.source_id),
            .sourceName = source.source_name.c_str(),
            .thumbnail = Borrow(source.thumbnail),
            .icon = Borrow(source.icon),
            .isMinimized = source.is_minimize_window,
            .isMainScreen = source.is_main_screen};
  }

  void release() override { delete this; }

 private:
  std::vector<wavo::WavoScreenCaptureSourceInfo> sources_;
};

}  // namespace

std::optional<WavoVideoFrame> ToWavoVideoFrame(const video::NativePixelFrame* native) {
  if (!native || !native->frame) return std::nullopt;
  video::VykCVideoFrame& frame = *native->frame;
  WavoVideoFrame result{.width = native->GetWidth(), .height = native->GetHeight(), .timestamp = native->GetPts()};
  if (frame.textureData) {
    result.videoFormat = WavoVideoPixelFormat_Texture_2D;
    result.bufferType = WavoVideoBufferType_Texture;
    result.textureId = frame.textureData->texture;
    return result;
  }
  if (!frame.dataFrame) return std::nullopt;
  const bool is_i420 = video::VykCVideoUtils::isI420(frame.format());
  result.videoFormat = is_i420 ? WavoVideoPixelFormat_I420 : WavoVideoPixelFormat_BGRA32;
  result.bufferType = WavoVideoBufferType_Buffer;
  result.data = MutableChars(frame.dataFrame->data);
  result.length = frame.dataFrame->data.size();
  return result;
}

WavoAudioFrame ToExternalAudioFrame(audio::AudioFrame& frame) {
  return {.audioFormat = WavoAudioFrameFormatPCM,
          .data = MutableChars(frame.data),
          .length = uint32_t(frame.data.size()),
          .sampleRate = uint32_t(frame.sample_rate),
          .channel = uint32_t(frame.channels),
          .timestamp = frame.timestamp_ms};
}

audio::AudioFrame ToInternalAudioFrame(const WavoAudioFrame& frame) {
  audio::AudioFrame result(0, frame.sampleRate, frame.channel);
  if (frame.data) result.data.SetData(frame.data, frame.length);
  result.timestamp_ms = frame.timestamp;
  return result;
}

uint64_t RequiredLength(const WavoVideoFrame& frame) {
  if (!platform::codec::IsPossibleSize(frame.width, frame.height)) return UINT64_MAX;
  const uint64_t pixels = uint64_t{frame.width} * frame.height;
  return frame.videoFormat == WavoVideoPixelFormat_I420 ? pixels * 3 / 2 : pixels * kBgraBytes;
}

video::ImageHandle ToNativeImage(const char* source, uint64_t length, WavoWaterMarkSrcType type, uint32_t width,
                                 uint32_t height) {
  if (!source) return video::WrapImage(nullptr);
  const video::PixelBufferRef image = type == WavoWaterMarkSrcTypeFile
                                          ? platform::codec::ReadImageFile(source)
                                          : ConvertToInternalImageWithData(source, length, width, height);
  // The video framework's images are premultiplied.
  if (image) {
    libyuv::ARGBAttenuate(image->plane(0), image->stride(0), image->plane(0), image->stride(0), image->width(),
                          image->height());
  }
  return video::WrapImage(image);
}

wavo::WavoImageBuffer ConvertToExternalImage(const video::ImageRef& image) {
  if (!image) return {};
  return {video::VykCPixelBufferToNSDataConverter::dataFromPixelBuffer(*image), uint32_t(image->width()),
          uint32_t(image->height())};
}

IWavoScreenCaptureSourceList* ToExternalScreenSourceList(const std::vector<video::VykCScreenSourceInfo>& sources) {
  return new ScreenSourceList(sources);
}

}  // namespace mistra
