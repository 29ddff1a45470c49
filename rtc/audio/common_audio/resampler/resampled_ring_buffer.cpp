/*
 * Keeps a byte queue in the output layout by converting on the way in, so Read only has to copy.
 * Writes skip the resampler while both layouts are equal.
 */
#include "rtc/audio/common_audio/resampler/resampled_ring_buffer.h"

namespace mistra::audio {

void ResampledRingBuffer::SetLayout(Layout& layout, Layout wanted) {
  // The exchange stores the new layout and yields the old one, so setting the same layout again
  // keeps the queue.
  if (std::exchange(layout, wanted) != wanted) Clear();
}

int ResampledRingBuffer::Write(const void* bytes, size_t length) {
  if (!bytes || length == 0) return 0;
  return IsResampleNeeded() ? WriteWithResample(bytes, length) : static_cast<int>(ring_.Write(bytes, length));
}

int ResampledRingBuffer::WriteWithResample(const void* bytes, size_t length) {
  frame_.data.SetData(bytes, length);
  frame_.sample_rate = input_.sample_rate;
  frame_.channels = input_.channels;
  resampler_.ResampleInPlace(&frame_, output_.sample_rate, output_.channels);
  // Counts converted bytes: 882 bytes of mono become 1764 in stereo at the same rate.
  return static_cast<int>(ring_.Write(frame_.data.data(), frame_.data.size()));
}

int ResampledRingBuffer::Read(void* destination, size_t length) {
  if (!destination || ring_.Size() < length) return 0;
  return static_cast<int>(ring_.Read(destination, length));
}

int ResampledRingBuffer::GetSizeInMS() const {
  if (output_.sample_rate <= 0 || output_.channels <= 0) return 0;
  // Multiplying first keeps precision: 1764 bytes of 44100 Hz stereo give 10 ms.
  return static_cast<int>(GetSize() * 1000 / output_.sample_rate / output_.channels / kBytesPerSample);
}

}  // namespace mistra::audio
