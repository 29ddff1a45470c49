/*
 * Encodes pictures with libx264 or libx265 through FFmpeg and splits the packets into samples and
 * parameter sets. Each picture goes straight in if it already has the encoder's format, else
 * through a converted copy in input_. Open builds the codec context, and Encode drains and reopens
 * it when the matrix changes or an HEVC rate change is pending. Key frames are timed here from the
 * time stamps, not by the libraries.
 */
#include "platform/codec/video_encoder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <optional>

#include "platform/codec/ffmpeg.h"
#include "platform/codec/pixel_transfer.h"

namespace platform::codec {
namespace {

constexpr int kBurstMs = 500;  // How far the stream may run ahead of its bitrate.
constexpr int64_t kLowestBitrate = 10'000;
constexpr int64_t kHighestBitrate = 200'000'000;
constexpr int kReorderedFrames = 2;

// Key frames are placed by time stamp below, so the libraries place none. Both write length-prefixed units.
constexpr char kX264Params[] = "keyint=infinite:scenecut=0:annexb=0:repeat-headers=1:b-pyramid=none";
constexpr char kX265Params[] =
    "keyint=-1:scenecut=0:open-gop=0:annexb=0:repeat-headers=1:info=0:pools=2:frame-threads=1:log-level=none";

// In H.264 types 7 and 8 are SPS and PPS; in HEVC 32 to 34 are VPS, SPS and PPS.
bool IsParameterSet(VideoCodecType codec, int type) {
  return codec == VideoCodecType::kHevc ? type >= 32 && type <= 34 : type == 7 || type == 8;
}

// Its only SEI is the library's banner, which receivers would take for a message of the application.
bool IsBanner(VideoCodecType codec, int type) { return codec == VideoCodecType::kH264 && type == 6; }

class FfmpegEncoder final : public VideoEncoder {
 public:
  explicit FfmpegEncoder(const Settings& settings) : settings_(settings) {
    // I420 halves both sides for chroma, so the size is made even: 641 becomes 640.
    settings_.width &= ~1;
    settings_.height &= ~1;
  }

  bool Open(ColorMatrix matrix) {
    // A new context knows no earlier pictures, so its first one has to be a key frame.
    last_key_frame_pts_.reset();
    must_reopen_ = false;
    context_ = NewCodecContext(avcodec_find_encoder_by_name(hevc() ? "libx265" : "libx264"));
    input_ = PixelBuffer::Create({PixelLayout::kI420, settings_.width, settings_.height});
    if (!context_ || !input_) return false;
    input_->set_matrix(matrix);

    AVCodecContext& context = *context_;
    context.width = settings_.width;
    context.height = settings_.height;
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    // Time stamps go in and come out as milliseconds, with no rescaling.
    context.time_base = {1, 1000};
    context.framerate = {std::max(settings_.rates.frame_rate, 1), 1};
    context.thread_count = 1;
    context.max_b_frames = settings_.allow_b_frames && !hevc() ? kReorderedFrames : 0;
    const bool bt709 = matrix == ColorMatrix::kBt709;
    context.color_range = AVCOL_RANGE_MPEG;
    context.colorspace = bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    context.color_primaries = bt709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    context.color_trc = bt709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    // Needs the framerate set above, and runs before opening so that the codec starts with these
    // limits.
    ApplyRates();

    av_opt_set(context.priv_data, "preset", hevc() ? "ultrafast" : "superfast", 0);
    av_opt_set(context.priv_data, "tune", "zerolatency", 0);
    av_opt_set(context.priv_data, "forced-idr", "1", 0);
    av_opt_set(context.priv_data, hevc() ? "x265-params" : "x264-params", hevc() ? kX265Params : kX264Params, 0);
    // Without a context the next Encode tries to open again.
    if (avcodec_open2(&context, nullptr, nullptr) < 0) context_.reset();
    return context_ != nullptr;
  }

  void SetRates(const Rates& rates) override {
    if (rates == settings_.rates) return;
    settings_.rates = rates;
    // The HEVC restart waits for the next Encode, which can return the samples drained from the
    // old context.
    if (hevc()) {
      must_reopen_ = true;
    } else if (context_) {
      ApplyRates();
    }
  }

  Output Encode(const PixelBuffer& picture, int64_t pts_ms, bool force_key_frame) override {
    // Transfer turns BGRA into BT.601 whatever its tag says, so the tag must not cause a restart.
    const ColorMatrix matrix = picture.format().layout == PixelLayout::kBgra ? ColorMatrix::kBt601 : picture.matrix();
    Output output;
    if (!context_ || must_reopen_ || matrix != input_->matrix()) {
      // Samples still held in the old context come out first, ahead of the new picture's, because
      // Exchange appends to the same output.
      output = Finish();
      if (!Open(matrix)) return {std::move(output.samples), AVERROR_EXTERNAL};
    }

    const PixelBuffer* input = &picture;
    if (picture.format() != input_->format()) {
      // Cuts to the encoder's shape, then scales: for 640x480 a 1280x720 picture keeps its middle
      // 960x720. The matrices already agree here, so input_ keeps its tag.
      Transfer(picture.view().Trimmed(settings_.width, settings_.height), *input_);
      input = input_.get();
    }
    for (int plane = 0; plane < 3; ++plane) {
      // The frame only borrows these pointers. As it has no reference-counted buffers, FFmpeg
      // copies the pixels on sending, and the picture or input_ may be reused afterwards.
      frame_->data[plane] = const_cast<uint8_t*>(input->plane(plane));
      frame_->linesize[plane] = input->stride(plane);
    }
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = settings_.width;
    frame_->height = settings_.height;
    frame_->pts = pts_ms;
    const bool key_frame = force_key_frame || IsKeyFrameDue(pts_ms);
    // A forced key frame restarts the interval too.
    if (key_frame) last_key_frame_pts_ = pts_ms;
    // The frame is reused, so the type must be set back, or every picture after a key frame would
    // be one as well.
    frame_->pict_type = key_frame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    Exchange(frame_.get(), output);
    return output;
  }

  Output Finish() override {
    Output output;
    if (context_) Exchange(nullptr, output);
    // Dropping the context makes a later Encode start a new stream, and a second Finish return
    // nothing.
    context_.reset();
    return output;
  }

 private:
  bool hevc() const { return settings_.codec == VideoCodecType::kHevc; }

  // Half a frame early, or jitter in the time stamps would make every other group one frame too long.
  bool IsKeyFrameDue(int64_t pts_ms) const {
    // At 15 frames a second this is 500 / 15 = 33 ms, so with an interval of 1000 a picture 990 ms
    // after the last key frame is due, while one after 934 ms is not.
    const int half_frame_ms = 500 / std::max(settings_.rates.frame_rate, 1);
    return !last_key_frame_pts_ || pts_ms - *last_key_frame_pts_ + half_frame_ms >= settings_.key_frame_interval_ms;
  }

  // An open codec cannot change its frame rate, so it is given the bitrate that comes to the same bits a frame.
  // Only in constant-rate mode does libx264 follow a change of bitrate.
  void ApplyRates() {
    const Rates& rates = settings_.rates;
    const int64_t wanted = std::clamp(rates.bits_per_second, kLowestBitrate, kHighestBitrate);
    // Opened at 30 frames a second and now fed 15 at 768,000 bits, the codec is told 768,000 * 30
    // / 15 = 1,536,000, which is 51,200 bits a frame either way.
    context_->bit_rate = std::min(wanted * context_->framerate.num / std::max(rates.frame_rate, 1), kHighestBitrate);
    context_->rc_max_rate = context_->bit_rate;
    context_->rc_buffer_size = context_->bit_rate * kBurstMs / 1000;
  }

  void Exchange(const AVFrame* frame, Output& output) {
    output.status = avcodec_send_frame(context_.get(), frame);
    while (avcodec_receive_packet(context_.get(), packet_.get()) == 0) output.samples.push_back(ToSample(*packet_));
  }

  VideoSample ToSample(const AVPacket& packet) const {
    // With B frames libx264 lets decoding times start before the first presentation time; negative
    // ones are raised to 0.
    VideoSample sample{.pts = packet.pts,
                       .dts = std::max<int64_t>(packet.dts, 0),
                       .is_key_frame = (packet.flags & AV_PKT_FLAG_KEY) != 0};
    sample.data.reserve(packet.size);
    for (auto unit : LengthPrefixedUnits({packet.data, static_cast<size_t>(packet.size)})) {
      // LengthPrefixedUnits drops empty units, so there is a first byte to read.
      const int type = NalUnitType(settings_.codec, unit.front());
      if (IsParameterSet(settings_.codec, type)) {
        sample.parameter_sets.emplace_back(unit.begin(), unit.end());
      } else if (!IsBanner(settings_.codec, type)) {
        AppendLengthPrefixed(sample.data, unit);
      }
    }
    return sample;
  }

  Settings settings_;
  AvPtr<AVCodecContext> context_;
  AvPtr<AVFrame> frame_{av_frame_alloc()};
  AvPtr<AVPacket> packet_{av_packet_alloc()};
  PixelBufferRef input_;  // Holds converted pictures; its tag is the matrix that the stream names.
  std::optional<int64_t> last_key_frame_pts_;
  bool must_reopen_ = false;
};

}  // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const Settings& settings) {
  if (!CanEncode(settings.codec)) return nullptr;
  auto encoder = std::make_unique<FfmpegEncoder>(settings);
  // Opening at once shows here whether the settings are accepted. A first picture in BT.709
  // reopens the codec.
  if (!encoder->Open(ColorMatrix::kBt601)) return nullptr;
  return encoder;
}

}  // namespace platform::codec
