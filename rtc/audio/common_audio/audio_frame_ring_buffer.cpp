/*
 * Keeps whole frames in a deque, together with a total byte count and an offset into the first
 * frame. Write raises the count, and ReadInBytes lowers it before it hands over the front frame or
 * lets Assemble join pieces. ReadInMs turns time into bytes with the stored format, then takes the
 * same path.
 */
#include "rtc/audio/common_audio/audio_frame_ring_buffer.h"

#include <algorithm>

namespace mistra::audio {

int AudioFrameRingBuffer::Write(std::unique_ptr<AudioFrame> frame) {
  if (!frame || frame->sample_rate <= 0 || frame->channels <= 0 || frame->data.empty()) return 0;
  if (buffered_bytes_ + frame->data.size() > kMaxBytes) return 0;
  if (frames_.empty()) {
    sample_rate_ = frame->sample_rate;
    channels_ = frame->channels;
  }
  const int bytes = static_cast<int>(frame->data.size());
  buffered_bytes_ += bytes;
  frames_.push_back(std::move(frame));
  return bytes;
}

std::unique_ptr<AudioFrame> AudioFrameRingBuffer::ReadInBytes(int bytes) {
  if (bytes <= 0 || bytes > buffered_bytes_) return nullptr;
  // Assemble does not touch the count, so it must drop here. The check above ensures that the
  // queue holds enough bytes for front() to exist and for Assemble's loop to finish.
  buffered_bytes_ -= bytes;
  if (front_offset_ != 0 || frames_.front()->data.size() != static_cast<size_t>(bytes)) return Assemble(bytes);
  auto frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

std::unique_ptr<AudioFrame> AudioFrameRingBuffer::Assemble(size_t bytes) {
  auto frame = std::make_unique<AudioFrame>(bytes, sample_rate_, channels_);
  // The pieces may come from several frames, so no queued frame's peak describes the result.
  frame->energy = AudioFrame::kEnergyNotMeasured;
  frame->timestamp_ms = frames_.front()->timestamp_ms;
  while (frame->data.size() < bytes) {
    const CopyOnWriteBuffer& front = frames_.front()->data;
    // With two frames of 1920 bytes queued, a read of 2880 takes 1920 from the first and pops it,
    // then takes 960 from the second and leaves the offset at 960.
    const size_t piece = std::min(bytes - frame->data.size(), front.size() - front_offset_);
    frame->data.AppendData(front.data() + front_offset_, piece);
    front_offset_ += piece;
    if (front_offset_ == front.size()) {
      // This destroys the buffer behind `front`, which must not be read afterwards.
      frames_.pop_front();
      front_offset_ = 0;
    }
  }
  return frame;
}

std::unique_ptr<AudioFrame> AudioFrameRingBuffer::ReadInMs(int ms) {
  // Dividing before the channels are multiplied in keeps the result to whole samples on every
  // channel: 10 ms at 44100 Hz stereo is 441 * 2 * 2 = 1764 bytes. Before the first Write the rate
  // is 0, so the read gives null.
  const int64_t bytes = int64_t{ms} * sample_rate_ / 1000 * channels_ * kBytesPerSample;
  return bytes <= kMaxBytes ? ReadInBytes(static_cast<int>(bytes)) : nullptr;
}

void AudioFrameRingBuffer::Clear() {
  frames_.clear();
  front_offset_ = 0;
  buffered_bytes_ = 0;
}

void AudioFrameRingBuffer::ZeroBuffer() {
  for (const auto& frame : frames_) {
    frame->SetSilence(frame->data.size());
    frame->energy = 0;
  }
}

float AudioFrameRingBuffer::BufferedMs() const {
  // This also avoids dividing by zero before a first frame has set the format.
  if (buffered_bytes_ == 0) return 0;
  const int samples = buffered_bytes_ / channels_ / kBytesPerSample;
  return static_cast<float>(samples * 1000.0 / sample_rate_);
}

}  // namespace mistra::audio
