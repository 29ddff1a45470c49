#pragma once

#include <algorithm>
#include <cstdint>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/convert/pcm_converter.h"

namespace orvane {

// Owns a converter of 16-bit blocks of up to 20 ms, and only copies where the formats are equal.
class StreamConverter {
 public:
  // False for formats that cannot be served.
  bool Open(int in_rate, int out_rate, int in_channels = 1, int out_channels = 1) {
    const bool same = in_rate == out_rate && in_channels == out_channels;
    FormatConverter* converter = nullptr;
    if (!same) MISTRA_orvane_pcm_format_converter_init(&converter, in_rate, out_rate, in_channels, out_channels);
    converter_.reset(converter);
    copied_channels_ = same ? in_channels : 0;
    return is_open();
  }

  bool is_open() const { return converter_ || copied_channels_ > 0; }

  void Run(const int16_t* in, int frames, int16_t* out) {
    if (converter_) {
      MISTRA_orvane_pcm_format_converter_process(converter_.get(), in, frames, out);
    } else if (in != out) {
      std::copy_n(in, frames * copied_channels_, out);
    }
  }

 private:
  Handle<FormatConverter, MISTRA_osprel_format_converter_close> converter_;
  int copied_channels_ = 0;
};

}  // namespace orvane
