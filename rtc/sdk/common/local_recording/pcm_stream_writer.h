#pragma once

#include "rtc/sdk/common/local_recording/media_stream_writer.h"

namespace mistra::recording {

// Headerless PCM: the audio frames' bytes back to back.
class PcmStreamWriter : public MediaStreamWriterImplBase {};

}  // namespace mistra::recording
