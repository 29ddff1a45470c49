/*
 * Joins the file and V4L2 backends into one device list and one way to open a camera. Changes are
 * found by polling that list on a timer and comparing it with the previous one.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <utility>

#include "platform/camera/backends.h"

namespace platform::camera {
namespace {

constexpr std::chrono::milliseconds kWatchPeriod{500};

}  // namespace

std::vector<Device> ListDevices() {
  std::vector<Device> devices = ListFileCameras();
  std::ranges::move(ListV4l2Cameras(), std::back_inserter(devices));
  return devices;
}

DeviceWatcher::DeviceWatcher(std::vector<Device> known, Callback on_change)
    : known_(std::move(known)), on_change_(std::move(on_change)) {
  timer_.StartRepeating(kWatchPeriod, [this] { Compare(); });
}

void DeviceWatcher::Compare() {
  // The new list is in place before any callback runs. Devices compare by id and name, so one that
  // keeps its id under a new name is told as gone and then as connected.
  const std::vector<Device> before = std::exchange(known_, ListDevices());
  for (const Device& device : before) {
    if (std::ranges::count(known_, device) == 0) on_change_(device, false);
  }
  for (const Device& device : known_) {
    if (std::ranges::count(before, device) == 0) on_change_(device, true);
  }
}

std::unique_ptr<Camera> Camera::Open(const std::string& id, const Mode& mode, const Listener& listener) {
  const std::vector<Device> files = ListFileCameras();
  const bool is_file = std::ranges::count(files, id, &Device::id) > 0;
  return (is_file ? OpenFileCamera : OpenV4l2Camera)(id, mode, listener);
}

}  // namespace platform::camera
