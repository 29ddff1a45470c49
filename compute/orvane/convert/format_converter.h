#pragma once

#include <cstdint>

#include "compute/orvane/convert/sample_formats.h"

// Converts a stream's rate, channel count and sample format (orvane::SampleFormat), through 16-bit samples. Unequal
// channel counts go through mono: stereo by the down-mixer, more channels by their average. A planar block is its
// planes back to back.

struct FormatConverter;

// Takes 1 to 255 channels and the rates of MISTRA_orvane_resample_open; when a rate is above 192 kHz, it starts in high
// quality, which serves 50 Hz to 768 kHz. Null for anything else.
FormatConverter* MISTRA_osprel_format_converter_open(int in_rate, int out_rate, int in_channels, int out_channels,
                                                     int in_format, int out_format);
// -4 for null.
int MISTRA_osprel_format_converter_close(FormatConverter* converter);

// Takes at most in_rate / 50 frames (20 ms) and writes frames * out_rate / in_rate, rounded down; blocks join without a
// seam when that is a whole number. Gives -3, and writes nothing, for null and for any other count.
int MISTRA_osprel_format_converter_run(FormatConverter* converter, const void* in, int frames, void* out);

// Any change of the flag restarts the stream on the sinc resampler, which then stays. -1 for null, -5 unless 0 or 1.
int MISTRA_osprel_format_converter_set_high_quality(FormatConverter* converter, int flag);
// A change restarts the stream on the same kind of resampler. -1 for null; -2, keeping the old format, for one that
// cannot be served.
int MISTRA_osprel_format_converter_set_dataformat(FormatConverter* converter, int in_rate, int out_rate,
                                                  int in_channels, int out_channels, int in_format, int out_format);

// 0 for null,
int MISTRA_osprel_format_converter_input_sample_rate(const FormatConverter* converter);
int MISTRA_osprel_format_converter_output_sample_rate(const FormatConverter* converter);
int MISTRA_osprel_format_converter_input_channels(const FormatConverter* converter);
int MISTRA_osprel_format_converter_output_channels(const FormatConverter* converter);
// and these -1.
int MISTRA_osprel_format_converter_input_format(const FormatConverter* converter);
int MISTRA_osprel_format_converter_output_format(const FormatConverter* converter);

// See down_mixer.h. The getters give -5 for null.
void MISTRA_osprel_format_converter_set_stereo2mono_workmode(FormatConverter* converter, int work_mode);
int MISTRA_osprel_format_converter_get_mix_mode(const FormatConverter* converter);
int MISTRA_osprel_format_converter_get_mix_mode_switch_times(const FormatConverter* converter);
