#include "rtc/audio/device/mac/system_loopback_recorder_manager.h"

#include "rtc/audio/audio_dump.h"
#include "rtc/audio/device/mac/audio_device_manager_mac.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr char kStartFailed[] = "StartSystemAudioLoopback fail";

AudioDeviceProperty GetVirtualDevice() {
  for (const AudioDeviceProperty& device : AudioDeviceManager::GetAllDeviceProperty(DeviceDirection::kPlayout)) {
    if (device.IsVirtual() && device.GetName() == kLoopbackDeviceName) return device;
  }
  MISTRA_LOG(kWarning, "GetVirtualDevice check virtual device install state! ");
  return {};
}

VykMistraError ErrorFor(AudioPluginInstallState state) {
  switch (state) {
    case AudioPluginInstallState::kSuccess:
      return VykMistraError::kLoopbackInstalledNeedsRestart;
    case AudioPluginInstallState::kAuthCancel:
    case AudioPluginInstallState::kAuthFail:
      return VykMistraError::kLoopbackInstallNotAuthorized;
    default:
      return VykMistraError::kLoopbackInstallFailed;
  }
}

}  // namespace

SystemLoopbackRecorderManager::~SystemLoopbackRecorderManager() {
  recorder_.reset();
  HideVirtualDevice();
}

void SystemLoopbackRecorderManager::AddLoopbackObserver(SystemLoopbackObserver* observer) {
  if (install_state_ != AudioPluginInstallState::kSuccess && install_state_ != AudioPluginInstallState::kInstalled) {
    awaiting_install_.push_back(observer);
    if (std::exchange(installing_, true)) return;
    VykCAudioPluginInstaller::installAudioPlugin(task::BindToRunner(
        runner_, lifetime_.Guard([this](AudioPluginInstallState state) { OnInstallFinished(state); })));
    return;
  }
  if (!started_) StartSystemAudioLoopback();
  std::lock_guard lock(observer_mutex_);
  if (std::ranges::count(observers_, observer) == 0) observers_.push_back(observer);
}

void SystemLoopbackRecorderManager::OnInstallFinished(AudioPluginInstallState state) {
  installing_ = false;
  install_state_ = state;
  const auto awaiting = std::exchange(awaiting_install_, {});
  if (state != AudioPluginInstallState::kInstalled) {
    return client_->OnSystemLoopbackStarted(ErrorFor(state), getStateString(state));
  }
  for (SystemLoopbackObserver* observer : awaiting) AddLoopbackObserver(observer);
}

// Stopping waits for the capture thread, which takes the observer lock.
void SystemLoopbackRecorderManager::RemoveLoopbackObserver(SystemLoopbackObserver* observer) {
  std::erase(awaiting_install_, observer);
  std::unique_lock lock(observer_mutex_);
  std::erase(observers_, observer);
  if (!observers_.empty()) return;
  lock.unlock();
  StopSystemAudioLoopback();
}

void SystemLoopbackRecorderManager::StartSystemAudioLoopback() {
  MISTRA_LOG(kInfo, "StartSystemAudioLoopback");
  if (const AudioDeviceProperty input = SelectVirtualDevice(); input.IsValid()) {
    recorder_ = std::make_unique<AudioDeviceRecorder>(input, static_cast<AudioDeviceRecorder::Client*>(this));
    recorder_->Start();
  }
  if (started_) return;
  HideVirtualDevice();
  client_->OnSystemLoopbackStarted(VykMistraError::kLoopbackStartFailed, kStartFailed);
}

void SystemLoopbackRecorderManager::StopSystemAudioLoopback() {
  MISTRA_LOG(kInfo, "StopSystemAudioLoopback");
  started_ = false;
  if (recorder_) recorder_->Stop();
  Clean();
  HideVirtualDevice();
}

// Makes the loopback device the default output, and returns its input side.
AudioDeviceProperty SystemLoopbackRecorderManager::SelectVirtualDevice() {
  const AudioDeviceProperty speaker = AudioDeviceProperty::GetSystemDefault(DeviceDirection::kPlayout);
  if (!speaker.IsValid()) {
    MISTRA_LOG(kWarning, "SelectVirtualDevice default_property.IsValid id:{}", speaker.GetID());
    return {};
  }
  MISTRA_LOG(kInfo, "ShowVirtualDeviceInSystemPanel is_show:1");
  previous_default_ = speaker;
  sound::AddLoopbackDevice(kLoopbackDeviceName);
  const AudioDeviceProperty output = GetVirtualDevice();
  if (!output.IsValid()) {
    MISTRA_LOG(kWarning, "SelectVirtualDevice virtual_device.IsValid ");
    return {};
  }
  return output.MakeSystemDefault() ? output.GetPairedDevice() : AudioDeviceProperty();
}

// A default that the user has chosen meanwhile stays.
void SystemLoopbackRecorderManager::HideVirtualDevice() {
  if (!previous_default_) return;
  MISTRA_LOG(kInfo, "ShowVirtualDeviceInSystemPanel is_show:0");
  if (GetVirtualDevice().IsSystemDefault()) previous_default_->MakeSystemDefault();
  sound::RemoveLoopbackDevice();
  previous_default_.reset();
}

void SystemLoopbackRecorderManager::OnRecorderStarted(const AudioDeviceProperty&) {
  started_ = true;
  client_->OnSystemLoopbackStarted(VykMistraError::kNone, getStateString(install_state_));
}

void SystemLoopbackRecorderManager::OnRecorderError(VykMistraWarning, const AudioEventMsg& message) {
  MISTRA_LOG(kWarning, "{}{}", std::string_view(audio_base_msg::kSystemLoopbackDeviceAbnormal), message);
}

void SystemLoopbackRecorderManager::OnDeliverRecordedData(int sample_rate, int channels, ByteSpan bytes) {
  constexpr int kLongestLagMs = 200;
  if (!playout_consuming_) return;
  AudioFrame frame(0, sample_rate, channels);
  frame.data.SetData(bytes);
  {
    std::lock_guard lock(observer_mutex_);
    for (SystemLoopbackObserver* observer : observers_) observer->OnLoopbackDataAvailable(frame);
  }
  {
    std::lock_guard lock(ring_mutex_);
    if (ring_.GetSizeInMS() > kLongestLagMs) ring_.Clear();
    ring_.SetInputParams(sample_rate, channels);
    ring_.Write(frame);
  }
  AudioDump::Write(kAudioLoopbackRawCapture, frame);
}

void SystemLoopbackRecorderManager::MixPlayoutDataIfNeed(int sample_rate, int channels, std::span<uint8_t> bytes) {
  if (!started_) return;
  std::lock_guard lock(ring_mutex_);
  playout_consuming_ = true;
  ring_.SetOutputParams(sample_rate, channels);
  const auto samples = AsMutableSamples(bytes.data(), bytes.size());
  playout_block_.resize(samples.size());
  if (ring_.Read(playout_block_.data(), samples.size_bytes()) > 0) util::MixAudioData(playout_block_, samples);
}

void SystemLoopbackRecorderManager::Clean() {
  std::lock_guard lock(ring_mutex_);
  ring_.Clear();
  playout_consuming_ = false;
}

}  // namespace mistra::audio
