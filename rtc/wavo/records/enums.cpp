/*
 * Turns enum values into text. Nearly all of it goes through NameOf(), which takes the names in
 * the order of the values and a fallback for the rest, so a value that came off the wire without a
 * name still gives a string. A change to the order or start of an enum needs the same change in
 * its list here.
 */
#include "rtc/wavo/records/enums.h"

namespace wavo {
namespace {

// `names` are those of the consecutive values from `first` on.
template <class Enum>
std::string NameOf(Enum value, int first, std::initializer_list<const char*> names, const char* otherwise) {
  // Widened before the subtraction: for an unsigned enum, 0 - 1 would wrap to a huge index, but
  // here it is -1 and gives the fallback.
  const int64_t index = static_cast<int64_t>(value) - first;
  return index >= 0 && index < std::ssize(names) ? names.begin()[index] : otherwise;
}

}  // namespace

std::string EnvToString(ServerEnv env) {
  // Counts from 0, so kCustom, the seventh value, takes the seventh name.
  return NameOf(env, 0, {"Official", "Development", "Experimental", "Pstn", "OldOfficial", "Oversea", "Custom"},
                "unknown");
}

// kNone is 0 and lies before the first name, so it reads "none" just as an unknown value does.
std::string ModeToString(WavoMode mode) { return NameOf(mode, 1, {"rtc", "live"}, "none"); }

// The roles start at 20: 21 gives index 1, "audience", and 0 gives -20, "none".
std::string RoleToString(WavoRole role) { return NameOf(role, 20, {"anchor", "audience"}, "none"); }

std::string CallModeToString(CallMode mode) {
  return NameOf(mode, 1, {"audio_and_video_call", "audio_only_call"}, "Unknown");
}

std::string StreamTypeToString(StreamType type) {
  // The values 5 and 6 have no enumerator. Their two fillers keep "SubStream" at index 6, which is
  // 7 - 1.
  return NameOf(type, 1, {"Audio", "BigStream", "SmallStream", "CustomData", "Unknown", "Unknown", "SubStream"},
                "Unknown");
}

std::string StreamTypeToMainString(StreamType type) {
  // The big, small and sub streams all become "video", so the text does not tell them apart.
  return NameOf(type, 1, {"audio", "video", "video", "custom", "unknown", "unknown", "video"}, "unknown");
}

std::string RecvModeToString(StreamRecvMode mode) {
  // kManual is 4, past the three names, and gets its text from the fallback, which it shares with
  // unknown values.
  return NameOf(mode, 1, {"auto", "audio_only", "video_only"}, "manual");
}

std::string MediaTypeToString(MediaType type) { return NameOf(type, 0, {"audio", "video"}, "unknown"); }

std::string PerformanceModeToString(PerformanceMode mode) {
  // kDefault is 0 and relies on the fallback too.
  return NameOf(mode, 1, {"high_performance", "high_quality"}, "default");
}

std::string LogUploadModeToString(LogUploadMode mode) {
  return NameOf(mode, 1, {"on_join_and_quit_room", "on_quit_room"}, "none");
}

std::string ConnectionStateToString(ConnectionState state) {
  return NameOf(state, 0, {"INIT", "DISCONNECTED", "CONNECTING", "CONNECTED"}, "UNKNOWN");
}

std::string QosControlModeToString(QosControlMode mode) { return NameOf(mode, 0, {"client", "server"}, "Unknown"); }

std::string VideoQosPreferenceToString(VideoQosPreference preference) {
  // The list starts at kSmooth, so kNone reads "Unknown".
  return NameOf(preference, 1, {"smooth", "clear"}, "Unknown");
}

std::string QosAppSceneToString(QosAppScene scene) {
  return NameOf(scene, 1, {"rtc_audio_video", "rtc_pure_audio", "online_chorus", "live", "cloud_rendering"}, "Unknown");
}

std::string MixedModeToString(MixedMode mode) {
  return NameOf(mode, 1, {"manual", "pure_audio", "preset", "screen_share"}, "unknown");
}

std::string MixedInputTypeToString(MixedInputType type) {
  return NameOf(type, 0, {"auto", "audio_video", "pure_video", "pure_audio", "water_mark"}, "unknown");
}

std::string UserTypeToString(UserType type) { return NameOf(type, 0, {"auto", "local", "remote"}, "unknown"); }

std::string AudioCodecToString(AudioCodec codec) {
  return NameOf(codec, 0, {"LC-AAC", "HE-AAC", "HE-AACv2"}, "Unknown");
}

std::string PublishModeToString(PublishMode mode) {
  // kNone is 0 and gives "Unknown"; kMixStreamToRoom is 4 and gives the last name.
  return NameOf(mode, 1,
                {"PublishBigStreamToCdn", "PublishSubStreamToCdn", "PublishMixStreamToCdn", "PublishMixStreamToRoom"},
                "Unknown");
}

std::string internal::RoomStateToString(RoomState state) {
  return NameOf(state, 1,
                {"RequestingAccessInfo", "RequestingJoinRoom", "JoinedRoom", "RequestingLeaveRoom", "LeftRoom"},
                "None");
}

std::string internal::TransportProtocolToString(TransportProtocol protocol) {
  // This enum has no zero value, so a zeroed one reads "Unknown".
  return NameOf(protocol, 1, {"UDP", "TCP"}, "Unknown");
}

std::string internal::PublishMediaStreamTypeToString(PublishMediaStreamType type) {
  return NameOf(type, 1, {"StartPublishMediaStream", "UpdatePublishMediaStream", "StopPublishMediaStream"}, "None");
}

// Each video stream has a bit of its own, so results can be joined with |: big and sub give 5.
// Audio and custom data add nothing.
uint32_t StreamTypeToVideoSupportBitMask(StreamType type) {
  switch (type) {
    case StreamType::kBigStream:
      return 1;
    case StreamType::kSmallStream:
      return 2;
    case StreamType::kSubStream:
      return 4;
    default:
      return 0;
  }
}

}  // namespace wavo
