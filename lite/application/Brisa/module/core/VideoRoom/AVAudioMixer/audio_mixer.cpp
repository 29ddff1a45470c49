/*
 * Converts audio pushed per source to the outgoing frame's format, queues it and writes it over
 * that frame; separately, it runs the microphone through a ring of past frames. PushAudioSample
 * fills each source's byte queue through the source's own resampler, and MixWithSrc takes one
 * frame's length from it. Both hold m_mutex while they touch the sources. The format last seen by
 * MixWithSrc decides what pushes are converted to, so a change of it discards the sources.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVAudioMixer/audio_mixer.h"

#include <cstring>

namespace {

constexpr unsigned kLongestBlock = 5120;
constexpr size_t kWorkAreaBytes = 10240;
// A source that nobody consumes keeps this many converted blocks.
constexpr size_t kBufferedBlocks = 40;
constexpr int kFullVolume = 255;

template <class Sample>
void WriteScaled(void* frame, const char* source, unsigned length, unsigned volume) {
  const size_t count = length / sizeof(Sample);
  auto* out = static_cast<Sample*>(frame);
  for (size_t i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, source + i * sizeof(Sample), sizeof(Sample));
    // The product is formed in int, where a 16-bit sample at full volume fits. A sample of 1000 at
    // volume 128 gives 128000 / 255 = 501.
    out[i] = static_cast<Sample>(static_cast<int>(sample) * static_cast<int>(volume) / kFullVolume);
  }
}

}  // namespace

void CZuzAudioMixer::MixWithSrc(unsigned bitsPerSample, unsigned channels, unsigned sampleRate, void* data,
                                unsigned length) {
  if (channels == 0 || !data) return;
  if (bitsPerSample != m_bitsPerSample || channels != m_channels || sampleRate != m_sampleRate) {
    // The new format is stored before the sources go, so that one built from the old values by a
    // push in between is discarded as well. CleanAll locks m_mutex itself and has to return before
    // the lock below is taken.
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    m_sampleRate = sampleRate;
    // Their audio was converted for the old format.
    CleanAll();
  }
  const std::lock_guard lock(m_mutex);
  for (auto& [key, item] : m_mixItems) {
    if (item->m_pcmBuffer.size() < length) continue;
    if (item->m_volume != 0 && bitsPerSample == 16) {
      WriteScaled<int16_t>(data, item->m_pcmBuffer.data(), length, item->m_volume);
    } else if (item->m_volume != 0 && bitsPerSample == 8) {
      WriteScaled<int8_t>(data, item->m_pcmBuffer.data(), length, item->m_volume);
    }
    // A source at volume 0 is consumed as well, though it leaves the frame untouched.
    item->m_pcmBuffer.erase(0, length);
  }
}

void CZuzAudioMixer::PushAudioSample(const void* key, unsigned volume, unsigned bitsPerSample, unsigned channels,
                                     unsigned sampleRate, const void* data, unsigned length) {
  const std::lock_guard lock(m_mutex);
  std::unique_ptr<AudioMixItem>& item = m_mixItems[key];
  if (!item || item->m_sampleRate != sampleRate || item->m_bitsPerSample != bitsPerSample ||
      item->m_channels != channels) {
    item = std::make_unique<AudioMixItem>();
    if (!item->m_resampler.audio_resample_init(static_cast<int>(m_channels), static_cast<int>(channels),
                                               static_cast<int>(m_sampleRate), static_cast<int>(sampleRate))) {
      // A format that cannot be converted keeps an empty source, which never writes.
      item->m_channels = 0;
    } else {
      item->m_channels = channels;
    }
    item->m_sampleRate = sampleRate;
    item->m_bitsPerSample = bitsPerSample;
  }
  // Taken over before the block is checked, so a refused block still changes the volume.
  item->m_volume = volume;
  if (length > kLongestBlock || !data || item->m_channels == 0 || channels == 0 || bitsPerSample == 0 ||
      sampleRate == 0) {
    return;
  }
  // Blocks are read as 16-bit samples whatever the declared width.
  const int samples = static_cast<int>(length / sizeof(int16_t) / channels);
  // The output may be larger than the input when the rate or the channel count rises; the work area grows with it.
  const size_t outputBytes =
      static_cast<size_t>(item->m_resampler.OutputSamplesFor(samples)) * m_channels * sizeof(int16_t);
  std::vector<int16_t> work(std::max(kWorkAreaBytes, outputBytes) / sizeof(int16_t));
  const int produced = item->m_resampler.audio_resample(work.data(), static_cast<const int16_t*>(data), samples);
  const size_t bytes = static_cast<size_t>(produced) * m_channels * sizeof(int16_t);
  // With converted blocks of 4096 bytes, the oldest 4096 are dropped once more than 163840 are
  // queued.
  if (item->m_pcmBuffer.size() > kBufferedBlocks * bytes) item->m_pcmBuffer.erase(0, bytes);
  item->m_pcmBuffer.append(reinterpret_cast<const char*>(work.data()), bytes);
}

void CZuzAudioMixer::OnPreMicCaptureAudioFrame(unsigned /*bitsPerSample*/, unsigned /*channels*/,
                                               unsigned /*sampleRate*/, void* data, unsigned length,
                                               uint64_t /*timestamp*/) {
  // One reading serves the whole call, since another thread may change the count meanwhile.
  const int count = m_delayBufferCount;
  if (count <= 0 || !data) return;
  m_delayBuffers.resize(static_cast<size_t>(count));
  m_delayBuffers[static_cast<size_t>(m_delayFrameCounter % count)].assign(static_cast<const char*>(data), length);
  ++m_delayFrameCounter;
  // With a count of 3, frame 2 goes into slot 2 and slot 0, which holds frame 0, is read. While
  // that slot is still empty, or if its size differs, the current frame passes undelayed.
  const std::string& older = m_delayBuffers[static_cast<size_t>(m_delayFrameCounter % count)];
  if (older.size() == length) std::memcpy(data, older.data(), length);
}

void CZuzAudioMixer::CleanAll() {
  const std::lock_guard lock(m_mutex);
  m_mixItems.clear();
}
