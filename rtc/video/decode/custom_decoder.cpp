/*
 * Runs the application's HEVC decoder as a stage of the chain. Decode creates it on the first
 * frame and stores the completion, which OnDecodeDone later calls with a copy of the picture,
 * possibly on another thread. mutex_ guards that stored completion and is never held while foreign
 * code runs.
 */
#include "rtc/video/decode/custom_decoder.h"

#include <utility>

#include "platform/codec/pixel_transfer.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

int32_t convertFrameType(VideoFrameType type) {
  switch (type) {
    case VideoFrameType::kP:
      return 1;
    case VideoFrameType::kTransportP:
      return 2;
    case VideoFrameType::kI:
      return 3;
    case VideoFrameType::kUnlimitedGopP:
      return 4;
    case VideoFrameType::kSei:
    case VideoFrameType::kUnknown:
      return 0xffff;
    default:
      // Whatever is not listed above, kIdr included, is reported as an IDR frame.
      return 0;
  }
}

}  // namespace

void VykCCustomVideoDecoder::Decode(VideoFrame& frame, const FrameCompletion& complete) {
  // decoder_ stays null after a failure, so the next frame tries the factory again.
  if (!decoder_ && !createDecoder()) return complete(nullptr, VykCVideoDecodeError::incompleteCustomDecoder);
  {
    // Stored before the decoder is called, because the picture may come back from inside that
    // call. The lock ends with this block; holding it longer would deadlock such a callback.
    std::lock_guard lock(mutex_);
    complete_ = complete;
  }
  if (!decoder_->Decode(frame.data.MutableData(), frame.data.size(), frame.pts, frame.dts,
                        convertFrameType(frame.frame_type))) {
    complete(nullptr, VykCVideoDecodeError::decodeFailed);
  }
}

bool VykCCustomVideoDecoder::createDecoder() {
  const auto& factory = config().decoderFactory;
  IVykMistraVideoDecoder* created = factory ? factory->createHEVCDecoder() : nullptr;
  if (!created) {
    MISTRA_LOG(kError, "Failed to create HEVC decoder from factory");
  } else if (!created->Open()) {
    MISTRA_LOG(kError, "Failed to initialize decoder");
    // A decoder that did not open still goes back to the factory, but without Close.
    factory->destroyHEVCDecoder(created);
  } else {
    decoder_ = created;
    decoder_->SetOutputCallback(this);
  }
  return decoder_ != nullptr;
}

void VykCCustomVideoDecoder::Reset() {
  if (!decoder_) return;
  // Close comes first, since after it no callback may arrive; only then can the decoder be
  // destroyed. The factory is not null here, because decoder_ can only have come from it.
  decoder_->Close();
  config().decoderFactory->destroyHEVCDecoder(std::exchange(decoder_, nullptr));
}

void VykCCustomVideoDecoder::OnDecodeDone(const DecodedDataS& picture, uint32_t) {
  const platform::codec::PictureView view{{platform::codec::PixelLayout::kI420, picture.width, picture.height},
                                          {picture.y_plane, picture.u_plane, picture.v_plane},
                                          {picture.y_stride, picture.u_stride, picture.v_stride}};
  std::unique_lock lock(mutex_);
  // Copied so that the completion runs unlocked and does not hold up Decode. It belongs to the
  // latest frame, which need not be the one this picture came from, so the pts is taken from the
  // picture.
  const FrameCompletion complete = complete_;
  lock.unlock();
  if (!complete || !view.IsValid()) return;
  const PixelBufferRef buffer = pool_.Take(view.format);
  // The planes belong to the application, so the pixels are copied before returning.
  platform::codec::Transfer(view, *buffer);
  complete(VykCVideoFrame::initWithPixelBuffer(buffer, picture.pts), {});
}

}  // namespace mistra::video
