#pragma once

// The handles that the readers of sound files share.

#include "platform/codec/ffmpeg.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace platform::codec {

struct InputDeleter {
  void operator()(AVIOContext* reader) const {
    av_free(reader->buffer);
    avio_context_free(&reader);
  }
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

template <typename T>
using Owned = std::unique_ptr<T, InputDeleter>;

// A WAV file may count its channels without naming them.
inline void NameChannels(AVFrame* frame) {
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&frame->ch_layout, frame->ch_layout.nb_channels);
}

}  // namespace platform::codec
