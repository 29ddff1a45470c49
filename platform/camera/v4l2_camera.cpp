/*
 * Finds V4L2 capture devices and streams pictures from one of them through memory-mapped buffers.
 * Listing and opening both walk the video nodes, whose descriptions are cached across calls. A
 * started camera has its format set, its buffers mapped and queued and the stream switched on, in
 * that order. From then on a watcher on the descriptor drives it: each wake-up drains the filled
 * buffers, converts the newest picture, hands its buffer back to the driver and calls the
 * listener.
 */
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/base/descriptor.h"
#include "platform/camera/backends.h"
#include "platform/camera/raw_picture.h"
#include "platform/task/descriptor_watcher.h"

namespace platform::camera {
namespace {

constexpr uint32_t kBufferCount = 4;
constexpr uint32_t kCapture = V4L2_BUF_TYPE_VIDEO_CAPTURE;
constexpr uint32_t kFormats[] = {V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG};  // The cheapest first.

// On failure errno is left as ioctl set it, which `Start` and `OnReadable` rely on.
bool Control(const UniqueFd& device, unsigned long request, void* argument) {
  return RetryOnInterrupt([&] { return ioctl(device.get(), request, argument); }) == 0;
}

UniqueFd OpenNode(const std::string& path) {
  return UniqueFd(RetryOnInterrupt([&] { return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }));
}

template <size_t kSize>
std::string TextOf(const uint8_t (&field)[kSize]) {
  // Stops at the end of the field when it holds no terminating zero.
  return {field, std::ranges::find(field, 0)};
}

// A camera has further nodes, for its metadata, which give no pictures.
std::optional<Device> Probe(const std::string& path) {
  v4l2_capability about{};
  if (!Control(OpenNode(path), VIDIOC_QUERYCAP, &about)) return std::nullopt;
  // `capabilities` covers the whole physical device, `device_caps` just the opened node. Without
  // this choice a metadata node would pass for a capture node.
  const uint32_t abilities = about.capabilities & V4L2_CAP_DEVICE_CAPS ? about.device_caps : about.capabilities;
  if (!(abilities & V4L2_CAP_VIDEO_CAPTURE) || !(abilities & V4L2_CAP_STREAMING)) return std::nullopt;
  return Device{TextOf(about.bus_info) + "/" + TextOf(about.card), TextOf(about.card)};
}

// Opening a node wakes the camera, so it is asked again only when the node or its access rights have changed.
std::optional<Device> Describe(const std::string& path) {
  struct Known {
    std::pair<time_t, long> changed;
    std::optional<Device> device;
  };
  static std::mutex mutex;
  // Never freed, so it stays valid while static objects are destroyed at exit.
  static auto& nodes = *new std::map<std::string, Known>;

  struct stat node {};
  if (stat(path.c_str(), &node) != 0) return std::nullopt;
  const std::pair changed{node.st_ctim.tv_sec, node.st_ctim.tv_nsec};
  const std::lock_guard lock(mutex);
  Known& known = nodes[path];
  // A fresh entry has a zero time, which differs from a real node's, so the first call probes. A
  // failed probe is remembered as well; granting access later changes the node's ctime and so
  // leads to a new attempt.
  if (known.changed != changed) known = {changed, Probe(path)};
  return known.device;
}

// By the path of their nodes. Of two that share an id, such as a colour and an infrared sensor, the first counts.
std::vector<std::pair<std::string, Device>> Nodes() {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& node : std::filesystem::directory_iterator("/dev", error)) {
    if (node.path().string().starts_with("/dev/video")) paths.push_back(node.path());
  }
  // Shorter paths first puts /dev/video2 before /dev/video10, which plain text order would not.
  std::ranges::sort(paths, {}, [](const std::string& path) { return std::pair(path.size(), path); });
  std::vector<std::pair<std::string, Device>> nodes;
  for (const std::string& path : paths) {
    const auto device = Describe(path);
    if (device && std::ranges::none_of(nodes, [&](const auto& node) { return node.second == *device; }))
      nodes.emplace_back(path, *device);
  }
  return nodes;
}

struct Unmap {
  // Kept because munmap needs the length; `OnReadable` also uses it as the upper limit for a
  // picture's bytes.
  size_t size;
  void operator()(uint8_t* memory) const { munmap(memory, size); }
};

class V4l2Camera final : public Camera {
 public:
  explicit V4l2Camera(Listener listener) : listener_(std::move(listener)) {}

  bool Start(const std::string& path, const Mode& mode) {
    device_ = OpenNode(path);
    uint32_t type = kCapture;
    // The order matters: the format decides how large the buffers are, and they must be queued
    // before streaming starts. The first step that fails ends the chain, so errno still tells of
    // it.
    if (!device_ || !SetFormat(mode) || !MapBuffers() || !Control(device_, VIDIOC_STREAMON, &type)) {
      listener_.on_failure(path + ": " + std::strerror(errno));
      return false;
    }
    watcher_.emplace(device_.get(), task::Readiness{.read = true}, [this](task::Readiness) { OnReadable(); });
    return true;
  }

 private:
  bool Reaches(const v4l2_pix_format& format, int frame_rate) const {
    v4l2_frmivalenum interval{.pixel_format = format.pixelformat, .width = format.width, .height = format.height};
    for (; Control(device_, VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
      const v4l2_fract shortest = interval.discrete;  // For a range, its minimum lies in the same place.
      // Intervals are fractions of a second, compared without division. For a rate of 30, 1/30
      // passes as 30 >= 1 * 30, and 1/15 fails as 15 < 30.
      if (shortest.denominator >= uint64_t{shortest.numerator} * frame_rate) return true;
    }
    // A device that lists no intervals at all gets the benefit of the doubt; one that listed some,
    // none of them short enough, does not.
    return interval.index == 0;
  }

  // USB carries large uncompressed pictures only slowly, so the frame rate counts before the size.
  std::optional<v4l2_format> BestFormat(const Mode& mode) const {
    std::optional<v4l2_format> best;
    std::pair<bool, int64_t> best_cost;
    for (const uint32_t fourcc : kFormats) {
      v4l2_format format{.type = kCapture};
      v4l2_pix_format& picture = format.fmt.pix;
      picture = {static_cast<uint32_t>(mode.width), static_cast<uint32_t>(mode.height), fourcc, V4L2_FIELD_NONE};
      // The driver adjusts the request to what it can do, which may mean another size or another
      // pixel format. The latter is skipped, as its turn comes with its own fourcc.
      if (!Control(device_, VIDIOC_TRY_FMT, &format) || picture.pixelformat != fourcc) continue;
      // Pairs compare by their first part, and false sorts before true. At 1280 x 720 and 30
      // frames a second, NV12 that manages only 10 costs {true, 0} and loses to MJPEG that manages
      // 30 at {false, 0}. On a tie the earlier entry of `kFormats` stays.
      const std::pair cost{!Reaches(picture, mode.frame_rate),
                           std::abs(int64_t{picture.width} * picture.height - mode.width * mode.height)};
      if (best && cost >= best_cost) continue;
      best = format;
      best_cost = cost;
    }
    return best;
  }

  bool SetFormat(const Mode& mode) {
    auto format = BestFormat(mode);
    // No system call has failed for this reason, so errno is set by hand for the message in
    // `Start`.
    if (!format) errno = ENOTSUP;
    if (!format || !Control(device_, VIDIOC_S_FMT, &*format)) return false;
    const v4l2_pix_format& picture = format->fmt.pix;
    format_ = {picture.pixelformat, picture.width, picture.height, picture.bytesperline};

    // A device that cannot run at this rate keeps its own.
    v4l2_streamparm timing{.type = kCapture};
    timing.parm.capture.timeperframe = {1, static_cast<uint32_t>(mode.frame_rate)};
    Control(device_, VIDIOC_S_PARM, &timing);
    return true;
  }

  bool MapBuffers() {
    v4l2_requestbuffers request{.count = kBufferCount, .type = kCapture, .memory = V4L2_MEMORY_MMAP};
    if (!Control(device_, VIDIOC_REQBUFS, &request)) return false;
    // The driver may grant another number of buffers than asked for, and `count` now holds that
    // number. When a later step fails, those mapped so far are released with `buffers_`.
    for (uint32_t index = 0; index < request.count; ++index) {
      v4l2_buffer buffer{.index = index, .type = kCapture, .memory = V4L2_MEMORY_MMAP};
      if (!Control(device_, VIDIOC_QUERYBUF, &buffer)) return false;
      void* memory = mmap(nullptr, buffer.length, PROT_READ, MAP_SHARED, device_.get(), buffer.m.offset);
      if (memory == MAP_FAILED) return false;
      buffers_.emplace_back(static_cast<uint8_t*>(memory), Unmap{buffer.length});
      if (!Control(device_, VIDIOC_QBUF, &buffer)) return false;
    }
    return true;
  }

  // Only the newest of the waiting pictures is used.
  void OnReadable() {
    std::optional<v4l2_buffer> newest;
    for (v4l2_buffer next{.type = kCapture, .memory = V4L2_MEMORY_MMAP}; Control(device_, VIDIOC_DQBUF, &next);) {
      // With three pictures waiting, the first two go back to the driver unconverted and the third
      // is kept. The loop ends when the non-blocking dequeue finds nothing more.
      if (newest) Control(device_, VIDIOC_QBUF, &*newest);
      newest = next;
    }
    // Here the dequeue was the last call to fail, so errno is its own. EAGAIN means a wake-up
    // without a picture; anything else ends the watching, so that the failure is told once.
    if (!newest) {
      if (errno == EAGAIN) return;
      listener_.on_failure(std::strerror(errno));
      return watcher_.reset();
    }
    const auto& memory = buffers_.at(newest->index);
    // The driver's byte count is capped at the mapped length, so that the conversion cannot read
    // past the mapping.
    const std::span bytes(memory.get(), std::min<size_t>(newest->bytesused, memory.get_deleter().size));
    auto frame = newest->flags & V4L2_BUF_FLAG_ERROR ? nullptr : ConvertRawPicture(format_, bytes, pool_);
    // Requeued only after the conversion, since the driver may overwrite the memory from here on,
    // but before the callback, so that a slow listener does not keep a buffer from the driver.
    Control(device_, VIDIOC_QBUF, &*newest);
    if (frame) listener_.on_frame(std::move(frame));
  }

  const Listener listener_;
  UniqueFd device_;  // Closing it ends the stream.
  std::vector<std::unique_ptr<uint8_t, Unmap>> buffers_;
  RawFormat format_;
  codec::PixelBufferPool pool_;
  // Declared last and so destroyed first: no callback can come once the buffers are unmapped and
  // the device is closed.
  std::optional<task::DescriptorWatcher> watcher_;
};

}  // namespace

std::vector<Device> ListV4l2Cameras() {
  std::vector<Device> devices;
  for (const auto& [path, device] : Nodes()) devices.push_back(device);
  return devices;
}

std::unique_ptr<Camera> OpenV4l2Camera(const std::string& id, const Mode& mode, const Camera::Listener& listener) {
  // Looked up by id anew, because the node's path may have changed since the device was listed.
  for (const auto& [path, device] : Nodes()) {
    if (device.id != id) continue;
    auto camera = std::make_unique<V4l2Camera>(listener);
    return camera->Start(path, mode) ? std::move(camera) : nullptr;
  }
  // Reached only when no node has the id; `Start` reports its own failures.
  listener.on_failure("no camera " + id);
  return nullptr;
}

}  // namespace platform::camera
