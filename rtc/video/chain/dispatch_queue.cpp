#include "rtc/video/chain/dispatch_queue.h"

#include "platform/task/main_runner.h"
#include "platform/task/thread_pool.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::video {

VykCDispatchQueue::VykCDispatchQueue(std::string name) : runner_(platform::task::CreateSerialQueue(std::move(name))) {}

// The shared queues are never destroyed, since their tasks may still run while the process ends.
const VykCDispatchQueue& VykCDispatchQueue::producerQueue() {
  static const auto& queue = *new VykCDispatchQueue("com.mistra.videoProducer");
  return queue;
}

const VykCDispatchQueue& VykCDispatchQueue::consumerQueue() {
  static const auto& queue = *new VykCDispatchQueue("com.mistra.videoConsumer");
  return queue;
}

const VykCDispatchQueue& VykCDispatchQueue::captureQueue() {
  static const auto& queue = *new VykCDispatchQueue("com.mistra.videoCapture");
  return queue;
}

const VykCDispatchQueue& VykCDispatchQueue::mainQueue() {
  static const auto& queue = *new VykCDispatchQueue(platform::task::MainRunner());
  return queue;
}

void VykCDispatchQueue::assertInQueue() const {
  if (!isInQueue()) MISTRA_LOG(kFatal, "Not in expected queue");
}

}  // namespace mistra::video
