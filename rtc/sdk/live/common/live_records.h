#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::live {

// One input of a mixed transcoding and its place in the output picture.
struct LiveMixStream {
  std::string user_id;
  std::string stream_id;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t z_order = 0;     // Higher lies on top.
  int32_t input_type = 0;  // 0 automatic, 1 audio and video, 2 video only, 3 audio only.
};

// What the pusher asks of the room's mixed transcoding.
struct LiveTranscodingConfig {
  int32_t mixed_mode = 0;  // 1 manual, 2 pure audio, 3 preset layout, 4 screen share.
  int32_t app_id = 0;
  int32_t biz_id = 0;
  int32_t video_width = 0;
  int32_t video_height = 0;
  int32_t video_bitrate = 0;
  int32_t video_framerate = 15;
  int32_t video_gop = 2;
  int32_t background_color = 0;
  std::string background_image;
  int32_t audio_sample_rate = 48000;
  int32_t audio_bitrate = 0;
  int32_t audio_channels = 1;
  int32_t audio_codec = 0;
  std::string output_stream_id;
  std::string background_url;
  std::string extra;
  std::vector<LiveMixStream> mix_streams;
};

// The transport under an RTMP channel; also used as a bit mask.
enum ChannelType : int32_t { kChannelTcp = 1, kChannelQuic = 2, kChannelSrt = 4 };

std::string ChannelTypeToString(ChannelType type);

// One unit on the RTMP push path.
struct LiveAudioFrame {
  enum Type : int32_t { kSequenceHeader = 1, kRaw = 2 };

  std::unique_ptr<audio::AudioFrame> frame;
  int32_t type = kRaw;  // For a sequence header the packetizer builds the config from the frame's rate and channels.
};

}  // namespace mistra::live

namespace mistra::live {

// The live path reads FLV sound format 2 as MP3; the room's codec table has no name of its own for it.
inline constexpr auto kAudioCodecMp3 = static_cast<audio::AudioCodecFormat>(2);

}  // namespace mistra::live
