#include "rtc/sdk/live/common/net/tests/media_fixture.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/process.h"

namespace live_test {

std::filesystem::path MakeFlv(const std::filesystem::path& folder, double seconds) {
  const std::filesystem::path file = folder / "source.flv";
  test_support::OutputOf({"ffmpeg",    "-hide_banner",
                          "-loglevel", "error",
                          "-f",        "lavfi",
                          "-i",        "testsrc=size=320x240:rate=25",
                          "-f",        "lavfi",
                          "-i",        "sine=frequency=440:sample_rate=44100",
                          "-t",        std::to_string(seconds),
                          "-c:v",      "libx264",
                          "-g",        "25",
                          "-bf",       "0",
                          "-pix_fmt",  "yuv420p",
                          "-c:a",      "aac",
                          "-ac",       "1",
                          "-b:a",      "64k",
                          "-f",        "flv",
                          "-y",        file.string()});
  return file;
}

std::vector<FlvTag> ReadFlvTags(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  const auto at = [&](size_t position) { return static_cast<uint8_t>(bytes.at(position)); };
  const auto be24 = [&](size_t position) {
    return uint32_t{at(position)} << 16 | uint32_t{at(position + 1)} << 8 | at(position + 2);
  };
  std::vector<FlvTag> tags;
  size_t position = 9 + 4;  // The file header and the first back-pointer.
  while (position + 11 <= bytes.size()) {
    FlvTag tag;
    tag.type = at(position);
    const uint32_t size = be24(position + 1);
    tag.timestamp = be24(position + 4) | uint32_t{at(position + 7)} << 24;
    tag.data = bytes.substr(position + 11, size);
    position += 11 + size + 4;
    tags.push_back(std::move(tag));
  }
  return tags;
}

std::vector<std::string> ProbeCommand(const std::string& input) {
  std::vector<std::string> command = {"ffprobe",       "-hide_banner",    "-loglevel", "error",
                                      "-show_packets", "-show_data_hash", "MD5"};
  // A live stream never ends by itself: ffprobe stops once it has been silent a while.
  if (input.starts_with("rtmp")) command.insert(command.end(), {"-rw_timeout", "8000000"});
  command.push_back(input);
  return command;
}

std::vector<ProbedPacket> ParseProbe(const std::string& output) {
  std::vector<ProbedPacket> packets;
  std::istringstream lines(output);
  std::string line;
  ProbedPacket packet;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    if (line == "[PACKET]") packet = {};
    if (key == "codec_type") packet.codec_type = value;
    if (key == "dts") packet.dts = std::stoll(value);
    if (key == "pts") packet.pts = std::stoll(value);
    if (key == "data_hash") packet.hash = value.substr(value.find(':') + 1);
    if (line == "[/PACKET]") packets.push_back(packet);
  }
  return packets;
}

void PrintTo(const ProbedPacket& packet, std::ostream* out) {
  *out << packet.codec_type << " dts " << packet.dts << " pts " << packet.pts << " " << packet.hash.substr(0, 8);
}

std::string Md5(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace live_test
