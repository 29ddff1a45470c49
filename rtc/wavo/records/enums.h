/*
 * Gives names to the numbers that the engine shares with the service, and declares the functions
 * that turn them into text. Values without an initialiser count on from the one before, so a new
 * enumerator in the middle would shift those after it, both on the wire and against the name lists
 * of the functions. An unnamed value needs a default branch in a switch; the text functions answer
 * it with a fallback.
 */
#pragma once

#include <cstdint>
#include <string>

#include "rtc/wavo/aliases.h"

// Most of these travel on the wire, so a variable may hold a value that has no name.
namespace wavo {

// Without a stated type an enum class is an int.
enum class ServerEnv { kOfficial, kDevelopment, kExperimental, kPstn, kOldOfficial, kOversea, kCustom };
enum class WavoMode : uint32_t { kNone, kRtc, kLive };
// The gap between 0 and 20 means that a role cannot serve as an index as it is.
enum class WavoRole : uint32_t { kNone = 0, kAnchor = 20, kAudience = 21 };
enum class CallMode : uint32_t { kAudioAndVideo = 1, kAudioOnly };
// 5 and 6 are unnamed, so kSubStream needs its explicit 7.
enum class StreamType : uint32_t { kNone, kAudio, kBigStream, kSmallStream, kCustomData, kSubStream = 7 };
// Starts at 1: a zeroed variable holds none of these modes.
enum class StreamRecvMode : uint32_t { kAuto = 1, kAudioOnly, kVideoOnly, kManual };
enum class MediaType { kAudio, kVideo };
enum class PerformanceMode { kDefault, kHighPerformance, kHighQuality };
enum class LogUploadMode { kNone, kOnJoinAndQuitRoom, kOnQuitRoom, kNever };
enum class ConnectionState { kInit, kDisconnected, kConnecting, kConnected };
// NetworkQualityIndicator::GetQuality() yields 1 to 5, the span from kExcellent to kVeryBad here;
// kUnknown and kDown lie outside it.
enum class WavoNetQuality : uint32_t { kUnknown, kExcellent, kGood, kPoor, kBad, kVeryBad, kDown };
// kClient is 0, so it is what a zeroed variable means.
enum class QosControlMode : uint32_t { kClient, kServer };
enum class VideoQosPreference : uint32_t { kNone, kSmooth, kClear };
enum class QosAppScene : uint32_t { kNone, kRtcAudioVideo, kRtcPureAudio, kOnlineChorus, kLive, kCloudRendering };
// Starts at 1, unlike MixedInputType, where 0 is a mode of its own.
enum class MixedMode { kManual = 1, kPureAudio, kPreset, kScreenShare };
enum class MixedInputType { kAuto, kAudioVideo, kPureVideo, kPureAudio, kWaterMark };
enum class UserType { kAuto, kLocal, kRemote };
enum class AudioCodec : uint32_t { kLcAac, kHeAac, kHeAacV2 };
enum class PublishMode { kNone, kBigStreamToCdn, kSubStreamToCdn, kMixStreamToCdn, kMixStreamToRoom };
enum class MixedTranscodingErrorCode { kSuccess, kRetryLater, kInvalidParameter, kRefused, kServerError, kTimeout };

// Codes by which the service tells apart the wrappers around the SDK.
using FrameworkType = uint32_t;
using ComponentType = uint32_t;

std::string EnvToString(ServerEnv env);
std::string ModeToString(WavoMode mode);
std::string RoleToString(WavoRole role);
std::string CallModeToString(CallMode mode);
std::string StreamTypeToString(StreamType type);
// Coarser than StreamTypeToString(): one word for the three video streams.
std::string StreamTypeToMainString(StreamType type);
// Gives "manual" for unnamed values as well, so the text cannot be turned back into a mode with
// certainty.
std::string RecvModeToString(StreamRecvMode mode);
std::string MediaTypeToString(MediaType type);
std::string PerformanceModeToString(PerformanceMode mode);
std::string LogUploadModeToString(LogUploadMode mode);
std::string ConnectionStateToString(ConnectionState state);
std::string QosControlModeToString(QosControlMode mode);
std::string VideoQosPreferenceToString(VideoQosPreference preference);
std::string QosAppSceneToString(QosAppScene scene);
std::string MixedModeToString(MixedMode mode);
std::string MixedInputTypeToString(MixedInputType type);
std::string UserTypeToString(UserType type);
std::string AudioCodecToString(AudioCodec codec);
std::string PublishModeToString(PublishMode mode);

// 1 for the big stream, 2 for the small one, 4 for the sub stream, else 0.
uint32_t StreamTypeToVideoSupportBitMask(StreamType type);

namespace internal {

// Counts from 0 in the order written, and RoomStateToString() takes its names from
// kRequestingAccessInfo on.
enum class RoomState {
  kNone,
  kRequestingAccessInfo,
  kRequestingJoinRoom,
  kJoinedRoom,
  kRequestingLeaveRoom,
  kLeftRoom,
  kReconnectScheduled,
};
// One byte wide, so a conversion from a wider number keeps its low eight bits: 258 would become 2,
// kTcp.
enum class TransportProtocol : uint8_t { kUdp = 1, kTcp };
enum class EnterRoomReason : int32_t { kUser = 1, kNetworkChanged, kSwitchRole, kLinkLost, kRoleRefused, kRedirect };
enum class QuitRoomReason : int32_t { kUser = 1, kAppTerminated, kSwitchRole, kKickedOut };
// Starts at 3, so the numbers have to be kept explicit.
enum class AuxVideoRequestType : int32_t { kAcquire = 3, kRelease = 4 };
enum class PublishMediaStreamType { kNone, kStart, kUpdate, kStop };

std::string RoomStateToString(RoomState state);
std::string TransportProtocolToString(TransportProtocol protocol);
std::string PublishMediaStreamTypeToString(PublishMediaStreamType type);

}  // namespace internal
}  // namespace wavo
