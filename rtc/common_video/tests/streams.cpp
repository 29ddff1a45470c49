/*
 * Produces the inputs and reference results for the parser tests by running ffmpeg. UnitsOf cuts
 * streams on its own, without VideoParser, so expected values do not depend on the code under
 * test.
 */
#include "rtc/common_video/tests/streams.h"

#include <stdexcept>

#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::video::test {

using namespace test_support;

namespace {

Bytes AsVector(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

Bytes EncodedStream(const std::string& encoder, int width, int height, int frames) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  Command command = {"ffmpeg",    "-hide_banner",
                     "-loglevel", "error",
                     "-f",        "lavfi",
                     "-i",        "testsrc=size=" + size + ":rate=25",
                     "-frames:v", std::to_string(frames),
                     "-pix_fmt",  "yuv420p",
                     "-c:v",      encoder};
  // x265 writes a log of its own that ffmpeg's log level does not silence.
  if (encoder == "libx265") command.insert(command.end(), {"-x265-params", "log-level=error"});
  command.insert(command.end(), {"-f", encoder == "libx265" ? "hevc" : "h264", "-"});
  return AsVector(OutputOf(command));
}

Bytes Mp4Box(const Bytes& annex_b, const std::string& format, const std::string& box) {
  const auto input = Home() / ("stream." + format);
  const auto output = Home() / "stream.mp4";
  WriteFile(input, std::string(annex_b.begin(), annex_b.end()));
  // The file names repeat between calls, so -y lets ffmpeg overwrite an earlier output.
  OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", format, "-i", input, "-c", "copy", output});
  const Bytes file = AsVector(ReadFile(output));
  // Searches for the type characters at every offset instead of walking the box tree. It starts at
  // 4 because the size field precedes the type.
  for (size_t i = 4; i + 4 <= file.size(); ++i) {
    if (std::equal(box.begin(), box.end(), file.begin() + i)) {
      const uint32_t size = file[i - 4] << 24 | file[i - 3] << 16 | file[i - 2] << 8 | file[i - 1];
      // The size includes its own four bytes and the type, so a box of size 20 has 12 payload
      // bytes.
      return {file.begin() + i + 4, file.begin() + i - 4 + size};
    }
  }
  throw std::runtime_error("no " + box + " box");
}

std::vector<Bytes> UnitsOf(const Bytes& annex_b) {
  std::vector<size_t> starts, ends;
  for (size_t i = 0; i + 3 <= annex_b.size(); ++i) {
    if (annex_b[i] == 0 && annex_b[i + 1] == 0 && annex_b[i + 2] == 1) {
      // A zero just before 00 00 01 belongs to a 4-byte start code, not to the unit before it.
      ends.push_back(i > 0 && annex_b[i - 1] == 0 ? i - 1 : i);
      starts.push_back(i + 3);
      i += 2;
    }
  }
  // The first start code also recorded an end, so unit i closes at ends[i + 1]; this entry closes
  // the last one.
  ends.push_back(annex_b.size());
  std::vector<Bytes> units;
  for (size_t i = 0; i < starts.size(); ++i)
    units.emplace_back(annex_b.begin() + starts[i], annex_b.begin() + ends[i + 1]);
  return units;
}

}  // namespace mistra::video::test
