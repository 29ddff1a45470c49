#pragma once

#include <string>
#include <vector>

#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr size_t kPictureBytes = kWidth * kHeight * 3 / 2;

using Stream = std::vector<VideoFrame>;

// What ffmpeg writes, given its arguments separated by spaces.
std::string Ffmpeg(const std::string& arguments, const std::string& input = {});
// Packed I420 pictures of a moving pattern.
std::string SourcePictures(int count);
PixelBufferRef PictureAt(const std::string& pictures, size_t index);
// The pattern as ffmpeg encodes it, with the given options. The time stamps are 100 ms apart.
Stream EncodeWithFfmpeg(VideoCodec codec, int count, const std::string& options);
std::string DecodeWithFfmpeg(const Stream& stream, const std::string& output = "-pix_fmt yuv420p");
// What ffprobe finds: a "K" for each key frame and a "_" for each other frame, then codec and size.
std::string ProbeWithFfprobe(const Stream& stream);

double Psnr(std::string_view a, std::string_view b);

}  // namespace mistra::video
