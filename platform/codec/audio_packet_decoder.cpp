/*
 * Turns compressed audio packets into interleaved 16-bit PCM at a rate and channel count fixed at
 * creation. Create opens an FFmpeg decoder; each Decode call pushes one packet in, pulls out the
 * frames that are ready and appends them, resampled, to the caller's vector. The resampler is
 * built from the first frame, since decoded frames tell the real input format, and is rebuilt when
 * that format changes. Decoder and resampler both keep state between packets, so packets must come
 * in stream order.
 */
#include "platform/codec/audio_packet_decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/codec/ffmpeg.h"

namespace platform::codec {

namespace {

struct SwrDeleter {
  void operator()(SwrContext* context) const { swr_free(&context); }
};

class FfmpegAudioPacketDecoder final : public AudioPacketDecoder {
 public:
  FfmpegAudioPacketDecoder(AvPtr<AVCodecContext> context, int sample_rate, int channels)
      : context_(std::move(context)),
        frame_(av_frame_alloc()),
        packet_(av_packet_alloc()),
        out_rate_(sample_rate),
        out_channels_(channels) {}

  // Clears the output first, so the samples are those of this call alone. True with an empty
  // vector means that the decoder took the packet but has no frame yet.
  bool Decode(std::span<const uint8_t> bytes, std::vector<int16_t>& pcm) override {
    pcm.clear();
    if (bytes.empty()) return false;
    // FFmpeg reads up to its padding past the end of a packet.
    std::vector<uint8_t> padded(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    packet_->data = padded.data();
    packet_->size = static_cast<int>(bytes.size());
    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    // The packet only borrowed the local buffer, which dies when this call returns.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0) return false;
    for (;;) {
      const int received = avcodec_receive_frame(context_.get(), frame_.get());
      // EAGAIN is the normal way out: the decoder wants the next packet.
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      if (!Convert(*frame_, pcm)) return false;
      av_frame_unref(frame_.get());
    }
  }

  int input_sample_rate() const override { return context_->sample_rate; }
  int input_channels() const override { return context_->ch_layout.nb_channels; }

 private:
  bool Convert(const AVFrame& frame, std::vector<int16_t>& pcm) {
    if (!resampler_ || frame.sample_rate != in_rate_ || frame.ch_layout.nb_channels != in_channels_ ||
        frame.format != in_format_) {
      AVChannelLayout out_layout;
      av_channel_layout_default(&out_layout, out_channels_);
      SwrContext* context = nullptr;
      AVChannelLayout in_layout = frame.ch_layout;  // The call takes it unconst, but only reads it.
      if (swr_alloc_set_opts2(&context, &out_layout, AV_SAMPLE_FMT_S16, out_rate_, &in_layout,
                              static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr) < 0 ||
          swr_init(context) < 0) {
        swr_free(&context);
        return false;
      }
      resampler_.reset(context);
      in_rate_ = frame.sample_rate;
      in_channels_ = frame.ch_layout.nb_channels;
      in_format_ = frame.format;
    }
    // An upper bound that counts samples still held in the resampler. At 44100 Hz in and 48000 Hz
    // out, 1024 samples become about 1115 per channel, so stereo needs room for at least 2230
    // values.
    const int capacity = swr_get_out_samples(resampler_.get(), frame.nb_samples);
    const size_t start = pcm.size();
    pcm.resize(start + static_cast<size_t>(capacity) * out_channels_);
    auto* out = reinterpret_cast<uint8_t*>(pcm.data() + start);
    const int converted = swr_convert(resampler_.get(), &out, capacity,
                                      const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    if (converted < 0) return false;
    // Cuts the unused room, so that the next frame's samples follow without a gap.
    pcm.resize(start + static_cast<size_t>(converted) * out_channels_);
    return true;
  }

  AvPtr<AVCodecContext> context_;
  AvPtr<AVFrame> frame_;
  AvPtr<AVPacket> packet_;
  std::unique_ptr<SwrContext, SwrDeleter> resampler_;
  int out_rate_;
  int out_channels_;
  int in_rate_ = 0;
  int in_channels_ = 0;
  int in_format_ = -1;
};

}  // namespace

std::unique_ptr<AudioPacketDecoder> AudioPacketDecoder::Create(Codec codec, std::span<const uint8_t> config,
                                                               int sample_rate, int channels) {
  if (sample_rate <= 0 || channels <= 0) return nullptr;
  const AVCodec* decoder = avcodec_find_decoder(codec == Codec::kAac ? AV_CODEC_ID_AAC : AV_CODEC_ID_MP3);
  if (!decoder) return nullptr;
  AvPtr<AVCodecContext> context = NewCodecContext(decoder);
  if (!context) return nullptr;
  if (codec == Codec::kAac) {
    if (config.empty()) return nullptr;
    // The context frees this buffer with FFmpeg's own function, so it must come from FFmpeg's
    // allocator, with zeroed padding after the bytes.
    context->extradata = static_cast<uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) return nullptr;
    std::copy(config.begin(), config.end(), context->extradata);
    context->extradata_size = static_cast<int>(config.size());
  }
  if (avcodec_open2(context.get(), decoder, nullptr) < 0) return nullptr;
  return std::make_unique<FfmpegAudioPacketDecoder>(std::move(context), sample_rate, channels);
}

}  // namespace platform::codec
