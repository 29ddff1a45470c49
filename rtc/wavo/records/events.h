#pragma once

#include <optional>
#include <unordered_set>

#include "rtc/wavo/records/enums.h"

namespace wavo {

// The milestones of a stay in a room, from which the completion report is built.
enum class KeyPathEvent : int32_t {
  kEnterRoomStarted = 30001,
  kAudioInitStarted,
  kCameraInitStarted,
  kTokenRequestStarted,
  kAccessRequestStarted,
  kEnterRequestStarted,
  kFirstVideoFrameSent,
  kUserListReceived,
  kEnterRoomFinished,
  kAudioInitFinished,
  kCameraInitFinished,
  kTokenRequestFinished,
  kAccessRequestFinished,
  kEnterRequestFinished,
  kExitRoomStarted = 31001,
  kExitRequestStarted,
  kAudioReleaseStarted,
  kCameraReleaseStarted,
  kExitRequestFinished = 31006,
  kAudioReleaseFinished,
  kCameraReleaseFinished,
  kFirstVideoPacketReceived = 32001,
  kFirstVideoFrameAssembled,
  kFirstVideoFrameDecoded,
  kFirstVideoFrameRendered,
  kFirstAudioPacketReceived,
  kFirstAudioFramePlayed,
  kVideoSubscribed,
  kReenterStarted = 34001,
  kRoleChanged = 35001,
  kAudioCaptureOpened,
  kAudioCaptureClosed,
  kVideoReferenceStrategy,
  kAudioSystemAbnormal = 36001,
  kAppBackgroundState = 37001,
  kConnected,
  kVideoPlaying = 38001,
  kHasVideo,
  kErrorOrWarning = 39001,
  kFunctionUsed = 40001,
};

struct KeyPathPoint {
  KeyPathEvent event{};
  int64_t value = 0;  // A result code, reason, role or state, by event.
  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
  uint64_t time = 0;  // Monotonic milliseconds.
  std::string text;
  std::string user_id;  // Stands for the tiny id where that is not known.
};

enum class EventID : uint32_t {
  kAppBackgroundState = 2001,
  kMediaError,
  kCameraInterrupted,
  kLocalAudioState = 3001,
  kRemoteAudioMuted,
  kPlayoutDeviceChanged = 3005,
  kCaptureDeviceChanged,
  kCameraStarted = 4001,
  kVideoProducerError,
  kEncoderTypeChanged = 4004,
  kDecoderTypeChanged,
  kLocalVideoState,
  kEncodeParams1,
  kEncodeParams2,
  kEncodeParams3,
  kRemoteVideoMuted = 4014,
  kRemoteViewState,
  kEncoderTypeChanged2,
  kEnterRoomRequested = 5001,
  kEnterRequestSent,
  kEnterRoomAnswered,
  kFirstVideoFrameSent,
  kHeartbeatTimeout,
  kRoomLeft = 5008,
  kFirstAudioFrameSent,
  kQosConfigChanged = 6001,
  kCustom = 100000,
};

// A monitored event, which travels with the next statistics report.
struct EventReport {
  // Time and text take no part, so that a set keeps only the first of repeated events.
  bool operator==(const EventReport& other) const {
    return id == other.id && user_id == other.user_id && stream_type == other.stream_type && param1 == other.param1 &&
           param2 == other.param2;
  }

  EventID id{};
  uint64_t time = 0;  // Milliseconds since 1970.
  std::string user_id;
  StreamType stream_type = StreamType::kNone;
  std::optional<uint32_t> param1;
  std::optional<uint32_t> param2;
  std::optional<std::string> text;
};

struct EventReportHash {
  size_t operator()(const EventReport& report) const {
    return std::hash<std::string>()(report.user_id) ^ static_cast<uint32_t>(report.id) ^
           static_cast<uint32_t>(report.stream_type) ^ report.param1.value_or(0) ^ report.param2.value_or(0);
  }
};

using EventReportSet = std::unordered_set<EventReport, EventReportHash>;

struct VideoOutputStatus {
  enum class Status { kInitial, kFrozen, kPlaying, kReset };

  std::string user_id;
  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
  Status status = Status::kInitial;
  std::optional<int64_t> frozen_ms;  // With kPlaying: the length of the freeze that it ends.
};

struct SpeedInfo {
  static constexpr uint32_t kNotMeasured = UINT32_MAX;

  bool success = false;
  std::string error_message;
  std::string ip;
  uint32_t rtt = kNotMeasured;
  float up_lost_rate = 0;
  float down_lost_rate = 0;
  uint32_t available_up_bandwidth = kNotMeasured;
  uint32_t available_down_bandwidth = kNotMeasured;
  uint32_t quality = 0;
};

}  // namespace wavo
