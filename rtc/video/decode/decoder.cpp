/*
 * Holds what the decoders have in common and picks the right one. Frames and resets are both sent
 * to the decode queue, where the virtual Decode and Reset do the work, so codec state needs no
 * lock of its own against them.
 */
#include "rtc/video/decode/decoder.h"

#include "rtc/video/chain/logger.h"
#include "rtc/video/decode/custom_decoder.h"
#include "rtc/video/decode/hardware_decoder.h"
#include "rtc/video/decode/software_decoder.h"
#include "rtc/video/decode/supervisor.h"

namespace mistra::video {

void VykIVideoDecoderInterface::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  // Such a frame is only logged; its completion is not called.
  if (!frame->encodedData) return VIDEO_LOG(kError, "Expecting encoded video frame");
  // The block holds the decoder through self, so it outlives its last owner if work is still
  // queued.
  setup_.queue.runOnQueueOrAsync([self = retain(this), frame = std::move(frame), complete = std::move(complete)] {
    self->Decode(*frame->encodedData, complete);
  });
}

void VykIVideoDecoderInterface::resetDecoderOnComplete(std::function<void()> complete) {
  setup_.queue.runOnQueueOrAsync([self = retain(this), complete = std::move(complete)] {
    self->Reset();
    if (complete) complete();
  });
}

void VykIVideoDecoderInterface::notifyError(const VideoError& error, const FrameCompletion& complete) const {
  const auto supervisor = setup_.supervisor.lock();
  // The supervisor may replace the error and switch decoders while doing so. When it is gone, the
  // error passes unchanged.
  complete(nullptr, supervisor ? supervisor->notifyError(error) : error);
}

double VykIVideoDecoderInterface::MillisecondsSince(platform::task::TimePoint start) {
  return std::chrono::duration<double, std::milli>(platform::task::Now() - start).count();
}

DecoderRef VykCVideoDecoderFactory::decoderWithHardware(bool hardware, bool hevc,
                                                        VykIVideoDecoderInterface::Setup setup) {
  // Hardware takes both codecs. Without it, HEVC goes to the application's decoder and H.264 to
  // the software one.
  if (hardware) return std::make_shared<VykCHardwareVideoDecoder>(std::move(setup), hevc);
  if (hevc) return std::make_shared<VykCCustomVideoDecoder>(std::move(setup));
  return std::make_shared<VykCSoftwareVideoDecoder>(std::move(setup));
}

}  // namespace mistra::video
