/*
 * Feeds encoded frames to a platform decoding session and matches the pictures that come out with
 * the frames that went in. The session may hold pictures back, so each frame gets a serial number,
 * under which submitted_ keeps its times until Deliver claims them. Unless the stream is realtime,
 * pictures then pass through sorter_. A change of parameter sets ends the session after its
 * remaining pictures are delivered.
 */
#include "rtc/video/decode/hardware_decoder.h"

#include <utility>

#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

using platform::codec::VideoCodecType;
using platform::codec::VideoDecoder;

// Twice as many as a decoder may hold back; older frames gave no picture.
constexpr size_t kMaxSubmitted = 32;

}  // namespace

VykCHardwareVideoDecoder::VykCHardwareVideoDecoder(Setup setup, bool hevc)
    : VykIVideoDecoderInterface(std::move(setup)), hevc_(hevc) {
  VIDEO_LOG(kInfo, "[VideoDecode]Create hardware decoder: {}, hevc: {}", AddressOf(this), hevc);
}

VykCHardwareVideoDecoder::~VykCHardwareVideoDecoder() {
  VIDEO_LOG(kInfo, "[VideoDecode]Release hardware decoder: {}", AddressOf(this));
}

void VykCHardwareVideoDecoder::Decode(VideoFrame& frame, const FrameCompletion& complete) {
  const std::vector<ByteSpan> units = VykCCodecUtils::annexBNalusFrom(frame.data);
  // False means that a session could not be created. Sets that are still incomplete are not a
  // failure there and show up as a null session in the next line.
  if (!checkToRecreateDecoder(units, complete)) return notifyError(VykCVideoDecodeError::decoderCreateFailed, complete);
  if (!session_) return notifyError(VykCVideoDecodeError::parameterSetIncomplete, complete);

  const auto start = platform::task::Now();
  // The serial stands in for the pts inside the session, which keeps frames apart even if they
  // share a pts.
  const int64_t serial = next_serial_++;
  submitted_[serial] = {static_cast<uint32_t>(frame.pts), static_cast<uint32_t>(frame.dts),
                        frame.frame_type == VideoFrameType::kIdr};
  // The map is ordered by serial, so the first entry is the oldest. A 33rd entry pushes it out,
  // and a picture that still turns up for it is ignored by Deliver.
  if (submitted_.size() > kMaxSubmitted) submitted_.erase(submitted_.begin());
  const auto output = session_->Decode(VykCCodecUtils::avccBufferFromEncodedNals(units, serial));
  // Pictures of earlier frames can come out even when this frame fails, so they are delivered
  // before the status is examined.
  Deliver(output, start, complete);
  if (output.status < 0) {
    VIDEO_LOG(kError, "[VideoDecode]VTDecompressionSessionDecodeFrame failed: {}", output.status);
    notifyError(VykCVideoDecodeError::decodeFailed, complete);
  }
}

void VykCHardwareVideoDecoder::Reset() {
  session_.reset();
  // With the sets forgotten, the next ones to arrive count as changed and start a session.
  // Pictures left in the sorter are dropped, not delivered.
  parameter_sets_.clear();
  submitted_.clear();
  sorter_ = {};
}

bool VykCHardwareVideoDecoder::checkToRecreateDecoder(const std::vector<ByteSpan>& units,
                                                      const FrameCompletion& complete) {
  bool changed = false;
  // The exchange stores each set while comparing it with the old one, so no set may be skipped
  // once a change is found. A frame without sets changes nothing and keeps the session.
  for (const auto& [kind, set] : VykCCodecUtils::parameterSetsFromNalus(units, hevc_))
    changed |= std::exchange(parameter_sets_[kind], set) != set;
  if (!changed) return true;
  // The old session is emptied before the new one starts, so its pictures go out first. Their cost
  // counts from this moment.
  if (const auto ended = std::exchange(session_, nullptr)) Deliver(ended->Finish(), platform::task::Now(), complete);
  return !VykCCodecUtils::isParameterSetsComplete(parameter_sets_, hevc_) || CreateSession();
}

bool VykCHardwareVideoDecoder::CreateSession() {
  std::vector sets{parameter_sets_[VykCNalTypeSps], parameter_sets_[VykCNalTypePps]};
  // Gives the order VPS, SPS, PPS. The caller has checked that the sets are complete.
  if (hevc_) sets.insert(sets.begin(), parameter_sets_[VykCNalTypeVps]);
  session_ = VideoDecoder::Create(hevc_ ? VideoCodecType::kHevc : VideoCodecType::kH264, sets);
  VIDEO_LOG(kInfo, "VTDecompressionSessionCreate result: {}", session_ ? 0 : -1);
  return session_ != nullptr;
}

void VykCHardwareVideoDecoder::Deliver(const VideoDecoder::Output& output, platform::task::TimePoint start,
                                       const FrameCompletion& complete) {
  for (const auto& [buffer, serial] : output.pictures) {
    // Extracting removes the entry, so a serial is matched once at most.
    const auto source = submitted_.extract(serial);
    if (!source) continue;
    FrameRef picture = VykCVideoFrame::initWithPixelBuffer(buffer, source.mapped().pts);
    picture->dts = source.mapped().dts;
    picture->decodeCost = MillisecondsSince(start);
    if (!config().isRealtime) {
      sorter_.pushFrameInfo(std::move(picture), source.mapped().is_idr);
      // One picture goes in and at most one comes out, so it may be an earlier picture or none.
      // Several released together leave one by one with later pushes.
      picture = sorter_.popSortedFrameInfo();
    }
    if (picture) complete(std::move(picture), {});
  }
}

}  // namespace mistra::video
