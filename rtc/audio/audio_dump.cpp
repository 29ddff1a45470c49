/*
 * Sends PCM to the dump writer with a label made from its format, such as 48000-2.pcm for 48000 Hz
 * and two channels.
 */
#include "rtc/audio/audio_dump.h"

#include "rtc/mistra_base/dump/dump_writer.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

void AudioDump::Write(std::string_view point, int sample_rate, int channels, ByteSpan bytes) {
  DumpWriter::GetInstance()->Write(point, Format("{}-{}.pcm", sample_rate, channels), bytes);
}

void AudioDump::Write(std::string_view point, const AudioFrame& frame) {
  Write(point, frame.sample_rate, frame.channels, {frame.data.data(), frame.data.size()});
}

void AudioDump::Restart() {
  for (const std::string_view point : kAllSupportDumpPoints) {
    // The prefix alone decides; points of other kinds are left as they are.
    if (point.starts_with("audio_")) DumpWriter::GetInstance()->Restart(point);
  }
}

}  // namespace mistra::audio
