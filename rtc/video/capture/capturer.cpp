#include "rtc/video/capture/capturer.h"

#include <algorithm>

#include "rtc/video/capture/camera_capturer.h"
#include "rtc/video/capture/custom_capturer.h"
#include "rtc/video/capture/still_image_capturer.h"
#include "rtc/video/screen/screen_capturer.h"

namespace mistra::video {

void VykIVideoCaptureInterface::addObserver(const Observer& observer) {
  if (std::ranges::count(subscribers_, observer) > 0) return;
  subscribers_.push_back(observer);
  if (subscribers_.size() == 1) start();
}

void VykIVideoCaptureInterface::removeObserver(const Observer& observer) {
  if (std::erase(subscribers_, observer) > 0 && subscribers_.empty()) stop();
}

void VykIVideoCaptureInterface::notifyFrame(FrameRef frame, MaybeError error) {
  output_queue_.runSync([&, self = shared_from_this()] {
    for (const Observer& observer : std::vector(subscribers_)) observer->processVideoFrameResult({frame, error});
  });
}

void VykIVideoCaptureInterface::NotifyEvent(Event event) {
  output_queue_.runOnQueueOrAsync([this, self = shared_from_this(), event = std::move(event)] {
    for (const Observer& observer : std::vector(subscribers_)) {
      if (const auto delegate = observer->delegate()) event(*delegate);
    }
  });
}

CapturerRef VykCCapturerFactoryProducer::capturerOfType(SourceType type, const std::string& identifier) {
  switch (type) {
    case SourceType::kCamera:
      return VykCCameraDeviceManager::cameraCapturerWithId(identifier);
    case SourceType::kScreenShare:
      return std::make_shared<VykCMacScreenCapturer>();
    case SourceType::kVirtualCamera:
      return std::make_shared<VykCStillImageCapturer>();
    case SourceType::kCustom:
      return std::make_shared<VykCCustomCapturer>();
    default:
      VIDEO_LOG(kError, "Unsupported capture type");
      return nullptr;
  }
}

}  // namespace mistra::video
