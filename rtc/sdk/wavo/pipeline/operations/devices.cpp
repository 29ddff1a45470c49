// What the microphone, the speaker, the cameras and their tests report.
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

using manager::internal::MediaDeviceType;

// After these the microphone is not running: failed to start, not authorised, refused its settings, occupied.
constexpr int kMicrophoneErrors[] = {-1302, -1317, -1318, -1319};
// Arrives as a warning, not as an error, yet OnAudioWarning treats it as a microphone that is not
// running.
constexpr int kMicrophoneNotAuthorizedWarning = 1203;

// Values of monitor events.
constexpr uint32_t kMicrophonePermissionDenied = 4;
// Numbered from zero in this order: 0 muted, 1 unmuted, 2 replaced. The numbers leave the process
// as event values through Report, so new entries belong at the end.
enum DeviceChange : uint32_t { kMuted, kUnmuted, kReplaced };

}  // namespace

// Writes the same text to the log and to the local user's audio dashboard. The file and line
// recorded are those of this helper, which is why callers pass their own __func__ as the name.
void Pipeline::TraceAudioEvent(const char* name, Text text, LogMessageLevel level) const {
  LogMessage(__FILE__, __LINE__, level, logger_, name, true).Write(text);
  AppendLocalDashboardLog(StreamType::kAudio, text);
}

// Every error is traced and told to the client, but only the listed microphone errors change the
// pipeline's own state.
void Pipeline::OnAudioError(audio::VykMistraError code, AudioEvent event) {
  TraceAudioEvent(__func__, Format("Error code: {}, msg: {}", code, event), LogMessageLevel::kError);
  if (code == audio::VykMistraError::kMicrophoneNotAuthorized)
    Report(EventID::kMediaError, kMicrophonePermissionDenied);
  // The listed codes mean that capture has ended or never began. Any other error leaves the flag
  // as it was, because audio may still be running.
  if (std::ranges::count(kMicrophoneErrors, static_cast<int>(code)) > 0) local_audio_running_ = false;
  Tell(&PipelineClient::OnError, static_cast<int>(code), event.text);
}

// The missing permission is reported with the same event and value as in OnAudioError, so both
// routes look alike to the monitor.
void Pipeline::OnAudioWarning(audio::VykMistraWarning code, AudioEvent event) {
  TraceAudioEvent(__func__, Format("Warning code: {}, msg: {}", code, event), LogMessageLevel::kWarning);
  if (static_cast<int>(code) == kMicrophoneNotAuthorizedWarning) {
    Report(EventID::kMediaError, kMicrophonePermissionDenied);
    local_audio_running_ = false;
  }
  // The last argument is an empty JSON object, while the video warning further down passes a null
  // value. A client has to cope with both.
  Tell(&PipelineClient::OnWarning, static_cast<int>(code), event.text, Json::Value(Json::objectValue));
}

void Pipeline::OnAudioCaptureStarted(AudioEvent event) {
  TraceAudioEvent(__func__, event.ToString());
  engine_->AddKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kAudioInitFinished));
  Tell(&PipelineClient::OnMicDidReady);
}

void Pipeline::OnAudioCaptureStopped(AudioEvent event) {
  TraceAudioEvent(__func__, event.ToString());
  MISTRA_LOG(kInfo, "WavoPipeline-main:set stop local audio flag");
  engine_->AddKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kAudioReleaseFinished));
  // Cleared before the call below, so whatever DoExitRoomByRunningModule checks already finds
  // local audio stopped.
  local_audio_running_ = false;
  DoExitRoomByRunningModule();
}

void Pipeline::OnAudioPlayoutStarted(AudioEvent event) { TraceAudioEvent(__func__, event.ToString()); }
void Pipeline::OnAudioPlayoutStopped(AudioEvent event) { TraceAudioEvent(__func__, event.ToString()); }
void Pipeline::OnAudioSystemLoopbackStopped(AudioEvent event) { TraceAudioEvent(__func__, event.ToString()); }

void Pipeline::OnAudioSystemLoopbackStarted(audio::VykMistraError result, AudioEvent event) {
  TraceAudioEvent(__func__, event.ToString());
  // The client is called with whatever result came, without a test for failure here. It has to
  // look at the code itself.
  Tell(&PipelineClient::OnAudioSystemLoopbackError, static_cast<int>(result));
}

// A switch to another microphone is told to the client as that device becoming active, and to the
// monitor as a replacement.
void Pipeline::OnAudioCaptureDeviceChanged(AudioEvent event, const audio::AudioDeviceInfo& device) {
  TraceAudioEvent(__func__, event.ToString());
  DispatchDeviceChangeEvent(device, MediaDeviceState::kActive);
  Report(EventID::kCaptureDeviceChanged, kReplaced);
}

void Pipeline::OnAudioPlayoutDeviceChanged(AudioEvent event, const audio::AudioDeviceInfo& device) {
  TraceAudioEvent(__func__, event.ToString());
  DispatchDeviceChangeEvent(device, MediaDeviceState::kActive);
  Report(EventID::kPlayoutDeviceChanged, kReplaced);
}

// Volume and mute state arrive in separate callbacks, but the client is told both at once. The
// last value of each is therefore kept in microphone_. With a volume of 40 and the microphone not
// muted, a mute event gives the client 40 and true.
void Pipeline::OnAudioCaptureDeviceVolumeChanged(AudioEvent event, int volume) {
  TraceAudioEvent(__func__, event.ToString());
  microphone_.volume = volume;
  Tell(&PipelineClient::OnAudioDeviceCaptureVolumeChanged, microphone_.volume, microphone_.muted);
}

// Works like the capture side, with speaker_ holding the last pair, so the two devices never mix
// their values.
void Pipeline::OnAudioPlayoutDeviceVolumeChanged(AudioEvent event, int volume) {
  TraceAudioEvent(__func__, event.ToString());
  speaker_.volume = volume;
  Tell(&PipelineClient::OnAudioDevicePlayoutVolumeChanged, speaker_.volume, speaker_.muted);
}

void Pipeline::OnAudioCaptureDeviceMuteStateChanged(AudioEvent event, bool muted) {
  TraceAudioEvent(__func__, event.ToString());
  // Mute changes also go to the monitor, which volume changes do not.
  Report(EventID::kCaptureDeviceChanged, muted ? kMuted : kUnmuted);
  microphone_.muted = muted;
  Tell(&PipelineClient::OnAudioDeviceCaptureVolumeChanged, microphone_.volume, microphone_.muted);
}

void Pipeline::OnAudioPlayoutDeviceMuteStateChanged(AudioEvent event, bool muted) {
  TraceAudioEvent(__func__, event.ToString());
  Report(EventID::kPlayoutDeviceChanged, muted ? kMuted : kUnmuted);
  speaker_.muted = muted;
  Tell(&PipelineClient::OnAudioDevicePlayoutVolumeChanged, speaker_.volume, speaker_.muted);
}

void Pipeline::OnAudioDevicesAdded(AudioEvent event, AudioDevices devices) {
  TraceAudioEvent(__func__, event.ToString());
  // The client gets one call for each device. An empty list leaves only the trace.
  for (const auto& device : devices) DispatchDeviceChangeEvent(device, MediaDeviceState::kAdded);
}

void Pipeline::OnAudioDevicesRemoved(AudioEvent event, AudioDevices devices) {
  TraceAudioEvent(__func__, event.ToString());
  for (const auto& device : devices) DispatchDeviceChangeEvent(device, MediaDeviceState::kRemoved);
}

// Microphones and speakers share one client callback, so the direction is translated into the
// media type that tells them apart.
void Pipeline::DispatchDeviceChangeEvent(const audio::AudioDeviceInfo& device, MediaDeviceState state) const {
  Tell(&PipelineClient::OnDeviceChanged, device.id,
       manager::internal::DeviceDirectionToMidiaDeviceType(device.direction), state);
}

// Cameras come with a different info type and do not pass through DispatchDeviceChangeEvent, so
// the media type is given here as a constant.
void Pipeline::OnCameraDeviceAdd(const video::VideoDeviceInfo& device) {
  Tell(&PipelineClient::OnDeviceChanged, device.device_id, MediaDeviceType::kCamera, MediaDeviceState::kAdded);
}

void Pipeline::OnCameraDeviceRemove(const video::VideoDeviceInfo& device) {
  Tell(&PipelineClient::OnDeviceChanged, device.device_id, MediaDeviceType::kCamera, MediaDeviceState::kRemoved);
}

void Pipeline::OnFirstVideoFrame(Text user_id, int width, int height) {
  MISTRA_LOG(kInfo, "{} OnFirstVideoFrame {}", *this, user_id);
  // The event carries no stream type, so the client is always told the big stream.
  Tell(&PipelineClient::OnFirstVideoFrame, user_id, Type::kBig, width, height);
}

// Overload for video codes. It shares the client's OnError with audio but leaves
// local_audio_running_ alone.
void Pipeline::OnError(video::VykMistraError code, Text message) {
  LogApi(__func__, Format("code:{}|msg:{}", code, message));
  Tell(&PipelineClient::OnError, static_cast<int>(code), message);
}

void Pipeline::OnWarning(video::VykMistraWarning code, Text message) {
  LogApi(__func__, Format("code:{}|msg:{}", code, message));
  Tell(&PipelineClient::OnWarning, static_cast<int>(code), message, Json::Value());
}

void Pipeline::OnTestSpeakerVolume(unsigned level) { Tell(&PipelineClient::OnTestSpeakerVolume, level); }
void Pipeline::OnTestMicVolume(unsigned level) { Tell(&PipelineClient::OnTestMicVolume, level); }
void Pipeline::OnTestCameraDidReady() { Tell(&PipelineClient::OnCameraDidReady); }

}  // namespace mistra::wavo
