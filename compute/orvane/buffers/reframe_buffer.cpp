/*
 * Keeps the held samples packed at the start of the array. Storing goes through Append, which
 * writes behind the last held sample and cuts what exceeds the capacity; taking goes through Drop,
 * which shifts the remainder down to index 0. Taking therefore costs time in proportion to what
 * stays behind.
 */
#include "compute/orvane/buffers/reframe_buffer.h"

#include <algorithm>
#include <functional>

#include "compute/orvane/base/pcm.h"

namespace {

template <typename Buffer, typename In, typename Convert = std::identity>
int Append(Buffer& buffer, const In* in, int count, Convert convert = {}) {
  const int taken = std::clamp(count, 0, kReframeCapacity - buffer.count);
  std::transform(in, in + taken, buffer.samples.begin() + buffer.count, convert);
  buffer.count += taken;
  return taken;
}

template <typename Buffer>
void Drop(Buffer& buffer, int count) {
  const int dropped = std::clamp(count, 0, buffer.count);
  std::shift_left(buffer.samples.begin(), buffer.samples.begin() + buffer.count, dropped);
  buffer.count -= dropped;
}

}  // namespace

void MISTRA_BufresetAPI(ReframeBuffer* buffer) { buffer->samples.fill(0); }
void MISTRA_Buf_32uint_resetAPI(ReframeBuffer32* buffer) { buffer->samples.fill(0); }

void MISTRA_putinAPI(ReframeBuffer* buffer, const int16_t* in, int count) { Append(*buffer, in, count); }

void MISTRA_putin_iNormalizeAPI(ReframeBuffer* buffer, const float* in, int count) {
  Append(*buffer, in, count, orvane::NormalizedToInt16);
}

int MISTRA_putoutAPI(ReframeBuffer* buffer, int16_t* out, int count) {
  if (count <= 0) return 0;
  const int taken = std::min(count, buffer->count);
  // With 3 samples held and 5 wanted, this copies 3, writes 2 zeros, and the call returns 2.
  std::fill(std::copy_n(buffer->samples.begin(), taken, out), out + count, 0);
  Drop(*buffer, taken);
  return count - taken;
}

void MISTRA_putoutAPI_onlymove(ReframeBuffer* buffer, int count) { Drop(*buffer, count); }

// The delay equals what was held beforehand, so an empty buffer passes the block straight through.
// Storing first lets `in` and `out` be the same array.
int MISTRA_BufDelayRun_API(ReframeBuffer* buffer, const int16_t* in, int count, int16_t* out) {
  MISTRA_putinAPI(buffer, in, count);
  return MISTRA_putoutAPI(buffer, out, count);
}

int MISTRA_putoutAPI_ForReframe(ReframeBuffer* buffer, int16_t* out, int count) {
  if (count <= 0 || buffer->count < count) return 0;
  MISTRA_putoutAPI(buffer, out, count);
  return 1;
}

int MISTRA_putoutAPI_ForReframe_0(ReframeBuffer* buffer, int16_t* out, int count) {
  if (MISTRA_putoutAPI_ForReframe(buffer, out, count)) return 1;
  std::fill_n(out, count, 0);
  return 0;
}

int MISTRA_putin_32uint_API(ReframeBuffer32* buffer, const int32_t* in, int count) {
  return Append(*buffer, in, count);
}

int MISTRA_putout_32uint_API_nottooutput(ReframeBuffer32* buffer, int count) {
  // Taken before the drop and not cut at zero: with 100 held and a count of 160 the result is -60,
  // while the buffer just becomes empty.
  const int left = buffer->count - std::max(count, 0);
  Drop(*buffer, count);
  return left;
}
