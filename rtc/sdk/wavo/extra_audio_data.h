#pragma once

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::wavo {

// Takes what the application wants to send along with a block of sound, unless it is too long.
inline void AttachExtraData(audio::AudioFrame& frame, const void* bytes, size_t length) {
  constexpr size_t kLongest = 100;
  if (length > kLongest) return MISTRA_LOG(kWarning, "Audioframe.extraData length need to be under 100!");
  if (bytes && length > 0) frame.extra_data.SetData(bytes, length);
}

}  // namespace mistra::wavo
