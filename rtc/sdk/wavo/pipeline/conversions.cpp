/*
 * Translates enumerations between the application's side, the engine and the media code, and
 * builds time-stamped reports. Some conversions are switches; others cast the number, which holds
 * only while both enumerations give the same number to the same meaning. What an unmatched value
 * becomes differs from one function to the next.
 */
#include "rtc/sdk/wavo/pipeline/conversions.h"

#include "platform/task/clock.h"
#include "rtc/wavo/records/environment.h"

namespace mistra::wavo {

video::VideoStreamType ToVideoStreamType(StreamType type) {
  // Goes through the Wavo type, so whatever is not small, sub or custom data, such as kAudio,
  // comes out as the big stream.
  return static_cast<video::VideoStreamType>(ToWavoStreamType(type));
}

video::VideoStreamType ToVideoStreamType(WavoVideoStreamType type) {
  return IsValidStreamType(type) ? static_cast<video::VideoStreamType>(type) : video::VideoStreamType::kBigStream;
}

WavoVideoStreamType ToWavoStreamType(StreamType type) {
  switch (type) {
    case StreamType::kSmallStream:
      return WavoVideoStreamType::kSmall;
    case StreamType::kSubStream:
      return WavoVideoStreamType::kSub;
    case StreamType::kCustomData:
      return WavoVideoStreamType::kCustomData;
    default:
      return WavoVideoStreamType::kBig;
  }
}

WavoVideoStreamType ToWavoStreamType(video::VideoStreamType type) {
  const auto same_number = static_cast<WavoVideoStreamType>(type);
  // The check comes after the cast, and a number that is no Wavo stream type falls back to kBig.
  return IsValidStreamType(same_number) ? same_number : WavoVideoStreamType::kBig;
}

// Unlike the opposite direction, a number outside the four cases becomes kNone and not the big
// stream. With no default label, a compiler can warn about an enumerator that has no case.
StreamType TransferWavoVideoStreamType(WavoVideoStreamType type) {
  switch (type) {
    case WavoVideoStreamType::kBig:
      return StreamType::kBigStream;
    case WavoVideoStreamType::kSmall:
      return StreamType::kSmallStream;
    case WavoVideoStreamType::kSub:
      return StreamType::kSubStream;
    case WavoVideoStreamType::kCustomData:
      return StreamType::kCustomData;
  }
  return StreamType::kNone;
}

audio::AudioQuality WavoAudioQualityToAudioQuality(WavoAudioQuality quality) {
  // The range test counts on the known qualities lying without gaps between kSpeech and kMusic; a
  // number outside gives kUnknown.
  const bool known = quality >= WavoAudioQuality::kSpeech && quality <= WavoAudioQuality::kMusic;
  return known ? static_cast<audio::AudioQuality>(quality) : audio::AudioQuality::kUnknown;
}

// The number goes over unchanged, so the two enumerations must agree value by value.
audio::AppScene WavoAppSceneToAppScene(WavoAppScene scene) { return static_cast<audio::AppScene>(scene); }

LogSetting::LogLevel TransferWavoLogLevel(WavoLogLevel level) {
  using Level = LogSetting::LogLevel;
  switch (level) {
    case WavoLogLevel::kVerbose:
      return Level::kVerbose;
    case WavoLogLevel::kWarning:
      return Level::kWarning;
    case WavoLogLevel::kError:
      return Level::kError;
    case WavoLogLevel::kFatal:
      return Level::kFatal;
    case WavoLogLevel::kNone:
      return Level::kNone;
    default:
      return Level::kInfo;
  }
}

::wavo::VideoQosPreference TransferWavoVideoQosPreference(WavoVideoQosPreference preference) {
  using enum ::wavo::VideoQosPreference;
  // Anything but kClear counts as kSmooth.
  return preference == WavoVideoQosPreference::kClear ? kClear : kSmooth;
}

::wavo::QosControlMode TransferWavoQosControlMode(WavoQosControlMode mode) {
  using enum ::wavo::QosControlMode;
  return mode == WavoQosControlMode::kClient ? kClient : kServer;
}

// A frozen picture is told as loading, and a status that is neither frozen nor playing as stopped.
WavoAVStatusType ToWavoAVStatusType(::wavo::VideoOutputStatus::Status status) {
  switch (status) {
    case ::wavo::VideoOutputStatus::Status::kFrozen:
      return WavoAVStatusType::kLoading;
    case ::wavo::VideoOutputStatus::Status::kPlaying:
      return WavoAVStatusType::kPlaying;
    default:
      return WavoAVStatusType::kStopped;
  }
}

::wavo::EventReport CreateEventReport(EventID id, const std::string& user_id, std::optional<uint32_t> first,
                                      std::optional<uint32_t> second, StreamType type) {
  // Stamped with NTP time, whereas CreateKeyPathPoint reads the platform's clock, so the two
  // stamps need not agree.
  return {.id = id,
          .time = ::wavo::GetNtpTime(),
          .user_id = user_id,
          .stream_type = type,
          .param1 = first,
          .param2 = second};
}

::wavo::KeyPathPoint CreateKeyPathPoint(KeyPathEvent event, int64_t value) {
  return {.event = event, .value = value, .time = static_cast<uint64_t>(platform::task::NowMs())};
}

}  // namespace mistra::wavo
