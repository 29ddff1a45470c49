#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvane {

// Frames that a work array on the stack holds: 22 ms at 48 kHz. Longer blocks are processed in pieces.
inline constexpr int kPieceFrames = 1056;

// Calls process(offset, length) for consecutive pieces of at most `piece` values that cover `count` values.
template <typename Process>
void ForEachPiece(int count, int piece, Process process) {
  for (int offset = 0, length = 0; offset < count; offset += length) {
    length = std::min(piece, count - offset);
    process(offset, length);
  }
}

// The frames in `count` interleaved values; none unless the stream is mono or stereo.
constexpr int FrameCount(int count, int channels) {
  return (channels == 1 || channels == 2) && count > 0 ? count / channels : 0;
}

// Calls process(channel, samples, frames) for each channel of each piece of a mono or stereo block. It changes the
// samples in place, and they go to `out`, which may be `in`. Channel 0 of a piece always comes first.
template <typename Process>
void ProcessChannels(const int16_t* in, int count, int channels, int16_t* out, Process process) {
  ForEachPiece(FrameCount(count, channels), kPieceFrames, [&](int first, int frames) {
    std::array<int16_t, kPieceFrames> plane;
    for (int channel = 0; channel < channels; ++channel) {
      for (int i = 0; i < frames; ++i) plane[i] = in[(first + i) * channels + channel];
      process(channel, plane.data(), frames);
      for (int i = 0; i < frames; ++i) out[(first + i) * channels + channel] = plane[i];
    }
  });
}

}  // namespace orvane
