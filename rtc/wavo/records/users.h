#pragma once

#include <list>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/task/clock.h"
#include "rtc/wavo/records/enums.h"

namespace wavo {

// The pseudo-user under which the server sends its own audio mix.
inline constexpr uint64_t kServerAudioMixTinyId = 0x7EEEEEEE22222222;
inline constexpr char kServerAudioMixUserId[] = "wavo_server_audio_mix";

// Which streams a user publishes, and which of them are muted.
struct MediaState {
  enum Flag : uint32_t {
    kBigVideo = 0x001,
    kSmallVideo = 0x002,
    kAuxVideo = 0x004,
    kAudio = 0x008,
    kVideoMuted = 0x010,
    kAuxVideoMuted = 0x020,
    kAudioMuted = 0x040,
    kLinkedIn = 0x080,  // From another room.
    kCustomData = 0x100,
    kCustomDataMuted = 0x200,
  };

  // Whether any of the flags is set.
  bool Has(uint32_t flags) const { return (bits & flags) != 0; }
  std::string StateToString() const;
  bool operator==(const MediaState&) const = default;

  uint32_t bits = 0;
};

// What has been decided about receiving one user's streams.
struct AvSubscriptionState {
  enum class Soft { kNone, kSubscribed, kUnsubscribed };

  // MediaState flags: a stream's own means explicitly subscribed, its mute flag explicitly unsubscribed.
  uint32_t flags = 0;
  // When a stream was unsubscribed, or first received automatically.
  std::map<StreamType, task::TimePoint> time_marks;
  Soft video_soft_state = Soft::kNone;
  Soft sub_video_soft_state = Soft::kNone;
  StreamType preferred_video = StreamType::kBigStream;
};

// A publishing user; also an entry of a subscription request, whose state then says what is wanted.
struct UserInfo {
  bool operator<(const UserInfo& other) const { return tiny_id < other.tiny_id; }

  uint64_t tiny_id = 0;
  std::string user_id;
  uint32_t server_value = 0;
  MediaState state;
  MediaState previous_state;
  AvSubscriptionState subscription;
  bool is_mixing_robot = false;
  bool mixed_with_self = false;
};

struct MixingRobotInfo {
  uint64_t tiny_id = 0;
  std::string user_id;
  MediaState state;
  std::list<UserInfo> users;
};

// A member of the room, whether it publishes or not.
struct RemoteUserInfo {
  uint64_t tiny_id = 0;
  std::string user_id;
  WavoRole role = WavoRole::kNone;
  std::optional<uint32_t> exit_reason;
};

struct UserSyncState {
  enum class Action : uint32_t { kEnter = 1, kExit = 2 };

  static void Fields(auto& m, auto field) {
    field(1, m.tiny_id);
    field(2, m.exit_reason);
    field(3, m.user_id);
    field(4, m.role);
    field(5, m.action);
  }

  uint64_t tiny_id = 0;
  std::string user_id;
  WavoRole role = WavoRole::kNone;
  std::optional<Action> action;
  std::optional<uint32_t> exit_reason;
};

struct ChannelId {
  std::string ToString() const;
  auto operator<=>(const ChannelId&) const = default;

  std::string user_id;
  StreamType stream_type = StreamType::kNone;
};

namespace internal {

struct InnerChannelId {
  InnerChannelId(uint64_t tiny_id, StreamType stream_type, std::string user_id = {})
      : user_id(std::move(user_id)), stream_type(stream_type), tiny_id(tiny_id) {}

  std::string ToString() const;
  // The user id takes no part: media may arrive before it is known.
  bool operator==(const InnerChannelId& other) const {
    return tiny_id == other.tiny_id && stream_type == other.stream_type;
  }

  std::string user_id;
  StreamType stream_type;
  uint64_t tiny_id;
};

}  // namespace internal
}  // namespace wavo
