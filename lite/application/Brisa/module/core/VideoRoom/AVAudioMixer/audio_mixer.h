#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lite/application/Brisa/module/core/VideoRoom/AVAudioMixer/pcm_resample.h"

class IVideoRoomCoreController;

// In the room's audio path: pushed sources replace the outgoing samples, and the microphone can be delayed by whole
// frames. Frames are interleaved 16-bit samples, or signed bytes for 8-bit frames. The hooks run on the SDK's audio
// threads; pushes may come from any thread.
class CZuzAudioMixer {
 public:
  explicit CZuzAudioMixer(IVideoRoomCoreController* controller) : m_pVideoRoomController(controller) {}

  // Writes the sources that hold a whole frame into it, scaled by their volumes; the last in key order wins.
  void MixWithSrc(unsigned bitsPerSample, unsigned channels, unsigned sampleRate, void* data, unsigned length);
  // `volume` counts in 255ths. The block is read as 16-bit samples; one longer than 5120 bytes is refused.
  void PushAudioSample(const void* key, unsigned volume, unsigned bitsPerSample, unsigned channels, unsigned sampleRate,
                       const void* data, unsigned length);
  // Hands the SDK the frame captured count − 1 frames earlier.
  void OnPreMicCaptureAudioFrame(unsigned bitsPerSample, unsigned channels, unsigned sampleRate, void* data,
                                 unsigned length, uint64_t timestamp);
  // Any thread; 0 switches the delay off.
  void SetDelayAudioBufferCount(int count) { m_delayBufferCount = count; }
  void CleanAll();

 private:
  struct AudioMixItem {
    CPCMResample m_resampler;
    std::string m_pcmBuffer;  // Converted to the mixer's format.
    unsigned m_volume = 0;
    unsigned m_bitsPerSample = 0;
    unsigned m_channels = 0;
    unsigned m_sampleRate = 0;
  };

  IVideoRoomCoreController* const m_pVideoRoomController;
  // Written by the pre-mix hook alone, read by pushes.
  std::atomic<unsigned> m_bitsPerSample = 16;
  std::atomic<unsigned> m_channels = 2;
  std::atomic<unsigned> m_sampleRate = 44100;
  std::map<const void*, std::unique_ptr<AudioMixItem>> m_mixItems;
  std::mutex m_mutex;
  // The microphone capture hook alone runs the delay line.
  std::atomic<int> m_delayBufferCount = 0;
  std::vector<std::string> m_delayBuffers;
  int m_delayFrameCounter = 0;
};
