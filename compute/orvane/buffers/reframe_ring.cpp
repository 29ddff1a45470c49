/*
 * Runs the queue as a ring, so that taking samples moves a position and no data. Both positions
 * name slots already used, so storing steps first and then writes, and the held samples lie from
 * read + 1 to write. A full lap would look empty, hence one slot stays free and at most 105599
 * samples fit. Store and Drop do the bounded moves for the put and take functions; the functions
 * that shift or pad the ring check HasRoom before they change anything.
 */
#include <algorithm>
#include <cstdlib>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/reframe_buffer.h"

namespace {

constexpr int kMostAfterGrowth = kReframeCapacity - 2;
constexpr int16_t kFrontFill = -440;
constexpr int16_t kBackFill = -40;

// For positions less than one lap below zero.
int Wrap(int position) { return (position + kReframeCapacity) % kReframeCapacity; }

// After a wrap, write lies below read: with write 2 and read 105598 the difference of -105596
// wraps to 4.
template <typename Buffer>
int Held(const Buffer& buffer) {
  return Wrap(buffer.write - buffer.read);
}

// The 64-bit `extra` keeps the sum from overflowing, even for the most negative shift, whose
// magnitude does not fit an int.
bool HasRoom(const ReframeBuffer& buffer, int64_t extra) { return Held(buffer) + extra <= kMostAfterGrowth; }

template <typename Buffer, typename SampleAt>
void Store(Buffer& buffer, int count, SampleAt sample_at) {
  const int taken = std::min(count, kReframeCapacity - 1 - Held(buffer));
  for (int i = 0; i < taken; ++i) {
    buffer.write = Wrap(buffer.write + 1);
    buffer.samples[buffer.write] = sample_at(i);
  }
}

template <typename Buffer>
void Drop(Buffer& buffer, int count) {
  buffer.read = Wrap(buffer.read + std::clamp(count, 0, Held(buffer)));
}

}  // namespace

void MISTRA_putinAPI_loop(ReframeBuffer* buffer, const int16_t* in, int count) {
  Store(*buffer, count, [in](int i) { return in[i]; });
}

void MISTRA_putinAPI_loop_onlychannelLin(ReframeBuffer* buffer, const int16_t* in, int count) {
  // Rounds up, as a trailing odd value is a left sample: 5 values give the samples at 0, 2 and 4.
  Store(*buffer, count - count / 2, [in](int i) { return in[2 * i]; });
}

void MISTRA_putin_iNormalizeAPI_loop(ReframeBuffer* buffer, const float* in, int count) {
  Store(*buffer, count, [in](int i) { return orvane::NormalizedToInt16(in[i]); });
}

int MISTRA_putoutAPI_loop(ReframeBuffer* buffer, int16_t* out, int count) {
  if (count <= 0) return 0;
  const int taken = std::min(count, Held(*buffer));
  for (int i = 0; i < taken; ++i) out[i] = buffer->samples[Wrap(buffer->read + 1 + i)];
  std::fill(out + taken, out + count, 0);
  Drop(*buffer, taken);
  return count - taken;
}

int MISTRA_queuehave_API(const ReframeBuffer* buffer) { return Held(*buffer); }

void MISTRA_putoutAPI_onlymove_loop(ReframeBuffer* buffer, int count) { Drop(*buffer, count); }

int MISTRA_BufDelayRun_API_loop(ReframeBuffer* buffer, const int16_t* in, int count, int16_t* out) {
  MISTRA_putinAPI_loop(buffer, in, count);
  return MISTRA_putoutAPI_loop(buffer, out, count);
}

int MISTRA_putoutAPI_ForReframe_loop(ReframeBuffer* buffer, int16_t* out, int count) {
  if (count <= 0 || Held(*buffer) < count) return 0;
  MISTRA_putoutAPI_loop(buffer, out, count);
  return 1;
}

int MISTRA_putoutAPI_ForReframe_0_loop(ReframeBuffer* buffer, int16_t* out, int count) {
  if (MISTRA_putoutAPI_ForReframe_loop(buffer, out, count)) return 1;
  std::fill_n(out, count, 0);
  return 0;
}

int MISTRA_fastmoveAPI_loop(ReframeBuffer* buffer, int shift) {
  if (!HasRoom(*buffer, std::abs(int64_t{shift}))) return -1;
  const int held = Held(*buffer);
  for (int i = 0; i < held; ++i) {
    // The end that leads moves first, so that no sample is overwritten before it has moved.
    const int from = Wrap(shift > 0 ? buffer->write - i : buffer->read + 1 + i);
    buffer->samples[Wrap(from + shift)] = buffer->samples[from];
  }
  // Both positions move as far as the samples did, so the held count and the order of output stay
  // the same.
  buffer->read = Wrap(buffer->read + shift);
  buffer->write = Wrap(buffer->write + shift);
  return 0;
}

int MISTRA_insert0frontAPI_loop(ReframeBuffer* buffer, int count) {
  if (!HasRoom(*buffer, count)) return -1;
  for (int i = 0; i < count; ++i) {
    // The slot at read holds nothing that is still queued, so it is filled before read steps back.
    // With A and B held, a count of 2 makes the output -440, -440, A, B.
    buffer->samples[buffer->read] = kFrontFill;
    buffer->read = Wrap(buffer->read - 1);
  }
  return 0;
}

int MISTRA_insert0behindAPI_loop(ReframeBuffer* buffer, int count) {
  if (!HasRoom(*buffer, count)) return -1;
  Store(*buffer, count, [](int) { return kBackFill; });
  return 0;
}

// Copies the positions and the held samples only; the other slots of the target keep their old
// values.
int MISTRA_copyAPI_loop(ReframeBuffer* to, const ReframeBuffer* from) {
  to->read = from->read;
  to->write = from->write;
  for (int position = from->read; position != from->write;) {
    position = Wrap(position + 1);
    to->samples[position] = from->samples[position];
  }
  return 0;
}

void MISTRA_putin_32uint_API_loop(ReframeBuffer32* buffer, const int32_t* in, int count) {
  Store(*buffer, count, [in](int i) { return in[i]; });
}

void MISTRA_putout_32uint_API_nottooutput_loop(ReframeBuffer32* buffer, int count) { Drop(*buffer, count); }
