/*
 * Runs the room reverb over blocks of mono or stereo floats. Each sample goes into the room, the
 * room's output goes through a pre-delay line, and the result is mixed with the dry input. The
 * room writes `left` and `right` and the pre-delay replaces them in place, so the calls for a
 * sample must keep that order. Opening fixes the size and damping of the room; later settings
 * change the decay, the levels and the pre-delay. The split and merge functions at the end keep no
 * state.
 */
#include "compute/orvane/reverb/stereo_reverb.h"

#include <cmath>
#include <utility>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/convert/channel_layout.h"

using orvane::kInterleavedPair, orvane::kSeparatePair;

namespace {

constexpr float kLongestPreDelay = 60;  // Seconds.

void SetPreDelay(StereoReverb& reverb, float fraction) {
  // Adding 1 keeps the modulo in PreDelay from dividing by zero. Half of a maximum of 0.1 s at 48
  // kHz gives 2401. The lines are emptied because their contents are laid out for the old length.
  reverb.pre_delay_length = static_cast<uint32_t>(fraction * reverb.sample_rate * reverb.max_pre_delay + 1);
  reverb.position = 0;
  std::ranges::fill(reverb.left_line, 0.0f);
  std::ranges::fill(reverb.right_line, 0.0f);
}

// The lines start out silent. Once they are full they keep whole numbers, which lets a faded tail end.
float PreDelay(StereoReverb& reverb, std::vector<float>& line, float value) {
  if (reverb.position >= reverb.pre_delay_length) value = std::trunc(value);
  // The slot still holds the value from one full turn ago. At 48 kHz a 32-bit counter would wrap
  // after about 12 hours and could jump to a wrong slot.
  return std::exchange(line[reverb.position++ % reverb.pre_delay_length], value);
}

void ProcessMono(StereoReverb& reverb, const float* in, int count, float* out) {
  for (int i = 0; i < count; ++i) {
    gverb_do(reverb.room.get(), &reverb.left, &reverb.right, in[i]);
    MISTRA_DelayL(&reverb);
    // Only `left` is heard, but the right line must step too: the shared counter then moves by two
    // per frame, as in stereo, and the delay stays the same.
    MISTRA_DelayR(&reverb);
    out[i] = reverb.left * reverb.wet + in[i] * reverb.dry;
  }
}

// The one room takes the samples of both channels in turn.
void ProcessStereo(StereoReverb& reverb, const float* in, int count, float* out) {
  for (int i = 0; i < count; i += 2) {
    gverb_do(reverb.room.get(), &reverb.left, &reverb.right, in[i]);
    MISTRA_DelayL(&reverb);
    out[i] = reverb.left * reverb.wet + in[i] * reverb.dry;
    // Replaces the `right` of the call above, so each side takes the room's output just after its
    // own sample. The room advances twice per frame, so its lengths pass in half the time.
    gverb_do(reverb.room.get(), &reverb.left, &reverb.right, in[i + 1]);
    MISTRA_DelayR(&reverb);
    out[i + 1] = reverb.right * reverb.wet + in[i + 1] * reverb.dry;
  }
}

bool IsStereoBlock(int total, int frames, int channels) {
  // Widened so that doubling `frames` cannot overflow.
  return channels == 2 && frames >= 1 && total == 2 * int64_t{frames};
}

}  // namespace

StereoReverb* MISTRA_LibIReverbOpen(int sample_rate, int channels, int, float max_pre_delay) {
  if (sample_rate <= 0 || sample_rate > StereoReverb::kHighestRate) return nullptr;
  // NaN fails this as well. At the highest rate the limit keeps a line to about 23 million values.
  if (!(max_pre_delay >= 0 && max_pre_delay <= kLongestPreDelay)) return nullptr;
  std::unique_ptr<RoomReverb> room(MISTRA_icm_gverb_new(
      sample_rate, /*max_room_size=*/300, /*room_size=*/66, /*reverb_time=*/8, /*damping=*/0.1f, /*spread=*/15,
      /*input_bandwidth=*/0.75f, /*early_level=*/0.1f, /*tail_level=*/0.0316f));
  // Allocated for the longest pre-delay, so that a later change only moves the point where the
  // lines wrap. Until then the length is 1, a delay of one frame.
  const std::vector<float> line(static_cast<size_t>(sample_rate * max_pre_delay + 1));
  return new StereoReverb{sample_rate, channels, max_pre_delay, std::move(room), line, line};
}

void MISTRA_LibIReverbClose(StereoReverb* reverb) { delete reverb; }

StereoReverb* MISTRA_LibIReverbReset(StereoReverb** reverb, int sample_rate, int channels, int frame_length,
                                     float max_pre_delay) {
  MISTRA_LibIReverbClose(*reverb);
  // A failed opening leaves null in *reverb, not a pointer to the closed one.
  return *reverb = MISTRA_LibIReverbOpen(sample_rate, channels, frame_length, max_pre_delay);
}

void MISTRA_LibIReverbSetReverb(StereoReverb* reverb, int parameter, float value) {
  if (!std::isfinite(value)) return;
  const double x = value;
  switch (parameter) {
    case StereoReverb::kReverbTime:
      orvane::SetReverbTime(*reverb->room, 16.2f * value);
      break;
    case StereoReverb::kBalance:
      // At 0 both levels are 1, at 1 both are 0, and 0.5 gives 0.8 and 0.1, the same as after
      // opening.
      reverb->dry = static_cast<float>(1 + 0.2 * x - 1.2 * x * x);
      reverb->room->early_level = static_cast<float>(1 - 2.6 * x + 1.6 * x * x);
      break;
    case StereoReverb::kWetLevel:
      reverb->wet = 2 * value;
      break;
    case StereoReverb::kPreDelay:
      // A fraction above 1 would index beyond the end of the lines.
      SetPreDelay(*reverb, std::clamp(value, 0.0f, 1.0f));
      break;
  }
}

int MISTRA_LibIReverbGetChannelNum(const StereoReverb* reverb) { return reverb->channels; }

int MISTRA_LibIReverbProcess(StereoReverb* reverb, const float* in, int count, float* out, int capacity) {
  const orvane::ScopedFlushToZero flush;
  if (reverb->channels == 1 && count > 0) {
    ProcessMono(*reverb, in, count, out);
    return count;
  }
  // An odd count fails here because halving drops the remainder: 7 gives 3 frames, and 6 is not 7.
  if (IsStereoBlock(count, count / 2, reverb->channels) && capacity == count) {
    ProcessStereo(*reverb, in, count, out);
    return count;
  }
  return 0;
}

// Both functions advance the one counter, so they have to be called in turn, once each per frame.
void MISTRA_DelayL(StereoReverb* reverb) { reverb->left = PreDelay(*reverb, reverb->left_line, reverb->left); }
void MISTRA_DelayR(StereoReverb* reverb) { reverb->right = PreDelay(*reverb, reverb->right_line, reverb->right); }

void MISTRA_SplitCh(const int16_t* in, int total, int16_t* left, int16_t* right, int frames, int channels) {
  if (!IsStereoBlock(total, frames, channels)) return;
  // The count is that of one input buffer: `total` for the interleaved one here, `frames` for the
  // separate ones when merging.
  MISTRA_ChanelConvert(kInterleavedPair, kSeparatePair, total, in, nullptr, left, right);
}

void MISTRA_Mergech(const int16_t* left, const int16_t* right, int frames, int16_t* out, int total, int channels) {
  if (!IsStereoBlock(total, frames, channels)) return;
  MISTRA_ChanelConvert(kSeparatePair, kInterleavedPair, frames, left, right, out, nullptr);
}

void MISTRA_SplitChFloatIO(const float* in, int total, float* left, float* right, int frames, int channels) {
  if (!IsStereoBlock(total, frames, channels)) return;
  MISTRA_ChanelConvert_f(kInterleavedPair, kSeparatePair, total, in, nullptr, left, right);
}

void MISTRA_MergechFloatIO(const float* left, const float* right, int frames, float* out, int total, int channels) {
  if (!IsStereoBlock(total, frames, channels)) return;
  MISTRA_ChanelConvert_f(kSeparatePair, kInterleavedPair, frames, left, right, out, nullptr);
}
