/*
 * Narrows the general format converter to interleaved 16-bit samples by filling in both format
 * arguments and forwarding the rest. The handle is the same FormatConverter, so functions of both
 * headers can be used on it, as long as its formats are left at 16 bits before blocks are
 * processed here.
 */
#pragma once

#include "compute/orvane/convert/format_converter.h"

// The format converter with interleaved 16-bit samples on both sides. Results are those of format_converter.h.

// Gives -1 and a null handle for a format that cannot be served.
inline int MISTRA_orvane_pcm_format_converter_init(FormatConverter** handle, int in_rate, int out_rate, int in_channels,
                                                   int out_channels) {
  *handle =
      MISTRA_osprel_format_converter_open(in_rate, out_rate, in_channels, out_channels, orvane::kS16, orvane::kS16);
  // The handle is overwritten without looking at its old value, so a converter it already holds
  // must be freed before.
  return *handle ? 0 : -1;
}

inline int MISTRA_orvane_pcm_format_converter_set_dataformat(FormatConverter* converter, int in_rate, int out_rate,
                                                             int in_channels, int out_channels) {
  return MISTRA_osprel_format_converter_set_dataformat(converter, in_rate, out_rate, in_channels, out_channels,
                                                       orvane::kS16, orvane::kS16);
}

inline int MISTRA_orvane_pcm_format_converter_process(FormatConverter* converter, const int16_t* in, int frames,
                                                      int16_t* out) {
  // The count is in frames, not samples: 20 ms of stereo at 48000 Hz is 960, for 1920 values in
  // the buffer.
  return MISTRA_osprel_format_converter_run(converter, in, frames, out);
}

// These are references to the functions themselves, so a call through either name is the same
// call, with the same results.
inline constexpr auto& MISTRA_orvane_pcm_format_converter_free = MISTRA_osprel_format_converter_close;
inline constexpr auto& MISTRA_orvane_pcm_format_converter_set_high_quality =
    MISTRA_osprel_format_converter_set_high_quality;
inline constexpr auto& MISTRA_orvane_pcm_format_converter_input_sample_rate =
    MISTRA_osprel_format_converter_input_sample_rate;
inline constexpr auto& MISTRA_orvane_pcm_format_converter_input_channels =
    MISTRA_osprel_format_converter_input_channels;
inline constexpr auto& MISTRA_orvane_pcm_format_converter_output_sample_rate =
    MISTRA_osprel_format_converter_output_sample_rate;
inline constexpr auto& MISTRA_orvane_pcm_format_converter_output_channels =
    MISTRA_osprel_format_converter_output_channels;
inline constexpr auto& MISTRA_orvane_format_converter_get_mix_mode = MISTRA_osprel_format_converter_get_mix_mode;
inline constexpr auto& MISTRA_orvane_format_converter_get_mix_mode_switch_times =
    MISTRA_osprel_format_converter_get_mix_mode_switch_times;
