/*
 * Feeds samples to an FFmpeg decoder and collects its pictures as NV12 buffers from a pool. Each
 * sample's length-prefixed units are rewritten with start codes into one packet, the first of
 * which also carries the parameter sets. Decode and Finish share one send-and-receive step, and
 * Finish must come last.
 */
#include "platform/codec/video_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/codec/ffmpeg.h"

namespace platform::codec {
namespace {

class FfmpegDecoder final : public VideoDecoder {
 public:
  FfmpegDecoder(AvPtr<AVCodecContext> context, const std::vector<NalUnit>& parameter_sets)
      : context_(std::move(context)) {
    for (const NalUnit& set : parameter_sets) AppendWithStartCode(stream_, set);
  }

  Output Decode(const VideoSample& sample) override {
    // On the first call stream_ already holds the parameter sets, so they land in front of the
    // sample's units.
    for (auto unit : LengthPrefixedUnits(sample.data)) AppendWithStartCode(stream_, unit);
    const AvPtr<AVPacket> packet(av_packet_alloc());
    if (stream_.empty() || !packet || av_new_packet(packet.get(), stream_.size()) < 0) return {{}, AVERROR_INVALIDDATA};
    // av_new_packet has added the zeroed padding that FFmpeg's bitstream readers need behind the
    // data, which a bare vector would lack.
    std::ranges::copy(stream_, packet->data);
    stream_.clear();
    packet->pts = sample.pts;
    return Exchange(packet.get());
  }

  // A null packet starts draining; after it the context accepts no more samples.
  Output Finish() override { return Exchange(nullptr); }

 private:
  Output Exchange(const AVPacket* packet) {
    // The send result is kept, yet pictures are fetched even if it failed, since earlier samples
    // may have some ready. A picture that cannot be imported turns the status negative without
    // dropping the others.
    Output output{.status = avcodec_send_packet(context_.get(), packet)};
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
      if (auto buffer = ImportPicture(*frame_, PixelLayout::kNv12, pool_)) {
        output.pictures.push_back({std::move(buffer), frame_->pts});
      } else {
        output.status = AVERROR_INVALIDDATA;
      }
    }
    return output;
  }

  AvPtr<AVCodecContext> context_;
  AvPtr<AVFrame> frame_{av_frame_alloc()};
  PixelBufferPool pool_;
  std::vector<uint8_t> stream_;  // The next packet; the parameter sets wait here for the first one.
};

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Create(VideoCodecType codec, const std::vector<NalUnit>& parameter_sets) {
  if (!CanDecode(codec)) return nullptr;
  auto context =
      NewCodecContext(avcodec_find_decoder(codec == VideoCodecType::kHevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264));
  if (!context) return nullptr;
  // Frame threads would hold pictures back. Damage must be reported, so that a key frame gets requested.
  context->thread_count = 1;
  context->err_recognition |= AV_EF_EXPLODE;
  if (avcodec_open2(context.get(), nullptr, nullptr) < 0) return nullptr;
  return std::make_unique<FfmpegDecoder>(std::move(context), parameter_sets);
}

}  // namespace platform::codec
