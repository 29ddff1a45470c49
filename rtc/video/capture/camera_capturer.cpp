/*
 * Captures from one camera and keeps trying to get it back when it fails. The public calls only
 * post tasks to the capturer's queue, where the settings are stored and the camera is opened or
 * closed. Starting also sets up a watcher for devices that come and go; a reconnected device and a
 * failing session both lead to a timer that retries until the camera opens. Errors at start reach
 * the observer as a null frame with a code. The device manager hands out one shared capturer for
 * each camera id.
 */
#include "rtc/video/capture/camera_capturer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/system/permissions.h"

namespace mistra::video {
namespace {

using platform::camera::Camera;
using Error = VykCVideoCaptureError;

// Must stay in ascending order: the search takes the first that fits, and the last serves as the
// upper limit.
constexpr Size kPresets[] = {{640, 480}, {960, 540}, {1280, 720}, {1920, 1080}};
// Longer than it takes to notice an unplugged camera, which is no interruption.
constexpr std::chrono::seconds kRecoveryPeriod{1};
constexpr int kInterruptionReason = 1;

}  // namespace

// Compares long side with long side, so orientation does not matter: 720 x 1280 gives 1280 x 720.
// 800 x 600 also gives 1280 x 720, because 960 x 540 is too low. Sizes beyond the largest preset
// get 1920 x 1080.
Size VykCCameraCapturer::presetOfResolution(Size resolution) {
  const auto [short_side, long_side] = std::minmax(resolution.width, resolution.height);
  for (const Size preset : kPresets) {
    if (preset.width >= long_side && preset.height >= short_side) return preset;
  }
  return std::end(kPresets)[-1];
}

void VykCCameraCapturer::applyConfigs(const VykCVideoCaptureConfig& config) {
  OnQueue([this, rate = config.frameRate] {
    // Stores the new rate and compares the old one in one step. It is stored even with no camera
    // open, and the next opening uses it.
    if (std::exchange(frame_rate_, rate) == rate) return;
    VIDEO_LOG(kInfo, "VykCCameraCapturer - setFrameRate: {}", rate);
    UpdateMode();
  });
}

void VykCCameraCapturer::setCaptureResolution(Size resolution) {
  OnQueue([this, resolution] {
    if (std::exchange(resolution_, resolution) == resolution) return;
    VIDEO_LOG(kInfo, "VykCCameraCapturer - setCaptureResolution: {}x{}", resolution.width, resolution.height);
    UpdateMode();
  });
}

void VykCCameraCapturer::start() {
  VIDEO_LOG(kInfo, "VykCCameraCapturer start");
  OnQueue([this] { StartSession(); });
}

void VykCCameraCapturer::stop() {
  VIDEO_LOG(kInfo, "[VideoCapture]VykCCameraCapturer stop");
  OnQueue([this] {
    CloseCamera();
    // Without this, a reconnected device would start the recovery timer and reopen the camera
    // after the stop.
    watcher_.reset();
  });
}

void VykCCameraCapturer::OnQueue(std::function<void()> task) {
  // `self` keeps the capturer alive until the task has run, since the tasks hold only a bare
  // `this`. It requires that a shared_ptr owns the capturer, so this cannot be called from the
  // constructor.
  queue_.forceAsync([self = shared_from_this(), task = std::move(task)] { task(); });
}

void VykCCameraCapturer::StartSession() {
  const auto devices = platform::camera::ListDevices();
  const bool authorized = platform::system::IsPermissionGranted(platform::system::Permission::kCamera);
  // Set up before the checks below, so that observers hear of devices even when the start fails,
  // and a camera plugged in later can still be opened. Permission is read once at each start.
  watcher_.emplace(devices, [this, authorized](const platform::camera::Device& device, bool connected) {
    VIDEO_LOG(kInfo, "VykCCameraCapturer device updated: {}, is connected: {}", device.name, connected);
    // A device that comes back is opened through the timer, which repeats the attempt if it is not
    // ready yet.
    if (device.id == device_id_ && authorized) connected ? StartRecovery() : CloseCamera();
    NotifyEvent([id = device.id, connected](auto& observer) { observer.onCameraStateChanged(id, connected); });
  });

  if (!authorized) {
    VIDEO_LOG(kError, "[VideoCapture]Camera capture is unauthorized");
    notifyFrame(nullptr, Error::unauthorized);
  } else if (std::ranges::count(devices, device_id_, &platform::camera::Device::id) == 0) {
    VIDEO_LOG(kError, "[VideoCapture]There is no available devices");
    notifyFrame(nullptr, Error::noDevice);
  } else {
    OpenCamera();
  }
}

void VykCCameraCapturer::OpenCamera() {
  if (TryOpenCamera()) return;
  VIDEO_LOG(kError, "[VideoCapture]error getting video input device: {}", device_id_);
  notifyFrame(nullptr, Error::cameraStartFailed);
}

bool VykCCameraCapturer::TryOpenCamera() {
  const Camera::Listener listener{
      .on_frame = [this](PixelBufferRef buffer) { notifyFrame(VykCVideoFrame::initWithSampleBuffer(buffer)); },
      .on_failure = std::bind_front(&VykCCameraCapturer::handleCaptureSessionRuntimeError, this)};
  camera_.reset();  // A device streams to one user at a time.
  // Remembers the mode that was asked for, so that UpdateMode can tell whether a new setting needs
  // another opening.
  open_mode_ = WantedMode();
  camera_ = Camera::Open(device_id_, open_mode_, listener);
  // This may run inside the timer's own task; success ends the retries.
  if (camera_) recovery_timer_.Stop();
  return camera_ != nullptr;
}

void VykCCameraCapturer::CloseCamera() {
  recovery_timer_.Stop();
  camera_.reset();
}

void VykCCameraCapturer::handleCaptureSessionRuntimeError(const std::string& reason) {
  VIDEO_LOG(kInfo, "VykCCameraCapturer session error: {}", reason);
  // A failure reported after the camera was closed is ignored, as it would otherwise undo the
  // stop.
  if (camera_) StartRecovery();
}

void VykCCameraCapturer::StartRecovery() {
  // While the camera stays away, observers are told of the interruption again at each failed
  // attempt.
  recovery_timer_.StartRepeating(kRecoveryPeriod, [this] {
    if (TryOpenCamera()) {
      VIDEO_LOG(kInfo, "VykCCameraCapturer session interruption ended");
      NotifyEvent(&VykCVideoCaptureReportDelegate::onCameraInterruptionEnd);
    } else {
      VIDEO_LOG(kInfo, "VykCCameraCapturer session interrupted, reason: {}", kInterruptionReason);
      NotifyEvent([](auto& observer) { observer.onCameraInterrupted(kInterruptionReason); });
    }
  });
}

void VykCCameraCapturer::UpdateMode() {
  // Reopens only if the preset or rate really differs: going from 1280 x 720 to 1000 x 600 keeps
  // the same preset and the running camera. With no camera open, the next attempt picks up the new
  // mode by itself.
  if (camera_ && open_mode_ != WantedMode()) OpenCamera();
}

platform::camera::Mode VykCCameraCapturer::WantedMode() const {
  const Size preset = presetOfResolution(resolution_);
  return {static_cast<int>(preset.width), static_cast<int>(preset.height), frame_rate_};
}

std::vector<VideoDeviceInfo> VykCCameraDeviceManager::devices() {
  std::vector<VideoDeviceInfo> devices;
  for (const auto& device : platform::camera::ListDevices()) devices.push_back({device.id, device.name});
  return devices;
}

std::optional<VideoDeviceInfo> VykCCameraDeviceManager::deviceWithUniqueID(const std::string& id) {
  for (const VideoDeviceInfo& device : devices()) {
    if (device.device_id == id) return device;
  }
  return std::nullopt;
}

std::shared_ptr<VykCCameraCapturer> VykCCameraDeviceManager::cameraCapturerWithId(std::string id) {
  static std::mutex mutex;
  // Never destroyed: a camera may still be running while the process ends.
  static auto& capturers = *new std::map<std::string, std::shared_ptr<VykCCameraCapturer>>;

  // An empty id stands for the first camera listed, and is replaced by its real id so that both
  // ways of asking share one capturer.
  if (id.empty()) {
    const auto all = devices();
    if (all.empty()) return nullptr;
    id = all.front().device_id;
  }
  const std::lock_guard lock(mutex);
  // A known id is returned even while its camera is unplugged, so the capturer can wait for it; a
  // new id must belong to a camera that is present.
  if (capturers.contains(id)) return capturers[id];
  if (!deviceWithUniqueID(id)) return nullptr;
  return capturers[id] = std::make_shared<VykCCameraCapturer>(id);
}

}  // namespace mistra::video
