#pragma once

#include <optional>
#include <set>
#include <string>

#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/video/types/enums.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

struct EncodeAbility {
  bool supports_rps = false;
  bool supports_hevc = false;
  bool supports_svc = false;
};

struct DecodeAbility {
  bool supports_rps = false;
  bool supports_hevc = false;
  bool supports_svc = false;
};

struct EncoderProperty {
  EncoderType encoder_type{};
  ReferenceStrategy reference_strategy = ReferenceStrategy::kGop;
  VideoCodec codec = VideoCodec::kH264;
  HardwareEncoderType hardware_encoder_type = HardwareEncoderType::kDefault;

  bool operator==(const EncoderProperty&) const = default;
};

struct DecoderProperty {
  DecoderType decoder_type = DecoderType::kSoftware;
  VideoCodec codec = VideoCodec::kH264;

  bool operator==(const DecoderProperty&) const = default;
};

std::string EncodeAbilityToString(EncodeAbility ability);
std::string DecodeAbilityToString(DecodeAbility ability);
std::string EncoderPropertyToString(EncoderProperty property);
std::string DecoderPropertyToString(DecoderProperty property);

struct VideoDeviceInfo {
  std::string device_id;
  std::string device_name;
};

struct DecoderCapability {
  bool isSupportVideoCodec(VideoCodec codec) const { return codecs.contains(codec); }

  std::set<VideoCodec> codecs{VideoCodec::kH264};
};

// What the software encoder is started with.
struct VideoEncodeParams {
  int width = 720;
  int height = 1280;
  uint32_t framerate = 15;
  uint32_t bitrate = 1500;  // kbit/s; 0 derives it from the size.
  int gop = 1;              // Seconds; INT32_MAX is unlimited.
  int min_qp = 0;
  int max_qp = 51;
  int profile = 2;  // 0 Baseline, 1 Main, 2 High.
  bool enables_rps = false;
  bool enables_b_frame = false;
  bool full_iframe = false;
  bool annexb = true;  // Otherwise each unit follows its 4-byte length.
  uint32_t base_frame_index = 20;
  uint32_t base_gop_index = 2;
  bool enables_svc = false;  // Three temporal layers.
  bool enables_roi = false;
  EncodeUsage encode_usage = EncodeUsage::kCameraRealTime;
  int complexity = 1;  // 0 low, 2 high, all else medium.
  int thread_number = 1;
};

struct BeautyParams {
  // Takes over what `other` sets.
  void Update(const BeautyParams& other);

  std::optional<BeautyStyle> style;
  std::optional<float> beauty_level;
  std::optional<float> whiteness_level;
  std::optional<float> ruddy_level;
  std::optional<float> filter_strength;
};

struct RenderParams {
  std::string ToString() const;

  std::optional<FillMode> render_mode;
  std::optional<MirrorMode> mirror_mode;
  std::optional<int> rotation;  // Degrees.
};

struct CaptureParams {
  // Takes over the source and what `other` sets; without `skip_empty`, also what it leaves empty.
  void Update(const CaptureParams& other, bool skip_empty);
  std::string ToString() const;

  SourceType source = SourceType::kCamera;
  std::optional<bool> is_front;
  std::optional<ImageHandle> image;  // Shown in place of a camera picture.
  std::optional<ProducerMode> mode;
  std::optional<int> framerate;
  std::optional<int> width;
  std::optional<int> height;
  std::optional<bool> is_screen_auto_rotate;
  std::optional<Rect> crop_rect;
  std::optional<VideoDeviceInfo> device_info;
  std::optional<bool> captures_screen;  // Rather than a window.
  std::optional<uint64_t> source_id;
  std::optional<bool> captures_cursor;
  std::optional<bool> highlight;
  std::optional<int> highlight_color;
  std::optional<int> highlight_width;
  // Only carried, for the room layer.
  std::optional<bool> enables_high_performance;
  std::optional<bool> captures_child_windows;
  std::optional<std::string> source_name;
};

struct EncodeParams {
  // Takes over what `other` sets; without `skip_empty`, also what it leaves empty.
  void Update(const EncodeParams& other, bool skip_empty);
  std::string ToString() const;

  std::optional<int> width;
  std::optional<int> height;
  std::optional<ResolutionMode> resolution_mode;
  std::optional<int> framerate;
  std::optional<int> bitrate;  // kbit/s.
  std::optional<int> gop;
  std::optional<uint32_t> min_qp;
  std::optional<uint32_t> max_qp;
  std::optional<int> profile;
  std::optional<RcMethod> rc_method;
  std::optional<bool> realtime;
  std::optional<bool> enables_hevc;
  std::optional<bool> enables_b_frame;
  std::optional<bool> full_iframe;
  std::optional<bool> annexb;
  std::optional<ReferenceStrategy> reference_strategy;
  std::optional<bool> is_transcoding_mode;
  std::optional<uint64_t> base_frame_index;
  std::optional<uint64_t> base_gop_index;
  std::optional<uint32_t> thread_number;
  std::optional<uint32_t> complexity;
};

}  // namespace mistra::video
