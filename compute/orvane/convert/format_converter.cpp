/*
 * Converts blocks of audio between two descriptions of a stream, each a rate, a channel count and
 * a sample format. A Pipeline first brings the input to interleaved 16-bit samples, then resamples
 * each channel or goes through mono, and last writes the output format. The FormatConverter handle
 * holds the pipeline and, beside it, the down-mixer, whose state thus outlives a change of
 * pipeline. Setters build the new pipeline first and move it in only on success, so a failed
 * change leaves the old one running.
 */
#include "compute/orvane/convert/format_converter.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/convert/down_mixer.h"
#include "compute/orvane/resample/resampler.h"
#include "compute/orvane/resample/sinc_resampler.h"

namespace orvane {
namespace {

constexpr int kBlocksPerSecond = 50;
constexpr int kMaxDefaultRate = 192000;
constexpr int kMaxRate = 768000;
// The sample converters take the channel count as uint8_t. It also sizes the pointer lists on the
// stack in Pipeline::Run.
constexpr int kMaxChannels = UINT8_MAX;

enum Result { kOk = 0, kNoConverter = -1, kUnsupported = -2, kCannotRun = -3, kNothingToClose = -4, kBadRequest = -5 };

struct Side {
  int rate;
  int channels;
  int format;

  bool operator==(const Side&) const = default;
  // The limits keep later arithmetic within int: the largest block is 768000 / 50 = 15360 frames
  // of 255 channels, or 3916800 samples of at most 8 bytes. The lower limit on the rate makes
  // MaxFrames at least 1.
  bool IsValid() const {
    return rate >= kBlocksPerSecond && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels &&
           IsSampleFormat(format);
  }
  int MaxFrames() const { return rate / kBlocksPerSecond; }

  // Fills one pointer per plane, or a single one for an interleaved block. With planar 16-bit
  // samples and 960 frames the planes start at bytes 0, 1920 and 3840. The planes are spaced by
  // the frames of this call, not by MaxFrames.
  template <typename Byte, typename Pointer>
  void ListBuffers(Byte* block, int frames, Pointer* list) const {
    for (int c = 0; c < (IsPlanar(format) ? channels : 1); ++c) list[c] = block + c * frames * SampleSize(format);
  }
};

// Holds one of two kinds of resampler and leaves the other handle null; Run relies on IsOpen
// having been checked.
class ChannelResampler {
 public:
  ChannelResampler(int in_rate, int out_rate, bool sinc)
      : default_(sinc ? nullptr : MISTRA_orvane_resample_open(in_rate, out_rate)),
        sinc_(sinc ? MISTRA_tsp_resample_open(in_rate, out_rate) : nullptr) {}

  bool IsOpen() const { return default_ || sinc_; }

  void Run(const int16_t* in, int count, int16_t* out) {
    if (sinc_) {
      MISTRA_tsp_resample_run(sinc_.get(), in, count, out);
    } else {
      MISTRA_orvane_resample_run(default_.get(), in, count, out);
    }
  }

 private:
  Handle<OrvaneResampler, MISTRA_orvane_resample_close> default_;
  Handle<SincResampler, MISTRA_tsp_resample_close> sinc_;
};

// All that belongs to one configuration. A new one is built whole before it replaces the old.
class Pipeline {
 public:
  static std::optional<Pipeline> Make(Side in, Side out, bool sinc) {
    if (!in.IsValid() || !out.IsValid()) return std::nullopt;
    Pipeline pipeline(in, out, sinc);
    // Equal channel counts need one resampler per channel, so that nothing one keeps between
    // blocks reaches another channel; the way through mono needs just one. They are opened even
    // for equal rates, so a rate the resampler refuses fails here too.
    for (int c = 0; c < (in.channels == out.channels ? in.channels : 1); ++c) {
      if (!pipeline.resamplers_.emplace_back(in.rate, out.rate, sinc).IsOpen()) return std::nullopt;
    }
    return pipeline;
  }

  const Side& in() const { return in_; }
  const Side& out() const { return out_; }
  bool sinc() const { return sinc_; }

  void Run(DownMixer* mixer, const void* in, int frames, void* out) {
    // The product needs 64 bits: 15360 * 768000 is about 11.8 billion. From 44100 to 48000 Hz, 882
    // frames give 960, and 100 give 108. As frames is at most in_.rate / 50, the result fits the
    // buffers made for out_.MaxFrames().
    const int out_frames = static_cast<int>(int64_t{frames} * out_.rate / in_.rate);
    const void* sources[kMaxChannels];
    void* targets[kMaxChannels];

    in_.ListBuffers(static_cast<const char*>(in), frames, sources);
    targets[0] = work_in_.data();
    audio_convert[in_.format][kS16](sources, targets, in_.channels, frames);

    sources[0] = work_out_.data();
    // Channel counts are compared first, because the way through mono resamples as well. If only
    // the sample format differs, the output is made straight from work_in_.
    if (in_.channels != out_.channels) {
      ConvertThroughMono(mixer, frames, out_frames);
    } else if (in_.rate != out_.rate) {
      ResampleEachChannel(frames, out_frames);
    } else {
      sources[0] = work_in_.data();
    }

    out_.ListBuffers(static_cast<char*>(out), out_frames, targets);
    audio_convert[kS16][out_.format](sources, targets, out_.channels, out_frames);
  }

 private:
  Pipeline(Side in, Side out, bool sinc)
      : in_(in),
        out_(out),
        sinc_(sinc),
        mono_in_(in.MaxFrames()),
        mono_out_(out.MaxFrames()),
        work_in_(in.MaxFrames() * in.channels),
        work_out_(out.MaxFrames() * out.channels) {}

  void ResampleEachChannel(int frames, int out_frames) {
    const int channels = in_.channels;
    for (int c = 0; c < channels; ++c) {
      // The resamplers work on one contiguous channel, so channel c is gathered with a stride of
      // the channel count and scattered back the same way.
      for (int i = 0; i < frames; ++i) mono_in_[i] = work_in_[i * channels + c];
      resamplers_[c].Run(mono_in_.data(), frames, mono_out_.data());
      for (int i = 0; i < out_frames; ++i) work_out_[i * channels + c] = mono_out_[i];
    }
  }

  void ConvertThroughMono(DownMixer* mixer, int frames, int out_frames) {
    // The mixer's rate follows in_.rate, so a call fits in one of its 20 ms blocks and gets one
    // choice of mode.
    if (in_.channels == 2) {
      MISTRA_orvane_stereo2mono_run(mixer, work_in_.data(), 2 * frames, mono_in_.data());
    } else {
      for (int i = 0; i < frames; ++i) {
        const int16_t* frame = &work_in_[i * in_.channels];
        // The sum is kept in int, which 255 samples of 16 bits cannot overflow. The division
        // truncates: 100, 200 and -50 give 250 / 3 = 83. A mono input passes unchanged.
        mono_in_[i] = static_cast<int16_t>(std::accumulate(frame, frame + in_.channels, 0) / in_.channels);
      }
    }
    resamplers_[0].Run(mono_in_.data(), frames, mono_out_.data());
    for (int i = 0; i < out_frames; ++i) std::fill_n(&work_out_[i * out_.channels], out_.channels, mono_out_[i]);
  }

  Side in_;
  Side out_;
  bool sinc_;
  std::vector<ChannelResampler> resamplers_;
  std::vector<int16_t> mono_in_;
  std::vector<int16_t> mono_out_;
  std::vector<int16_t> work_in_;  // Interleaved, as is the next.
  std::vector<int16_t> work_out_;
};

}  // namespace
}  // namespace orvane

using namespace orvane;

struct FormatConverter {
  Pipeline pipeline;
  // The last flag accepted, not the kind of resampler: after a change from 1 to 0 it is false
  // while pipeline.sinc() stays true.
  bool high_quality;
  Handle<DownMixer, MISTRA_orvane_stereo2mono_close> mixer;
};

FormatConverter* MISTRA_osprel_format_converter_open(int in_rate, int out_rate, int in_channels, int out_channels,
                                                     int in_format, int out_format) {
  const bool sinc = std::max(in_rate, out_rate) > kMaxDefaultRate;
  auto pipeline = Pipeline::Make({in_rate, in_channels, in_format}, {out_rate, out_channels, out_format}, sinc);
  if (!pipeline) return nullptr;
  // The mixer is opened for every layout, though it runs only for stereo input with another output
  // count, so a later set_dataformat can turn to stereo without creating one.
  return new FormatConverter{std::move(*pipeline), sinc, {MISTRA_orvane_stereo2mono_open(in_rate), {}}};
}

int MISTRA_osprel_format_converter_close(FormatConverter* converter) {
  if (!converter) return kNothingToClose;
  delete converter;
  return kOk;
}

int MISTRA_osprel_format_converter_run(FormatConverter* converter, const void* in, int frames, void* out) {
  // The limit keeps the pipeline within its work buffers, which hold 20 ms. Zero frames succeed
  // before the pointers are looked at, so they may then be null.
  if (!converter || frames < 0 || frames > converter->pipeline.in().MaxFrames()) return kCannotRun;
  if (frames == 0) return kOk;
  if (!in || !out) return kCannotRun;
  converter->pipeline.Run(converter->mixer.get(), in, frames, out);
  return kOk;
}

int MISTRA_osprel_format_converter_set_high_quality(FormatConverter* converter, int flag) {
  if (!converter) return kNoConverter;
  if (flag != 0 && flag != 1) return kBadRequest;
  if (converter->high_quality == (flag == 1)) return kOk;
  auto pipeline = Pipeline::Make(converter->pipeline.in(), converter->pipeline.out(), true);
  if (!pipeline) return kNoConverter;
  converter->pipeline = std::move(*pipeline);
  converter->high_quality = flag == 1;
  return kOk;
}

int MISTRA_osprel_format_converter_set_dataformat(FormatConverter* converter, int in_rate, int out_rate,
                                                  int in_channels, int out_channels, int in_format, int out_format) {
  if (!converter) return kNoConverter;
  const Side in{in_rate, in_channels, in_format};
  const Side out{out_rate, out_channels, out_format};
  if (in == converter->pipeline.in() && out == converter->pipeline.out()) return kOk;
  auto pipeline = Pipeline::Make(in, out, converter->pipeline.sinc());
  // The mixer is reset only once the new pipeline exists, so a refused format leaves its evidence
  // alone. With an unchanged input rate the reset does nothing, and evidence and lock carry over.
  if (!pipeline || MISTRA_orvane_stereo2mono_reset(converter->mixer.get(), in_rate) != 0) return kUnsupported;
  converter->pipeline = std::move(*pipeline);
  return kOk;
}

int MISTRA_osprel_format_converter_input_sample_rate(const FormatConverter* converter) {
  return converter ? converter->pipeline.in().rate : 0;
}

int MISTRA_osprel_format_converter_input_channels(const FormatConverter* converter) {
  return converter ? converter->pipeline.in().channels : 0;
}

int MISTRA_osprel_format_converter_input_format(const FormatConverter* converter) {
  return converter ? converter->pipeline.in().format : -1;
}

int MISTRA_osprel_format_converter_output_sample_rate(const FormatConverter* converter) {
  return converter ? converter->pipeline.out().rate : 0;
}

int MISTRA_osprel_format_converter_output_channels(const FormatConverter* converter) {
  return converter ? converter->pipeline.out().channels : 0;
}

int MISTRA_osprel_format_converter_output_format(const FormatConverter* converter) {
  return converter ? converter->pipeline.out().format : -1;
}

void MISTRA_osprel_format_converter_set_stereo2mono_workmode(FormatConverter* converter, int work_mode) {
  if (converter) MISTRA_orvane_stereo2mono_set_workmode(converter->mixer.get(), work_mode);
}

int MISTRA_osprel_format_converter_get_mix_mode(const FormatConverter* converter) {
  // Stays 0, the half-sum, as long as no stereo input has gone through mono.
  return converter ? MISTRA_orvane_stereo2mono_get_mix_mode(converter->mixer.get()) : kBadRequest;
}

int MISTRA_osprel_format_converter_get_mix_mode_switch_times(const FormatConverter* converter) {
  return converter ? MISTRA_orvane_stereo2mono_get_mix_mode_switch_times(converter->mixer.get()) : kBadRequest;
}
