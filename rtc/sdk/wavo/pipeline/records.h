#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

// The values that cross between a room API object and its pipeline. An enumeration may hold a value without a name.
namespace mistra::wavo::internal {

enum class WavoRoleType : int32_t { kAnchor = 20, kAudience = 21 };
enum class WavoAppScene : int32_t { kVideoCall, kLive, kAudioCall, kVoiceChatRoom };
// The last is no video, and no public operation accepts it.
enum class WavoVideoStreamType : int32_t { kBig, kSmall, kSub, kCustomData };
enum class WavoAudioQuality : int32_t { kSpeech = 1, kDefault, kMusic };
enum class WavoQosControlMode : int32_t { kClient, kServer };
enum class WavoVideoQosPreference : int32_t { kSmooth = 1, kClear };
enum class WavoAudiencePlayType : int32_t { kNormal, kLowDelay };
enum class WavoVideoResolutionMode : int32_t { kLandscape, kPortrait };
enum class WavoScreenCaptureSourceType : int32_t { kUnknown = -1, kWindow, kScreen };
enum class WavoQuality : int32_t { kUnknown, kExcellent, kGood, kPoor, kBad, kVeryBad, kDown };
enum class WavoAVStatusType : int32_t { kStopped, kPlaying, kLoading };
enum class WavoLogLevel : int32_t { kVerbose, kDebug, kInfo, kWarning, kError, kFatal, kNone };
// A code of the table in WavoVideoResolutionToSize.
enum class WavoVideoResolution : int32_t {};

struct WavoParams {
  uint32_t sdk_app_id = 0;
  std::string user_id;
  std::string user_sig;  // Never logged.
  uint32_t room_id = 0;
  std::string str_room_id;
  WavoRoleType role = WavoRoleType::kAnchor;
  std::string stream_id;
  std::string user_define_record_id;
  std::string private_map_key;  // Never logged.
  std::string business_info;
};

struct WavoSwitchRoomConfig {
  uint32_t room_id = 0;
  std::string str_room_id;
  std::string user_sig;
  std::string private_map_key;
};

struct WavoNetworkQosParam {
  WavoVideoQosPreference preference = WavoVideoQosPreference::kClear;
  WavoQosControlMode control_mode = WavoQosControlMode::kServer;
};

// Only the values that are present are applied.
struct WavoVideoEncParams {
  std::optional<uint32_t> video_resolution;       // A WavoVideoResolution; counts only together with the mode.
  std::optional<uint32_t> video_resolution_mode;  // A WavoVideoResolutionMode.
  std::optional<uint32_t> video_fps;
  std::optional<uint32_t> video_bitrate;  // kbit/s.
  std::optional<uint32_t> min_video_bitrate;
  std::optional<uint32_t> enable_adjust_resolution;
  std::optional<uint32_t> video_width;  // These two win over the resolution code.
  std::optional<uint32_t> video_height;
  std::optional<uint32_t> rc_method;  // A video::RcMethod.
  std::optional<uint32_t> gop;
  std::optional<uint32_t> min_qp;
  std::optional<uint32_t> max_qp;
  std::optional<uint32_t> strategy;  // A video::EncoderStrategy.
  std::optional<uint32_t> thread_number;
  std::optional<uint32_t> complexity;
};

struct WavoQualityInfo {
  bool operator==(const std::string& other_user_id) const { return user_id == other_user_id; }

  std::string user_id;  // Empty for the local user.
  WavoQuality quality = WavoQuality::kUnknown;
};

struct WavoVolumeInfo {
  std::string user_id;  // Empty for the local user.
  uint32_t volume = 0;
  int32_t vad = 0;
};

struct WavoLocalStatistics {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frame_rate = 0;
  uint32_t video_bitrate = 0;
  uint32_t audio_sample_rate = 0;
  uint32_t audio_bitrate = 0;
  WavoVideoStreamType stream_type = WavoVideoStreamType::kBig;
  uint32_t audio_capture_state = 0;
};

struct WavoRemoteStatistics {
  std::string user_id;
  uint32_t audio_packet_loss = 0;
  uint32_t video_packet_loss = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frame_rate = 0;
  uint32_t video_bitrate = 0;
  uint32_t audio_sample_rate = 0;
  uint32_t audio_bitrate = 0;
  uint32_t jitter_buffer_delay = 0;
  uint32_t point2point_delay = 0;
  uint32_t audio_total_block_time = 0;
  uint32_t audio_block_rate = 0;
  uint32_t video_total_block_time = 0;
  uint32_t video_block_rate = 0;
  WavoVideoStreamType stream_type = WavoVideoStreamType::kBig;
};

struct WavoStatistics {
  uint32_t up_loss = 0;
  uint32_t down_loss = 0;
  uint32_t app_cpu = 0;
  uint32_t system_cpu = 0;
  uint32_t rtt = 0;
  uint32_t gateway_rtt = 0;
  uint32_t received_bytes = 0;
  uint32_t sent_bytes = 0;
  std::vector<WavoLocalStatistics> local_statistics;
  std::vector<WavoRemoteStatistics> remote_statistics;
};

struct WavoAudioRecordingParams {
  enum Content : int32_t { kAll, kLocal, kRemote };

  std::string file_path;
  int32_t recording_content = kAll;
};

struct WavoLocalRecordingParams {
  enum Type : int32_t { kAudio, kVideo, kBoth };

  std::string file_path;
  int32_t record_type = kBoth;
  int32_t interval = -1;  // Milliseconds between progress events; below 1 there are none.
};

// Four bytes a pixel.
struct WavoImageBuffer {
  CopyOnWriteBuffer buffer;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct WavoScreenCaptureSourceInfo {
  WavoScreenCaptureSourceType type = WavoScreenCaptureSourceType::kUnknown;
  int64_t source_id = 0;
  std::string source_name;
  WavoImageBuffer thumbnail;
  WavoImageBuffer icon;
  bool is_minimize_window = false;
  bool is_main_screen = false;
};

// For log lines. Each is empty for a value without a name.
std::string RoleTypeToString(WavoRoleType role);
std::string VideoStreamTypeToString(WavoVideoStreamType type);
std::string AudioQualityToString(WavoAudioQuality quality);
std::string WavoQosControlModeToString(WavoQosControlMode mode);
std::string WavoVideoQosPreferenceToString(WavoVideoQosPreference preference);
std::string AudiencePlayTypeToString(WavoAudiencePlayType type);

// Big, small or sub.
bool IsValidStreamType(WavoVideoStreamType type);

// Width and height. An unknown code gives 640 by 360.
std::pair<uint32_t, uint32_t> WavoVideoResolutionToSize(WavoVideoResolution resolution, WavoVideoResolutionMode mode);
// What the settings ask for, explicitly or else by their resolution code.
std::pair<std::optional<uint32_t>, std::optional<uint32_t>> EncodedSize(const WavoVideoEncParams& settings);

}  // namespace mistra::wavo::internal

namespace mistra::wavo {
using namespace internal;
}
