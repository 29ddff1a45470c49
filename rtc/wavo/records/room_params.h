/*
 * Gathers the parameter records for entering, switching and linking rooms, for messages, quality
 * control, audio selection and speed tests. They are plain data with defaults. A room may be named
 * by a number or by a string, and the functions at the end check either form and pick the one that
 * counts.
 */
#pragma once

#include <optional>
#include <vector>

#include "rtc/wavo/records/enums.h"

// What the engine's caller asks for.
namespace wavo {

// Like 0, it says that the string room id counts.
inline constexpr uint32_t kNoRoomId = UINT32_MAX;

struct WavoInitParams {
  uint32_t sdk_app_id = 0;
  std::string user_id;
  std::string user_sig;
  // The default 0 is not a valid numeric id, so str_room_id counts until this is set.
  uint32_t room_id = 0;
  std::string str_room_id;
  WavoMode mode = WavoMode::kNone;
  WavoRole role = WavoRole::kNone;
  CallMode media_type = CallMode::kAudioAndVideo;
  bool allow_receive_sub_video = true;
  std::string private_map_key;
  bool visible = true;
  bool room_type = false;
  // The default 3 is kH264Encode | kH264Decode, 1 + 2; adding kHevcDecode would make it 11.
  uint32_t support_video_codec = 3;  // VideoCodecSupport bits.
  uint32_t expect_video_codec = 1;
  bool allow_rps = true;
  uint32_t unlimited_gop = 0;  // Bits as by StreamTypeToVideoSupportBitMask.
  uint32_t encode_ability_level = 0;
  uint32_t decode_ability_level = 0;
  std::string stream_id;
  std::string business_info;
  std::string user_define_record_id;
  StreamRecvMode recv_mode = StreamRecvMode::kAuto;
};

// Each value is a bit of its own, and the enum is unscoped, so that the values combine into a
// uint32_t without casts.
enum VideoCodecSupport : uint32_t { kH264Encode = 1, kH264Decode = 2, kHevcEncode = 4, kHevcDecode = 8 };

struct SwitchRoomParams {
  uint32_t room_id = 0;
  std::string str_room_id;
  std::string user_sig;
  std::string private_map_key;
};

enum class RoomLinkType { kUser = 1, kRoom = 2 };

struct JoinOtherRoomParams {
  std::string origin_room_id;
  std::string destination_room_id;
  std::string destination_user_id;
  std::string signature;
  // The ids above are strings in either case; this flag travels beside them and does not change
  // how they are stored.
  bool numeric_room_ids = true;
  RoomLinkType link_type = RoomLinkType::kUser;
};

struct LeaveOtherRoomParams {
  std::string origin_room_id;
  std::string destination_room_id;
  std::string signature;
  bool numeric_room_ids = true;
  RoomLinkType link_type = RoomLinkType::kUser;
};

struct CustomMessageParams {
  uint32_t cmd_id = 0;
  std::string data;
  bool reliable = false;
  bool ordered = false;
};

struct SeiSendOptions {
  int32_t frame_number = 0;
  int32_t repeat_count = 0;
  uint32_t payload_type = 243;
};

struct QosConfigParams {
  QosControlMode control_mode = QosControlMode::kServer;
  // Empty means that no preference was given, which a default enum value could not express.
  std::optional<VideoQosPreference> preference;
  std::optional<QosAppScene> app_scene;
};

struct RemoteAudioSelectorParams {
  std::string ToString() const;

  uint32_t max_count = 0;
  std::vector<std::string> default_selected_users;
  bool is_ignore_server_config = false;
};

struct SpeedTestParams {
  uint32_t sdk_app_id = 0;
  std::string user_id;
  std::string user_sig;
  bool bandwidth_mode = false;
  int32_t expected_up_kbps = 0;
  int32_t expected_down_kbps = 0;
};

// False for 0 and for kNoRoomId; every other number passes.
bool IsRoomIdValid(uint32_t room_id);
// True for 1 to 64 printable ASCII characters, space included, without quotes, asterisk, slash,
// backslash or backtick.
bool IsRoomIdValid(const std::string& str_room_id);
// The numeric id in decimal if it is valid, else the string id.
std::string ToStringRoomId(uint32_t room_id, const std::string& str_room_id);

}  // namespace wavo
