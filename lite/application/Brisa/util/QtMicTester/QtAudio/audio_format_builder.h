#pragma once

#include <QAudioFormat>

namespace Constants {
inline constexpr char AudioCodec[] = "audio/pcm";
}

// The microphone test's one format: 16 kHz mono 16-bit signed little-endian PCM, or the default input's nearest.
class AudioFormatBuilder {
 public:
  static QAudioFormat getAudioFormat();

 private:
  static QAudioFormat format;
  static bool isBuilded;
};
