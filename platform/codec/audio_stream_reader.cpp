/*
 * Opens a path, a network stream or a ByteSource with FFmpeg and hands out its sound in 16-bit
 * pieces. Read asks the decoder for a frame, feeds it packets until one comes, drops what lies
 * before a pending seek target and converts the rest. Seek only moves the input and notes the
 * target; the exact cut happens in later reads. Rewind closes and reopens everything, and serves
 * the first opening, the return after counting the length, and seeks that cannot jump. A
 * ByteSource's own failure is kept aside and reported in place of FFmpeg's error.
 */
#include "platform/codec/audio_stream_reader.h"

#include <algorithm>
#include <optional>

#include "platform/codec/audio_input.h"

namespace platform::codec {
namespace {

constexpr int kReadBlockBytes = 32 * 1024;
constexpr AVRational kMilliseconds{1, 1000};
// Decoders need the packets before a position to get its samples right.
constexpr int64_t kPreRollMs = 500;
constexpr char kNetworkTimeoutUs[] = "10000000";

Failure Describe(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof(text));
  return {text};
}

// Lets FFmpeg read and seek in a ByteSource.
class SourceCursor {
 public:
  // FFmpeg keeps this object's address for its callbacks, so a cursor must stay where it was
  // built.
  explicit SourceCursor(ByteSource& source)
      : source_(source),
        context_(avio_alloc_context(static_cast<uint8_t*>(av_malloc(kReadBlockBytes)), kReadBlockBytes, 0, this, Read,
                                    nullptr, Seek)) {}

  AVIOContext* context() const { return context_.get(); }
  // Demuxers take a failed read for the end of the file.
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  // The first failure sticks: later reads fail at once without asking the source again. A count of
  // 0 becomes AVERROR_EOF, as FFmpeg wants the end stated.
  static int Read(void* opaque, uint8_t* bytes, int capacity) {
    auto& self = *static_cast<SourceCursor*>(opaque);
    if (self.failure_) return AVERROR(EIO);
    const Result<size_t> count = self.source_.ReadAt(self.offset_, {bytes, static_cast<size_t>(capacity)});
    if (!count) {
      self.failure_ = count.failure();
      return AVERROR(EIO);
    }
    self.offset_ += *count;
    return *count > 0 ? static_cast<int>(*count) : AVERROR_EOF;
  }

  // A seek only sets the offset for the next Read; AVSEEK_SIZE asks for the length and moves
  // nothing.
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto& self = *static_cast<SourceCursor*>(opaque);
    if (whence == AVSEEK_SIZE) return self.source_.Size();
    return whence == SEEK_SET && offset >= 0 ? self.offset_ = offset : AVERROR(EINVAL);
  }

  ByteSource& source_;
  int64_t offset_ = 0;
  std::optional<Failure> failure_;
  const Owned<AVIOContext> context_;
};

class Reader : public AudioStreamReader {
 public:
  explicit Reader(Source source) : source_(std::move(source)) {}

  Status Start();
  int64_t DurationMs() const override { return duration_ms_; }
  Status Seek(int64_t position_ms) override;
  Result<Piece> Read() override;

 private:
  Status Rewind();
  Status OpenInput();
  Status OpenDecoder();
  Status FeedDecoder();
  int64_t StatedDurationMs() const;
  int64_t CountDurationMs();
  int64_t StartTime() const { return track_->start_time == AV_NOPTS_VALUE ? 0 : track_->start_time; }
  int64_t SamplesBeforeTarget(const AVFrame& frame) const;
  Result<Piece> Convert(AVFrame* frame, int64_t skipped_samples);

  const Source source_;
  // Declared before the input, so that it is destroyed after the input that reads through it.
  std::optional<SourceCursor> cursor_;
  Owned<AVFormatContext> input_;
  AVStream* track_ = nullptr;
  AvPtr<AVCodecContext> decoder_;  // Null after a failure to rewind.
  const Owned<SwrContext> converter_{swr_alloc()};
  const AvPtr<AVPacket> packet_{av_packet_alloc()};
  int64_t duration_ms_ = 0;
  // True while neither Read nor Seek has moved the input since it was opened.
  bool untouched_ = true;
  std::optional<int64_t> target_ms_;  // Of a seek that decoding has yet to reach.
};

Status Reader::Start() {
  if (const Status opened = Rewind(); !opened) return opened;
  // Raw AAC never states its length, and its bitrate is a poor guide.
  const bool precise = source_.precise_duration || input_->iformat == av_find_input_format("aac");
  if (!precise || input_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
    duration_ms_ = StatedDurationMs();
    return {};
  }
  duration_ms_ = CountDurationMs();
  return Rewind();
}

Status Reader::Rewind() {
  decoder_.reset();
  // The input must go before OpenInput replaces the cursor, whose reader it still points to.
  input_.reset();
  untouched_ = true;
  const Status opened = OpenInput();
  // Checked even after a successful opening, since a failed read can pass for an early end of the
  // file.
  if (cursor_ && cursor_->failure()) return *cursor_->failure();
  return opened ? OpenDecoder() : opened;
}

Status Reader::OpenInput() {
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* input = avformat_alloc_context();
  // A playlist must not reach for anything of another kind.
  if (source_.bytes) {
    input->pb = cursor_.emplace(*source_.bytes).context();
    input->protocol_whitelist = av_strdup("none");
  } else {
    input->protocol_whitelist = av_strdup(source_.location.starts_with('/') ? "file" : "rtmp,rtsp,rtp,tcp,udp");
  }
  AVDictionary* options = nullptr;
  // To the RTMP protocol, "timeout" means that it should listen.
  av_dict_set(&options, source_.location.starts_with("rtsp") ? "timeout" : "rw_timeout", kNetworkTimeoutUs, 0);
  int result = avformat_open_input(&input, source_.location.c_str(), nullptr, &options);
  av_dict_free(&options);
  // On failure avformat_open_input has freed the context and set the pointer to null, so nothing
  // is freed twice.
  input_.reset(input);
  if (result >= 0) result = avformat_find_stream_info(input, nullptr);
  return result < 0 ? Describe(result) : Status();
}

Status Reader::OpenDecoder() {
  track_ = nullptr;
  for (AVStream* stream : std::span(input_->streams, input_->nb_streams)) {
    stream->discard = AVDISCARD_ALL;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) track_ = stream;
  }
  if (!track_) return Failure{"No Audio track in asset"};
  track_->discard = AVDISCARD_DEFAULT;

  const AVCodec* codec = avcodec_find_decoder(track_->codecpar->codec_id);
  AvPtr<AVCodecContext> decoder = NewCodecContext(codec);
  if (!codec || !decoder) return Describe(AVERROR_DECODER_NOT_FOUND);
  int result = avcodec_parameters_to_context(decoder.get(), track_->codecpar);
  decoder->pkt_timebase = track_->time_base;
  if (result >= 0) result = avcodec_open2(decoder.get(), codec, nullptr);
  if (result < 0) return Describe(result);
  // Set only once the codec is open, so after a failure Read finds null and answers with an error.
  decoder_ = std::move(decoder);
  return {};
}

int64_t Reader::StatedDurationMs() const {
  if (track_->duration > 0) return av_rescale_q(track_->duration, track_->time_base, kMilliseconds);
  // An unknown length is a negative number here and becomes 0. The field counts microseconds, so
  // 2500000 gives 2500.
  return std::max<int64_t>(input_->duration, 0) / (AV_TIME_BASE / 1000);
}

// Adds up the track's packet durations without decoding. For 431 packets of 1024 ticks at 1/44100
// s that is 441344 ticks, or 10008 ms. The sum saturates instead of overflowing.
int64_t Reader::CountDurationMs() {
  int64_t length = 0;
  for (; av_read_frame(input_.get(), packet_.get()) >= 0; av_packet_unref(packet_.get())) {
    if (packet_->stream_index == track_->index) length = av_sat_add64(length, packet_->duration);
  }
  return length > 0 ? av_rescale_q(length, track_->time_base, kMilliseconds) : StatedDurationMs();
}

// For 2000 ms the input goes back to a point at or before 1500 ms, and Read decodes and drops what
// comes too early. Targets up to 500 ms start afresh instead. With an unknown length of 0 every
// target becomes 0.
Status Reader::Seek(int64_t position_ms) {
  target_ms_ = std::clamp<int64_t>(position_ms, 0, duration_ms_);
  if (decoder_ && *target_ms_ > kPreRollMs) {
    const int64_t time = StartTime() + av_rescale_q(*target_ms_ - kPreRollMs, kMilliseconds, track_->time_base);
    untouched_ = false;
    if (av_seek_frame(input_.get(), track_->index, time, AVSEEK_FLAG_BACKWARD) >= 0) {
      avcodec_flush_buffers(decoder_.get());
      return {};
    }
  }
  // Only a fresh start treats an encoder's priming samples as the first reading did.
  return decoder_ && untouched_ ? Status() : Rewind();
}

Result<AudioStreamReader::Piece> Reader::Read() {
  if (!decoder_) return Failure{"not open"};
  untouched_ = false;
  const AvPtr<AVFrame> frame(av_frame_alloc());
  while (true) {
    const int result = avcodec_receive_frame(decoder_.get(), frame.get());
    if (result == AVERROR_EOF) return Piece();
    // Usually EAGAIN, but a frame that fails to decode also just leads to the next packet.
    if (result < 0) {
      if (const Status fed = FeedDecoder(); !fed) return fed.failure();
    } else if (const int64_t skipped = SamplesBeforeTarget(*frame); skipped < frame->nb_samples) {
      target_ms_.reset();
      return Convert(frame.get(), skipped);
    }
  }
}

Status Reader::FeedDecoder() {
  const int result = av_read_frame(input_.get(), packet_.get());
  if (result >= 0) {
    if (packet_->stream_index == track_->index) avcodec_send_packet(decoder_.get(), packet_.get());
    av_packet_unref(packet_.get());
    return {};
  }
  if (cursor_ && cursor_->failure()) return *cursor_->failure();
  // Tags and torn packets at the end of a file are no error.
  if (result != AVERROR_EOF && !(input_->pb && input_->pb->eof_reached && !input_->pb->error)) return Describe(result);
  // A null packet makes the decoder give up its last frames. If it is already draining, the answer
  // is AVERROR_EOF, and reporting an error then keeps Read from looping forever.
  const int drained = avcodec_send_packet(decoder_.get(), nullptr);
  return drained == AVERROR_EOF ? Describe(AVERROR_INVALIDDATA) : Status();
}

// Works in samples at the frame's own rate. For a target of 2000 ms at 48000 Hz, or sample 96000,
// a frame starting at 95500 loses 500 samples; one of 1024 samples starting at 94000 would lose
// 2000 and is dropped whole. A frame without a timestamp is kept whole.
int64_t Reader::SamplesBeforeTarget(const AVFrame& frame) const {
  if (!target_ms_ || frame.best_effort_timestamp == AV_NOPTS_VALUE) return 0;
  const AVRational samples{1, frame.sample_rate};
  const int64_t first =
      av_rescale_q(av_sat_sub64(frame.best_effort_timestamp, StartTime()), track_->time_base, samples);
  return std::max<int64_t>(av_sat_sub64(av_rescale_q(*target_ms_, kMilliseconds, samples), first), 0);
}

Result<AudioStreamReader::Piece> Reader::Convert(AVFrame* frame, int64_t skipped_samples) {
  NameChannels(frame);
  const int channels = std::min(frame->ch_layout.nb_channels, 2);
  const AvPtr<AVFrame> converted(av_frame_alloc());
  converted->format = AV_SAMPLE_FMT_S16;
  converted->sample_rate = frame->sample_rate;
  av_channel_layout_default(&converted->ch_layout, channels);
  int result = swr_convert_frame(converter_.get(), converted.get(), frame);
  if (result < 0) {
    // The format may change in mid-stream.
    swr_close(converter_.get());
    result = swr_convert_frame(converter_.get(), converted.get(), frame);
  }
  // The rate stays the same, so samples counted in the decoded frame also hold for the converted
  // one.
  if (result < 0 || converted->nb_samples <= skipped_samples) return Describe(result < 0 ? result : AVERROR_BUG);
  const auto* first = reinterpret_cast<const int16_t*>(converted->data[0]);
  return Piece{
      frame->sample_rate, channels, {first + skipped_samples * channels, first + converted->nb_samples * channels}};
}

}  // namespace

Result<std::unique_ptr<AudioStreamReader>> AudioStreamReader::Open(Source source) {
  auto reader = std::make_unique<Reader>(std::move(source));
  if (const Status started = reader->Start(); !started) return started.failure();
  return std::unique_ptr<AudioStreamReader>(std::move(reader));
}

}  // namespace platform::codec
