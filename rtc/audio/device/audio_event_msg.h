#pragma once

#include <vector>

#include "rtc/audio/device/audio_device_info.h"
#include "rtc/mistra_base/util/event_msg.h"

namespace mistra::audio {

enum class VykMistraError : int32_t {
  kNone = 0,
  kMicrophoneNotAuthorized = -1317,
  kLoopbackStartFailed = -1330,
  kLoopbackInstallNotAuthorized = -1331,
  kLoopbackInstallFailed = -1332,
  kLoopbackInstalledNeedsRestart = -1333,
};

enum class VykMistraWarning : int32_t { kCaptureDeviceAbnormal = 1204, kPlayoutDeviceAbnormal = 1205 };

// No audio warning comes often enough to be held back from the application.
constexpr bool IsNeedReportWarningEvent(VykMistraWarning) { return true; }

struct AudioEventMsg : EventMsg {
  static constexpr char kTag[] = "AudioDevice: ";

  explicit AudioEventMsg(const std::string& text, std::string extra = {}) : EventMsg(kTag + text, std::move(extra)) {}
  AudioEventMsg(const std::string& text, const SystemError& error, const std::string& extra)
      : EventMsg(kTag + text + error.CodeToString(), error.message + extra) {}
};

namespace audio_base_msg {

inline constexpr char kCaptureStarted[] = "start capture device success. ";
inline constexpr char kCaptureStopped[] = "stop capture device success. ";
inline constexpr char kPlayoutStarted[] = "start play device success. ";
inline constexpr char kPlayoutStopped[] = "stop play device success. ";
inline constexpr char kSystemLoopbackStarted[] = "start system loopback device success. ";
inline constexpr char kSystemLoopbackStopped[] = "stop system loopback device success. ";
inline constexpr char kStartCaptureFailed[] = "start capture device failed. ";
inline constexpr char kStopCaptureFailed[] = "stop capture device failed. ";
inline constexpr char kStartPlayoutFailed[] = "start play device failed. ";
inline constexpr char kStopPlayoutFailed[] = "stop play device failed. ";
inline constexpr char kStartSystemLoopbackFailed[] = "start system loopback device failed. ";
inline constexpr char kStopSystemLoopbackFailed[] = "stop system loopback device failed. ";
inline constexpr char kCaptureDeviceNotAuthorized[] = "no microphone permission. ";
inline constexpr char kCaptureDeviceAbnormal[] = "may be a problem with the audio capture device. ";
inline constexpr char kPlayoutDeviceAbnormal[] = "may be a problem with the audio playback device. ";
inline constexpr char kSystemLoopbackDeviceAbnormal[] = "may be a problem with the audio system loopback device. ";
inline constexpr char kAudioUnitRenderFailed[] = "restore audio session category failed. ";

std::string VolumeChangedToString(DeviceDirection direction, int volume);
std::string DeviceChangedToString(const AudioDeviceInfo& from, const AudioDeviceInfo& to);
std::string DevicesAddedToString(const std::vector<AudioDeviceInfo>& devices);
std::string DevicesRemovedToString(const std::vector<AudioDeviceInfo>& devices);
std::string MuteStateChangedToString(DeviceDirection direction, bool muted);

}  // namespace audio_base_msg
}  // namespace mistra::audio
