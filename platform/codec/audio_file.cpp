/*
 * Decodes the best audio stream of a file held in memory into interleaved 16-bit samples at the
 * wanted rate and channel count. Packets go from the demuxer to the decoder, and the frames that
 * come out go through a resampler into one vector. A file that cannot be opened or decoded gives
 * an empty vector. Both the decoder and the resampler hold sound back, so each is flushed at the
 * end, the decoder first.
 */
#include "platform/codec/audio_file.h"

#include <algorithm>

#include "platform/codec/audio_input.h"

namespace platform::codec {
namespace {

constexpr int kReadBlockBytes = 4096;
constexpr size_t kLongestSeconds = 60;

// Takes its bytes from the front of `unread`, which must outlive it.
Owned<AVIOContext> NewReader(std::span<const uint8_t>& unread) {
  const auto read = [](void* source, uint8_t* buffer, int capacity) {
    auto& bytes = *static_cast<std::span<const uint8_t>*>(source);
    const size_t count = std::min<size_t>(bytes.size(), capacity);
    std::ranges::copy(bytes.first(count), buffer);
    bytes = bytes.subspan(count);
    // FFmpeg wants the end told by this code and not by a count of zero.
    return count > 0 ? static_cast<int>(count) : AVERROR_EOF;
  };
  auto* block = static_cast<uint8_t*>(av_malloc(kReadBlockBytes));
  return Owned<AVIOContext>(avio_alloc_context(block, kReadBlockBytes, 0, &unread, read, nullptr, nullptr));
}

Owned<AVFormatContext> OpenInput(AVIOContext* reader) {
  AVFormatContext* input = reader ? avformat_alloc_context() : nullptr;
  if (!input) return nullptr;
  input->pb = reader;
  input->protocol_whitelist = av_strdup("none");  // A playlist must not reach for other files.
  // On failure this frees the context and sets `input` to null, so the result is then empty.
  avformat_open_input(&input, nullptr, nullptr, nullptr);
  return Owned<AVFormatContext>(input);
}

// Collects decoded frames of any format in the wanted one.
class Collector {
 public:
  Collector(int sample_rate, int channels) : sample_rate_(sample_rate), channels_(channels) {}

  // For 48000 Hz stereo the limit is 60 * 48000 * 2 = 5,760,000 values. It is checked between
  // packets, so the result can run slightly over.
  bool IsFull() const { return samples_.size() >= kLongestSeconds * sample_rate_ * channels_; }

  void Drain(AVCodecContext* decoder) {
    const AvPtr<AVFrame> frame(av_frame_alloc());
    while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
      NameChannels(frame.get());
      Convert(frame.get());
    }
  }

  std::vector<int16_t> Finish() {
    // The first converted frame sets the resampler up. If none was decoded, there is nothing to
    // flush.
    if (swr_is_initialized(resampler_.get())) Convert(nullptr);
    return std::move(samples_);
  }

 private:
  // Null flushes the resampler.
  void Convert(const AVFrame* frame) {
    const AvPtr<AVFrame> converted(av_frame_alloc());
    converted->format = AV_SAMPLE_FMT_S16;
    converted->sample_rate = sample_rate_;
    av_channel_layout_default(&converted->ch_layout, channels_);
    // `converted` has no buffer yet, so this call allocates one of the right size. It fails when a
    // frame's format differs from that of the first, and such a frame is left out.
    if (swr_convert_frame(resampler_.get(), converted.get(), frame) < 0) return;
    const auto* first = reinterpret_cast<const int16_t*>(converted->data[0]);
    // Interleaved samples all lie in the first plane: 1024 stereo samples are 2048 values.
    samples_.insert(samples_.end(), first, first + converted->nb_samples * channels_);
  }

  const int sample_rate_;
  const int channels_;
  const Owned<SwrContext> resampler_{swr_alloc()};
  std::vector<int16_t> samples_;
};

}  // namespace

std::vector<int16_t> DecodeAudioFile(std::span<const uint8_t> file, int sample_rate, int channels) {
  // Declared before `input`, which reads through it and so must be destroyed first. Reading
  // shortens `file`, this function's own copy of the span.
  const Owned<AVIOContext> reader = NewReader(file);
  const Owned<AVFormatContext> input = OpenInput(reader.get());
  if (!input || avformat_find_stream_info(input.get(), nullptr) < 0) return {};

  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  const AvPtr<AVCodecContext> decoder = NewCodecContext(codec);
  if (stream < 0 || !decoder || avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar) < 0 ||
      avcodec_open2(decoder.get(), nullptr, nullptr) < 0) {
    return {};
  }

  Collector sound(sample_rate, channels);
  const AvPtr<AVPacket> packet(av_packet_alloc());
  // A read error ends the loop just as the end of the file does, and what was decoded until then
  // is kept.
  while (!sound.IsFull() && av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream) avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    sound.Drain(decoder.get());
  }
  // A null packet makes the decoder give out the frames it still holds.
  avcodec_send_packet(decoder.get(), nullptr);
  sound.Drain(decoder.get());
  return sound.Finish();
}

}  // namespace platform::codec
