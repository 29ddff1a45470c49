/*
 * Compares the time the SDK's FLV demuxer and libavformat take over one clip held in memory. The
 * clip is made once by the ffmpeg program and read into a string, so neither side touches the disk
 * while demuxing. Both add up the payload bytes they get, which gives the benchmark a result that
 * the compiler cannot discard.
 */
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>

#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"
#include "tests/support/bench/ratio.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using namespace test_support;

// Owns each frame and packet only for the length of the call, so nothing piles up during a run.
struct Discard : mistra::live::FLVDemuxer::Client {
  void OnVideoFrame(std::unique_ptr<mistra::video::VideoFrame> frame) override { bytes += frame->data.size(); }
  void OnAudioPacket(std::unique_ptr<mistra::audio::AudioPacket> packet) override { bytes += packet->payload.size(); }
  size_t bytes = 0;
};

// Both sources are synthetic, so no input file is needed. Ten seconds at 30 frames a second make
// 300 pictures, and -y overwrites the clip of an earlier run.
std::string MakeClip() {
  const auto path = ProgramHome() / "bench.flv";
  OutputOf({"ffmpeg",
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "lavfi",
            "-i",
            "testsrc2=size=1280x720:rate=30",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=48000",
            "-t",
            "10",
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-b:v",
            "2M",
            "-c:a",
            "aac",
            "-f",
            "flv",
            path});
  return ReadFile(path);
}

// libavformat over the same bytes in memory, read packet by packet.
struct MemoryInput {
  // Not owned; the string must outlive the reading.
  const std::string* file;
  size_t at = 0;

  // Hands out the next bytes and moves on. With 65536 asked for each time, a file of 100000 bytes
  // gives 65536, then 34464, then AVERROR_EOF, which is how libavformat expects the end to be
  // told.
  static int Read(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<MemoryInput*>(opaque);
    const size_t count = std::min<size_t>(size, input->file->size() - input->at);
    if (count == 0) return AVERROR_EOF;
    std::memcpy(buffer, input->file->data() + input->at, count);
    input->at += count;
    return static_cast<int>(count);
  }
};

size_t DemuxWithLibavformat(const std::string& file) {
  MemoryInput input{&file};
  constexpr int kBufferSize = 64 * 1024;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  // The 0 makes the context read-only, and without a seek callback the input can only be read
  // forward.
  AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &input, MemoryInput::Read, nullptr, nullptr);
  AVFormatContext* format = avformat_alloc_context();
  format->pb = io;
  size_t bytes = 0;
  // On failure this call frees the format context itself, so closing it belongs to the success
  // branch alone.
  if (avformat_open_input(&format, nullptr, av_find_input_format("flv"), nullptr) == 0) {
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
      bytes += packet->size;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
  }
  // libavformat may have replaced the buffer, so it is freed through io and not through the first
  // pointer, and before the context that holds it.
  av_freep(&io->buffer);
  avio_context_free(&io);
  return bytes;
}

// Ten seconds of 2 Mbit/s 720p with sound, delivered in 16 KiB slices as a network read gives them.
void FlvDemuxing(benchmark::State& state) {
  // The home must exist before MakeClip asks for its path; statics are set up in this order, and
  // only on the first call.
  static const ScopedProgramHome home;
  static const std::string file = MakeClip();
  constexpr size_t kSlice = 16 * 1024;
  CompareWithPeer(
      state, 1,
      [&] {
        // A new demuxer for each run, since every run starts again at the file header.
        Discard client;
        mistra::live::FLVDemuxer demuxer(&client);
        for (size_t at = 0; at < file.size(); at += kSlice) {
          demuxer.DeliverBuffer(std::make_unique<mistra::CopyOnWriteBuffer>(
              reinterpret_cast<const uint8_t*>(file.data()) + at, std::min(kSlice, file.size() - at)));
        }
        benchmark::DoNotOptimize(client.bytes);
      },
      [&] { benchmark::DoNotOptimize(DemuxWithLibavformat(file)); });
}
BENCHMARK(FlvDemuxing)->Unit(benchmark::kMillisecond);

}  // namespace
