#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mistra::video::test {

using Bytes = std::vector<uint8_t>;

// An Annex B elementary stream that ffmpeg encodes from its test pattern, in the test's home.
Bytes EncodedStream(const std::string& encoder, int width, int height, int frames);
// The payload of the first box of that type in an MP4 file that ffmpeg muxes from the stream.
Bytes Mp4Box(const Bytes& annex_b, const std::string& format, const std::string& box);
// The units of an Annex B stream, each without its start code, delimited by 3- and 4-byte start codes alike.
std::vector<Bytes> UnitsOf(const Bytes& annex_b);

}  // namespace mistra::video::test
