/*
 * Writes already encoded H.264 or HEVC video and AAC audio into an MP4 file through FFmpeg. Open
 * describes the tracks and writes the header, the Write methods add samples in the caller's units,
 * and Finish writes the index and closes the file. The calls must come in that order, and nothing
 * can be written after Finish. A failed write to the file is remembered, so later writes and
 * Finish return false.
 */
#include "platform/codec/mp4_muxer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
}

#include <cstring>

#include "platform/codec/ffmpeg.h"

namespace platform::codec {

namespace {

constexpr int kAacFrameSamples = 1024;

// The stream owns the bytes and frees them with FFmpeg's own function, so they are copied into
// memory from av_mallocz. The zeroed padding is for parsers that read past the end.
bool SetExtradata(AVCodecParameters& parameters, const std::vector<uint8_t>& bytes) {
  parameters.extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!parameters.extradata) return false;
  std::memcpy(parameters.extradata, bytes.data(), bytes.size());
  parameters.extradata_size = static_cast<int>(bytes.size());
  return true;
}

class FfmpegMp4Muxer final : public Mp4Muxer {
 public:
  // Also cleans up after an Open that stopped halfway. Freeing the context does not close the
  // file, so that comes first.
  ~FfmpegMp4Muxer() override {
    if (!context_) return;
    if (context_->pb) avio_closep(&context_->pb);
    avformat_free_context(context_);
  }

  bool Open(const std::filesystem::path& path, const std::optional<VideoTrack>& video,
            const std::optional<AudioTrack>& audio) {
    if (avformat_alloc_output_context2(&context_, nullptr, "mp4", path.c_str()) < 0 || !context_) return false;
    if (video) {
      AVStream* stream = avformat_new_stream(context_, nullptr);
      if (!stream) return false;
      AVCodecParameters& parameters = *stream->codecpar;
      parameters.codec_type = AVMEDIA_TYPE_VIDEO;
      parameters.codec_id = video->hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
      if (video->hevc) parameters.codec_tag = MKTAG('h', 'v', 'c', '1');
      parameters.width = video->width;
      parameters.height = video->height;
      if (!SetExtradata(parameters, video->configuration)) return false;
      // Only a wish: writing the header may set another time base, which is why Write rescales.
      stream->time_base = {1, 1000};
      if (video->rotation % 360 != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
        if (matrix) av_display_rotation_set(matrix, -video->rotation);
      }
      video_ = stream;
    }
    if (audio) {
      AVStream* stream = avformat_new_stream(context_, nullptr);
      if (!stream) return false;
      AVCodecParameters& parameters = *stream->codecpar;
      parameters.codec_type = AVMEDIA_TYPE_AUDIO;
      parameters.codec_id = AV_CODEC_ID_AAC;
      parameters.sample_rate = audio->sample_rate;
      av_channel_layout_default(&parameters.ch_layout, audio->channels);
      parameters.frame_size = kAacFrameSamples;
      parameters.initial_padding = audio->priming_samples;
      if (!SetExtradata(parameters, audio->configuration)) return false;
      stream->time_base = {1, audio->sample_rate};
      audio_ = stream;
    }
    if (!video_ && !audio_) return false;
    if (avio_open(&context_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    AVDictionary* options = nullptr;
    // Makes the trailer step move the index to the front of the file, so that playback can start
    // before the whole file has arrived. Finish takes longer for it, as the media data is shifted.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(context_, &options);
    av_dict_free(&options);
    header_written_ = written >= 0;
    return header_written_ && !Failed();
  }

  bool WriteVideo(std::span<const uint8_t> sample, int64_t pts_ms, int64_t dts_ms, int64_t duration_ms,
                  bool key_frame) override {
    if (!video_) return false;
    return Write(video_, sample, {1, 1000}, pts_ms, dts_ms, duration_ms, key_frame);
  }

  bool WriteAudio(std::span<const uint8_t> frame, int64_t pts_samples) override {
    if (!audio_) return false;
    // Audio frames are not reordered, so decoding and presentation times are equal, and each frame
    // is marked as a starting point.
    return Write(audio_, frame, {1, audio_->codecpar->sample_rate}, pts_samples, pts_samples, kAacFrameSamples, true);
  }

  bool Finish() override {
    if (!header_written_ || finished_) return false;
    finished_ = true;
    // The order matters: the size is only final after the trailer and the flush, and closing sets
    // pb to null, which also keeps the destructor from closing again.
    const bool trailer = av_write_trailer(context_) >= 0;
    if (context_->pb) avio_flush(context_->pb);
    const bool ok = trailer && !Failed();
    // Replaces the running sum of sample bytes with the size of the file, headers and index
    // included.
    if (context_->pb) written_ = avio_size(context_->pb);
    const bool closed = avio_closep(&context_->pb) >= 0;
    return ok && closed;
  }

  int64_t written_bytes() const override { return written_; }

 private:
  bool Failed() const { return failed_ || (context_->pb && context_->pb->error < 0); }

  bool Write(AVStream* stream, std::span<const uint8_t> bytes, AVRational unit, int64_t pts, int64_t dts,
             int64_t duration, bool key) {
    if (failed_ || finished_) return false;
    AvPtr<AVPacket> packet(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) return false;
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->stream_index = stream->index;
    // With a stream time base of 1/16000, a video time of 40 ms becomes 640.
    packet->pts = av_rescale_q(pts, unit, stream->time_base);
    packet->dts = av_rescale_q(dts, unit, stream->time_base);
    packet->duration = av_rescale_q(duration, unit, stream->time_base);
    if (key) packet->flags |= AV_PKT_FLAG_KEY;
    // Takes over the packet's data and may hold it back to order the tracks by decoding time.
    if (av_interleaved_write_frame(context_, packet.get()) < 0 || Failed()) {
      failed_ = true;
      return false;
    }
    written_ += static_cast<int64_t>(bytes.size());
    return true;
  }

  AVFormatContext* context_ = nullptr;
  AVStream* video_ = nullptr;
  AVStream* audio_ = nullptr;
  bool header_written_ = false;
  bool finished_ = false;
  bool failed_ = false;
  int64_t written_ = 0;
};

}  // namespace

std::unique_ptr<Mp4Muxer> Mp4Muxer::Create(const std::filesystem::path& path, const std::optional<VideoTrack>& video,
                                           const std::optional<AudioTrack>& audio) {
  auto muxer = std::make_unique<FfmpegMp4Muxer>();
  if (!muxer->Open(path, video, audio)) return nullptr;
  return muxer;
}

}  // namespace platform::codec
