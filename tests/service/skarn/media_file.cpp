/*
 * Reads a whole media file into memory through libavformat, in a single pass over its packets.
 * Load picks one video and one audio stream, keeps a video packet as one frame and hands audio
 * packets to SplitAdts, which cuts them into single ADTS frames. Times are rescaled to ms and
 * counted from the first decoding time met, whichever stream it came from, so sound and picture
 * stay aligned.
 */
#include "tests/service/skarn/media_file.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <stdexcept>

namespace service::skarn {
namespace {

struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// A missing timestamp becomes 0 instead of being rescaled as a huge negative number. At a 1/90000
// time base, 180000 gives 2000 ms.
int64_t Ms(int64_t value, AVRational time_base) {
  return value == AV_NOPTS_VALUE ? 0 : av_rescale_q(value, time_base, AVRational{1, 1000});
}

// One PES may carry several ADTS frames; each goes alone.
void SplitAdts(const uint8_t* data, size_t size, int64_t pts_ms, std::vector<MediaFile::AudioFrame>& out) {
  int frame = 0;
  for (size_t at = 0; at + 7 <= size;) {
    // The mask skips the MPEG version and the CRC flag, so both 0xF1 and 0xF9 pass as a second
    // byte.
    if (data[at] != 0xFF || (data[at + 1] & 0xF6) != 0xF0) break;
    // The 13-bit length spans three bytes and includes the header: low bits 0, then 0x2E and 0x7F,
    // give 46 * 8 + 3 = 371.
    const size_t length = size_t(data[at + 3] & 3) << 11 | size_t(data[at + 4]) << 3 | data[at + 5] >> 5;
    const int rate_index = data[at + 2] >> 2 & 0x0F;
    static constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                     16000, 12000, 11025, 8000,  7350,  0,     0,     0};
    // A length of 0 would keep the loop in place forever, and a rate of 0 would divide by zero
    // below.
    if (length < 7 || at + length > size || kRates[rate_index] == 0) break;
    // An AAC frame holds 1024 samples. Counting from the packet's start keeps rounding from adding
    // up: at 48000 Hz the third frame is 2048000 / 48000 = 42 ms in.
    out.push_back({std::string(reinterpret_cast<const char*>(data + at), length),
                   pts_ms + frame * 1024 * 1000 / kRates[rate_index]});
    ++frame;
    at += length;
  }
}

}  // namespace

MediaFile MediaFile::Load(const std::filesystem::path& path) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
    throw std::runtime_error("cannot open " + path.string());
  // Owned from here on, so the throws below still close the input.
  const std::unique_ptr<AVFormatContext, InputCloser> input(raw);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) throw std::runtime_error("cannot read " + path.string());
  const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (video < 0 || input->streams[video]->codecpar->codec_id != AV_CODEC_ID_H264) {
    throw std::runtime_error("no H.264 video in " + path.string());
  }

  MediaFile file;
  file.width = input->streams[video]->codecpar->width;
  file.height = input->streams[video]->codecpar->height;
  const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  int64_t first_ms = -1;
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    const AVRational time_base = input->streams[packet->stream_index]->time_base;
    const int64_t dts = Ms(packet->dts, time_base), pts = Ms(packet->pts, time_base);
    if (first_ms < 0) first_ms = dts;
    if (packet->stream_index == video) {
      file.video.push_back({std::string(reinterpret_cast<const char*>(packet->data), packet->size), dts - first_ms,
                            pts - first_ms, (packet->flags & AV_PKT_FLAG_KEY) != 0});
    } else if (packet->stream_index == audio) {
      SplitAdts(packet->data, packet->size, pts - first_ms, file.audio);
    }
    // The next read reuses this packet, so its reference to the data has to be dropped first.
    av_packet_unref(packet.get());
  }
  if (file.video.empty()) throw std::runtime_error("no video frames in " + path.string());
  // Nothing follows the last frame to show how long it lasts, so the first gap stands in: frames
  // at 0, 40 and 80 ms give a duration of 120.
  const int64_t step = file.video.size() > 1 ? file.video[1].dts_ms - file.video[0].dts_ms : 33;
  file.duration_ms = file.video.back().dts_ms + step;
  return file;
}

}  // namespace service::skarn
