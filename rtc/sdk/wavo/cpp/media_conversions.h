#pragma once

// Frames and images between the native API and the media frameworks.

#include <optional>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/sdk/wavo/cpp/wavo_types.h"
#include "rtc/sdk/wavo/pipeline/records.h"
#include "rtc/video/frame/native_pixel_frame.h"
#include "rtc/video/screen/source_info.h"

namespace mistra {

// These two point at the frame's own bytes, which the application may change. Only textures and packed bytes convert.
std::optional<WavoVideoFrame> ToWavoVideoFrame(const video::NativePixelFrame* frame);
WavoAudioFrame ToExternalAudioFrame(audio::AudioFrame& frame);

audio::AudioFrame ToInternalAudioFrame(const WavoAudioFrame& frame);
// The bytes that a picture of the frame's size and format takes.
uint64_t RequiredLength(const WavoVideoFrame& frame);

// The handle holds no image for null, for too few bytes and for a file that cannot be read.
video::ImageHandle ToNativeImage(const char* source, uint64_t length, WavoWaterMarkSrcType type, uint32_t width,
                                 uint32_t height);
// Empty for null.
wavo::WavoImageBuffer ConvertToExternalImage(const video::ImageRef& image);

IWavoScreenCaptureSourceList* ToExternalScreenSourceList(const std::vector<video::VykCScreenSourceInfo>& sources);

}  // namespace mistra
