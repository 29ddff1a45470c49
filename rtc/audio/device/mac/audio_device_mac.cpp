/*
 * Runs the playout and capture paths of the desktop device and passes on their events and data.
 * Operations on the paths are posted to runner_, where Acquire and Release decide from the flags
 * in users whether a path starts or stops. The paths call back into this class: events set running
 * and go to observers_, while sample blocks go through fine_buffer_. The current devices are read
 * and written under device_mutex_, so getters can answer on other threads. Initialize has to come
 * before any call that posts.
 */
#include "rtc/audio/device/mac/audio_device_mac.h"

#include "rtc/audio/device/system_audio_capture_permission.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

using namespace audio_base_msg;

std::unique_ptr<AudioDeviceBase> AudioDeviceBase::Create(AudioPreprocessor* preprocessor) {
  static std::once_flag reset;
  // Runs load once per process, before the first device is made, even if several threads create
  // devices at the same time.
  std::call_once(reset, VykCAudioPluginReset::load);
  return std::make_unique<AudioDeviceMac>(preprocessor);
}

void AudioDeviceMac::Initialize() {
  // A second call does nothing until Terminate has emptied thread_.
  if (thread_) return;
  runner_ = thread_.emplace("AudioDeviceThread").runner();
  // Waiting means that the catalogue, paths and loopback exist when Initialize returns; later
  // calls use them unchecked.
  runner_->PostAndWait([this] {
    // The base class is private, so the pointer must be converted here; emplace has no access to
    // do it.
    catalogue_.emplace(static_cast<AudioDeviceChangeObserver*>(this), runner_).StartListeningDeviceChange();
    for (Side* side : {&playout_, &capture_}) {
      // The current device must be set before the paths are built below, because they are bound to
      // it. The filter is told to pass over the loopback device.
      SetCurrent(*side, side->filter.emplace(side->direction, kLoopbackDeviceName).GetSelected());
    }
    playout_.path =
        std::make_unique<AudioDevicePlayer>(Current(playout_), static_cast<AudioDevicePlayer::Client*>(this));
    capture_.path =
        std::make_unique<AudioDeviceRecorder>(Current(capture_), static_cast<AudioDeviceRecorder::Client*>(this));
    loopback_.emplace(static_cast<SystemLoopbackRecorderManager::Client*>(this), runner_);
  });
}

// The loopback goes last, because the playout thread uses it.
void AudioDeviceMac::Terminate() {
  // The thread goes before the objects that its tasks use without a lock.
  thread_.reset();
  catalogue_.reset();
  for (Side* side : {&capture_, &playout_}) {
    side->path.reset();
    side->users = 0;
    // Destroying a path sends no stopped event, so OnRecorderStopped and OnPlayerStopped do not
    // clear this flag here.
    side->running = false;
  }
  loopback_.reset();
}

AudioDeviceProperty AudioDeviceMac::Current(const Side& side) const {
  std::lock_guard lock(device_mutex_);
  return side.current;
}

void AudioDeviceMac::SetCurrent(Side& side, const AudioDeviceProperty& device) {
  // The type is worked out before locking, to keep the lock short for the threads that read the
  // current device.
  const AudioDeviceType type = device.GetAudioDeviceType();
  std::lock_guard lock(device_mutex_);
  side.current = device;
  side.type = type;
}

// A jack turns the same device into a headset.
void AudioDeviceMac::RefreshBuiltInDevices() {
  for (Side* side : {&capture_, &playout_}) {
    AudioDeviceProperty device = Current(*side);
    // This works on a copy, which SetCurrent then stores with a newly determined type. A device
    // that is not built in is stored back as it was.
    if (device.IsBuiltIn()) device.FillProperties();
    SetCurrent(*side, device);
  }
}

void AudioDeviceMac::Acquire(Side& side, PlayoutOperationFlag user) {
  // The flags are a set, not a count. With the engine (1) and the loopback (2) both on, users is
  // 3; releasing the engine leaves 2 and playout goes on, and releasing the loopback gives 0 and
  // stops it. The flag stays set if the path fails to start, and a later Acquire tries again.
  side.users |= user;
  if (!side.path->IsRunning()) StartPath(side);
}

void AudioDeviceMac::StartPath(Side& side) {
  RefreshBuiltInDevices();
  if (side.IsCapture()) {
    // Comes before Start, so that old samples are gone and the output format is set when the first
    // block arrives. Since no IO runs yet, the path reports the values of its bound device.
    ApplyCaptureFormat();
  } else {
    fine_buffer_.ClearPlayout();
  }
  side.path->Start();
  catalogue_->StartMonitorDevice(side.path->device());
}

void AudioDeviceMac::Release(Side& side, PlayoutOperationFlag user) {
  side.users &= ~user;
  // Releasing a flag that was not set is harmless: if no user is left, Stop returns at once on a
  // path that is not running.
  if (side.users != 0) return;
  side.path->Stop();
  catalogue_->StopMonitorDevice(side.path->device());
}

void AudioDeviceMac::ApplyCaptureFormat() {
  fine_buffer_.ClearRecord();
  // Takes the smaller of the wanted and the captured value, so nothing is scaled up: 48000 Hz and
  // 2 channels wanted from a device with 44100 Hz and 1 channel give 44100 and 1.
  fine_buffer_.SetOutputRecordDataParams(std::min(quality_.sample_rate, capture_.path->GetSampleRate()),
                                         std::min(quality_.channels, capture_.path->GetChannel()), false);
}

void AudioDeviceMac::StartPlayout() {
  runner_->Post([this] { Acquire(playout_, kForEngine); });
}

void AudioDeviceMac::StopPlayout() {
  runner_->Post([this] { Release(playout_, kForEngine); });
}

void AudioDeviceMac::StartRecording() {
  runner_->Post([this] {
    // Without permission no flag is set in users, so a later StartRecording begins afresh with a
    // new check.
    if (CheckAudioCapturePermission()) return Acquire(capture_, kForEngine);
    MISTRA_LOG(kWarning, "No recording permission.");
    observers_.Notify(&StateObserver::OnAudioError, VykMistraError::kMicrophoneNotAuthorized,
                      AudioEventMsg(kCaptureDeviceNotAuthorized));
  });
}

void AudioDeviceMac::StopRecording() {
  runner_->Post([this] {
    Release(capture_, kForEngine);
    // The end of recording also ends the loopback's claim on playout, which continues only if the
    // engine still holds its own flag.
    Release(playout_, kForLoopback);
    loopback_->Clean();
  });
}

void AudioDeviceMac::SetAudioQualityParams(const AudioQualityDeviceParams& params) {
  runner_->Post([this, params] {
    quality_ = params;
    // Applied at once for a running capture; StartPath applies it again, since the device may
    // differ by then.
    ApplyCaptureFormat();
  });
}

void AudioDeviceMac::SetIOFactory(IOFactory factory) {
  runner_->Post([this, factory = std::move(factory)] {
    playout_.path->SetIOFactory(factory);
    capture_.path->SetIOFactory(factory);
  });
}

void AudioDeviceMac::AddLoopbackObserver(SystemLoopbackObserver* observer) {
  runner_->Post([this, observer] { loopback_->AddLoopbackObserver(observer); });
}

// Waits, so that the caller may destroy the observer.
void AudioDeviceMac::RemoveLoopbackObserver(SystemLoopbackObserver* observer) {
  runner_->PostAndWait([this, observer] { loopback_->RemoveLoopbackObserver(observer); });
}

AudioDeviceStatus AudioDeviceMac::GetCurrentStatus() const {
  // Taking the field by auto& keeps its array type, so sizeof gives the array's size. Longer text
  // is cut, and string::copy writes no terminator: the last byte stays as AudioDeviceStatus
  // initialises it.
  const auto copy = [](const std::string& text, auto& field) { text.copy(field, sizeof(field) - 1); };
  AudioDeviceStatus status;
  std::lock_guard lock(device_mutex_);
  status.is_playing = playout_.running;
  status.is_recording = capture_.running;
  copy(std::to_string(capture_.current.GetID()), status.mic_id);
  copy(capture_.current.GetName(), status.mic_name);
  copy(playout_.current.GetName(), status.speaker_name);
  status.mic_type = capture_.type;
  status.speaker_type = playout_.type;
  return status;
}

AudioDeviceAGCInfo AudioDeviceMac::GetDeviceAGCInfo() const {
  constexpr int kSteps = 48;
  constexpr float kReferenceShare = 0.3f;
  constexpr float kRangeDb = sound::kMaxVolumeDb - sound::kMinVolumeDb;
  const float db = GetMicrophoneVolumeDB();
  // The last two gain values are the size of one step and a point 30% up the range. If the range
  // were -48 to 0 dB, they would be 1 dB and -33.6 dB.
  return {.mic_volume = static_cast<float>(GetMicrophoneVolume()),
          .mic_volume_db = db,
          .filled = true,
          .volume_gain = {db, sound::kMinVolumeDb, sound::kMaxVolumeDb, kRangeDb / kSteps,
                          sound::kMinVolumeDb + kRangeDb * kReferenceShare}};
}

void AudioDeviceMac::SetCalculatedAGCInfoToDevice(const AudioDspConfigManager::CalculatedAGCInfo& info) {
  // The volume is optional in the result; without it the microphone is left alone.
  if (!analog_agc_enabled_ || !info.mic_volume_db) return;
  MISTRA_LOG(kInfo, "SetCalculatedAGCInfoToDevice SetMicrophoneVolumeDB： {}", *info.mic_volume_db);
  SetMicrophoneVolumeDB(*info.mic_volume_db);
}

void AudioDeviceMac::OnRecorderStarted(const AudioDeviceProperty& device) {
  // Set before the observers are told, so that one asking GetCurrentStatus in the callback sees
  // the new state. The three other handlers for start and stop keep the same order.
  capture_.running = true;
  observers_.Notify(&StateObserver::OnAudioCaptureStarted, AudioEventMsg(kCaptureStarted, device.ToString()));
}

void AudioDeviceMac::OnRecorderStopped(const AudioDeviceProperty& device) {
  capture_.running = false;
  observers_.Notify(&StateObserver::OnAudioCaptureStopped, AudioEventMsg(kCaptureStopped, device.ToString()));
}

void AudioDeviceMac::OnRecorderError(VykMistraWarning code, const AudioEventMsg& message) {
  observers_.Notify(&StateObserver::OnAudioWarning, code, message);
}

void AudioDeviceMac::OnDeliverRecordedData(int sample_rate, int channels, ByteSpan bytes) {
  fine_buffer_.DeliverRecordedData(sample_rate, channels, bytes, 0);
}

void AudioDeviceMac::OnPlayerStarted(const AudioDeviceProperty& device) {
  playout_.running = true;
  observers_.Notify(&StateObserver::OnAudioPlayoutStarted, AudioEventMsg(kPlayoutStarted, device.ToString()));
}

void AudioDeviceMac::OnPlayerStopped(const AudioDeviceProperty& device) {
  playout_.running = false;
  observers_.Notify(&StateObserver::OnAudioPlayoutStopped, AudioEventMsg(kPlayoutStopped, device.ToString()));
}

void AudioDeviceMac::OnPlayerError(VykMistraWarning code, const AudioEventMsg& message) {
  observers_.Notify(&StateObserver::OnAudioWarning, code, message);
}

void AudioDeviceMac::OnGetPlayoutData(int sample_rate, int channels, std::span<uint8_t> bytes) {
  // The buffer has to be filled first, because the loopback works on the same span afterwards.
  fine_buffer_.GetPlayoutData(sample_rate, channels, bytes);
  loopback_->MixPlayoutDataIfNeed(sample_rate, channels, bytes);
}

void AudioDeviceMac::OnSystemLoopbackStarted(VykMistraError result, const std::string& detail) {
  const bool started = result == VykMistraError::kNone;
  // Playout is claimed only on success, so a failed loopback leaves no flag behind that would keep
  // the path running.
  if (started) Acquire(playout_, kForLoopback);
  observers_.Notify(&StateObserver::OnAudioSystemLoopbackStarted, result,
                    AudioEventMsg(started ? kSystemLoopbackStarted : kStartSystemLoopbackFailed, detail));
}

void AudioDeviceMac::OnSystemLoopbackStopped() {
  Release(playout_, kForLoopback);
  observers_.Notify(&StateObserver::OnAudioSystemLoopbackStopped, AudioEventMsg(kSystemLoopbackStopped));
}

}  // namespace mistra::audio
