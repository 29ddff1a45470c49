/*
 * Makes test pictures and streams with the ffmpeg tools, so that the project's own codecs can be
 * compared with an independent one. Everything goes through Ffmpeg(), which exchanges data by
 * files in the test home and by standard output. Relative names such as "input" and "stream"
 * therefore have to resolve to that directory, and each call overwrites what the one before left
 * there.
 */
#include "rtc/video/tests/streams.h"

#include <cmath>
#include <sstream>

#include "rtc/mistra_base/log/log.h"
#include "rtc/video/frame/packed_pixels.h"
#include "rtc/video/frame/video_utils.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::video {
namespace {

const char* NameOf(VideoCodec codec) { return codec == VideoCodec::kH265 ? "hevc" : "h264"; }

}  // namespace

// The arguments are split at white space without any quoting, so no single argument can contain a
// space.
std::string Ffmpeg(const std::string& arguments, const std::string& input) {
  test_support::WriteFile(test_support::Home() / "input", input);
  test_support::Command command{"ffmpeg", "-y", "-v", "error"};
  std::istringstream words(arguments);
  for (std::string word; words >> word;) command.push_back(word);
  return test_support::OutputOf(command);
}

std::string SourcePictures(int count) {
  return Ffmpeg(Format("-f lavfi -i testsrc2=320x240:15 -frames {} -f rawvideo -", count));
}

// The index counts from 0 and must lie within the pictures: index 2 starts at byte 230400.
PixelBufferRef PictureAt(const std::string& pictures, size_t index) {
  auto buffer = VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormatI420VideoRange, {kWidth, kHeight});
  VykCPixelBufferToNSDataConverter::copyDataToPixelBuffer(
      AsBytes(pictures).subspan(index * kPictureBytes, kPictureBytes), *buffer);
  return buffer;
}

Stream EncodeWithFfmpeg(VideoCodec codec, int count, const std::string& options) {
  const std::string encoder = codec == VideoCodec::kH265 ? "libx265 -x265-params log-level=none" : "libx264";
  const std::string encode =
      Format("-f lavfi -i testsrc2=320x240:10 -map 0 -frames {} -threads 1 -c:v {} {}", count, encoder, options);
  // The tee output writes the same packets twice: as a raw stream into a file, and as one text
  // line per packet with its time stamp and size. The sizes then cut the file back into frames.
  // Since tee selects no streams itself, -map 0 is needed.
  std::istringstream packets(Ffmpeg(Format("{} -f tee [f={}]stream|[f=framecrc]pipe:", encode, NameOf(codec))));
  const std::string bytes = test_support::ReadFile(test_support::Home() / "stream");
  Stream stream;
  size_t offset = 0;
  for (std::string line; std::getline(packets, line);) {
    int pts = 0;
    size_t size = 0;
    // Header lines do not match this pattern and are skipped.
    if (std::sscanf(line.c_str(), "%*d, %*d, %d, %*d, %zu", &pts, &size) != 2) continue;
    VideoFrame& frame = stream.emplace_back(CopyOnWriteBuffer(bytes.substr(offset, size)));
    frame.codec = codec;
    // At 10 pictures a second, pts 0 becomes 100 and pts 3 becomes 400.
    frame.pts = 100 * (pts + 1);
    // framecrc prints the flags only when they differ from a plain key frame, so a line without
    // "F=" is a key frame.
    frame.frame_type = line.find("F=") == std::string::npos ? VideoFrameType::kIdr : VideoFrameType::kP;
    offset += size;
  }
  return stream;
}

// The stream must not be empty, as its first frame names the codec. Passthrough keeps ffmpeg from
// repeating or dropping pictures to even out the rate.
std::string DecodeWithFfmpeg(const Stream& stream, const std::string& output) {
  std::string bytes;
  for (const VideoFrame& frame : stream) bytes += AsText(frame.data);
  return Ffmpeg(
      Format("-threads 1 -f {} -i input -fps_mode passthrough {} -f rawvideo -", NameOf(stream.front().codec), output),
      bytes);
}

std::string ProbeWithFfprobe(const Stream& stream) {
  std::string bytes;
  for (const VideoFrame& frame : stream) bytes += AsText(frame.data);
  std::istringstream lines(test_support::OutputOf(
      {"ffprobe", "-show_entries", "stream=codec_name,width,height:packet=flags", "-of", "csv=p=0", "-"},
      {.input = bytes}));
  std::string found;
  // Packet lines such as "K__" have no comma and give one letter; the stream line has commas and
  // is kept whole. Two frames may give "K_ h264,320,240".
  for (std::string line; lines >> line;) found += line.find(',') == line.npos ? line.substr(0, 1) : ' ' + line;
  return found;
}

// Returns 0 for empty input or different sizes, and infinity for equal pictures, where the error
// is 0. A difference of 1 in every byte gives about 48.1 dB.
double Psnr(std::string_view a, std::string_view b) {
  if (a.empty() || a.size() != b.size()) return 0;
  double error = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int difference = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    error += difference * difference;
  }
  return 10 * std::log10(255. * 255 * a.size() / error);
}

}  // namespace mistra::video
