#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace live_test {

// One tag of an FLV file, as the file has it.
struct FlvTag {
  uint8_t type = 0;  // 8 audio, 9 video, 18 data.
  uint32_t timestamp = 0;
  std::string data;
};

// A few seconds of H.264 and AAC that ffmpeg makes: 25 frames a second, a key frame every 25, 44.1 kHz mono.
std::filesystem::path MakeFlv(const std::filesystem::path& folder, double seconds);
std::vector<FlvTag> ReadFlvTags(const std::filesystem::path& file);

// What ffprobe reports of each packet, in order.
struct ProbedPacket {
  std::string codec_type;
  int64_t dts = 0;
  int64_t pts = 0;
  std::string hash;  // MD5 of the packet's data, as lowercase hexadecimal.

  bool operator==(const ProbedPacket&) const = default;
};
void PrintTo(const ProbedPacket& packet, std::ostream* out);
std::vector<ProbedPacket> ParseProbe(const std::string& ffprobe_output);
std::vector<std::string> ProbeCommand(const std::string& input);

std::string Md5(const std::string& bytes);

}  // namespace live_test
