#pragma once

#include "rtc/mistra_base/video/video_frame.h"

// How a frame's properties are numbered in media packets.
namespace wavo {

using mistra::video::VideoFrame;
using mistra::video::VideoFrameType;

int ToWavoVideoFrameType(VideoFrameType type);
VideoFrameType FromWavoVideoFrameType(int wire);
uint8_t ToWavoVideoRotation(mistra::video::VideoRotation rotation);
mistra::video::VideoRotation FromWavoVideoRotation(uint8_t wire);
// One byte tells both.
uint8_t ToWavoVideoProfile(mistra::video::VideoProfile profile, mistra::video::VideoCodec codec);
mistra::video::VideoProfile FromWavoVideoProfile(uint8_t wire);
mistra::video::VideoCodec CodecOfWavoVideoProfile(uint8_t wire);

inline bool IsKeyFrame(VideoFrameType type) { return type == VideoFrameType::kIdr || type == VideoFrameType::kI; }
bool IsRpsProfile(mistra::video::VideoProfile profile);

}  // namespace wavo
