/*
 * Runs 16-bit and float streams through FIR, IIR, section or moving-average filters whose
 * coefficients and histories live in the caller's records. MISTRA_FilterRun_API cuts a block into
 * pieces, splits stereo into channels and lets RunChannel choose the algorithm by type. Histories
 * carry over between pieces and calls, so a stream's result continues across block borders until a
 * reset. The free functions at the end run the same direct form on histories that the caller
 * supplies.
 */
#include "compute/orvane/filters/filter_objects.h"

#include <algorithm>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/convert/channel_layout.h"
#include "compute/orvane/filters/direct_form.h"
#include "compute/orvane/filters/sections.h"

using namespace orvane;

namespace {

// Frames filtered at a time; a piece and the longest history fit a channel's arrays.
constexpr int kPiece = FilterState::kHistorySize - FilterState::kMaxCoefficients;

// Keeps sum equal to the total of the first `length` ring entries, so ring, position and sum must
// be cleared together and the length must not change in mid-stream. With ring 5 7 9, position 0
// and sum 21, pushing 11 replaces the 5, gives 27 and moves to position 1.
int32_t PushSample(int16_t* ring, int length, int32_t& position, int32_t& sum, int16_t sample) {
  sum += sample - ring[position];
  ring[position] = sample;
  position = position + 1 < length ? position + 1 : 0;
  return sum;
}

template <typename Sample, typename Real>
void RunOnePiece(Sample* out, const Sample* in, int count, Real* outputs, Sample* inputs, const Real* b, int b_count,
                 const Real* a, int a_count) {
  if (count <= 0) return;
  // The form is created before the spans because its own PastInputs and PastOutputs give their
  // ends. Without an output history the output span stays unset, which suits a form with no
  // feedback coefficients.
  DirectForm<Sample, Real> form{b, b_count, a, a_count};
  form.inputs = {inputs, inputs + form.PastInputs() + count};
  if (outputs) form.outputs = {outputs, outputs + form.PastOutputs() + count};
  form.Run(in, count, out);
}

void RunChannel(const FilterState& filter, FilterState::Channel& channel, const int16_t* in, int count, int16_t* out) {
  switch (filter.type) {
    case kFilterIir:
    case kFilterFir:
      // An FIR passes a feedback count of 0, so whatever the denominator holds plays no part.
      Corbeliir(out, in, count, channel.output_history, channel.input_history, filter.numerator, filter.numerator_count,
                filter.denominator, filter.type == kFilterIir ? filter.denominator_count : 0);
      break;
    case kFilterSections: {
      // The sections work in place on this float copy, and rounding to 16 bits happens once, after
      // the last of them. The buffer limits count to kPiece.
      float samples[kPiece];
      std::copy_n(in, count, samples);
      filterNOrNsSec(filter.numerator, filter.denominator, filter.section_order, filter.sections, samples, count,
                     channel.section_inputs, channel.section_outputs);
      SaturateBlock(samples, count, out);
      break;
    }
    case kFilterMovingAverage: {
      const int length = filter.numerator_count;
      for (int i = 0; i < count; ++i) {
        // The input is read before the output is written, so both may be the same array. The
        // length must be from 1 to kHistorySize; the numerator's values are not used.
        const int32_t sum =
            PushSample(channel.input_history, length, channel.average_position, channel.average_sum, in[i]);
        out[i] = SaturateToInt16(sum * (1.0f / length));
      }
      break;
    }
  }
}

void RunStereo(FilterState& filter, const int16_t* in, int frames, int16_t* out) {
  int16_t left[kPiece], right[kPiece];
  // The count follows the source layout: 2 * frames values when interleaved, frames per channel
  // when separate. Both channels are copied out before anything is written, which lets out be in.
  MISTRA_ChanelConvert(kInterleavedPair, kSeparatePair, 2 * frames, in, nullptr, left, right);
  RunChannel(filter, filter.left, left, frames, left);
  RunChannel(filter, filter.right, right, frames, right);
  MISTRA_ChanelConvert(kSeparatePair, kInterleavedPair, frames, left, right, out, nullptr);
}

}  // namespace

// Clears histories, ring and sums but keeps the coefficients, type and channel count. Loading new
// coefficients does not do this.
void MISTRA_FilterReset_API(FilterState* filter) { filter->left = filter->right = {}; }

void MISTRA_FilterCalcu_API_FromMatlabTable(FilterState* filter, const float* numerator, const float* denominator,
                                            int order, int type) {
  filter->numerator_count = filter->denominator_count = order + 1;
  filter->order = order;
  // Rounds up, so that order 6 and order 5 both give 3 sections. The channel count is left for the
  // owner to set.
  filter->sections = (order + 1) / 2;
  filter->section_order = 2;
  filter->type = type;
  if (type > 0) {
    MISTRA_SecOrSecMatlab(filter->numerator, filter->denominator, numerator, denominator, filter->sections);
  } else {
    std::copy_n(numerator, order + 1, filter->numerator);
    std::copy_n(denominator, order + 1, filter->denominator);
  }
}

void MISTRA_FilterRun_API(FilterState* filter, const int16_t* in, int count, int16_t* out) {
  if (filter->channels == 1) {
    // A mono block of 2500 samples runs as 1056, 1056 and 388.
    for (int done = 0; done < count; done += kPiece) {
      RunChannel(*filter, filter->left, in + done, std::min(kPiece, count - done), out + done);
    }
  } else if (filter->channels == 2 && filter->type != kFilterMovingAverage) {
    // Works in frames, so an odd last sample is neither read nor written.
    for (int done = 0; done < count / 2; done += kPiece) {
      RunStereo(*filter, in + 2 * done, std::min(kPiece, count / 2 - done), out + 2 * done);
    }
  }
}

void MISTRA_FilterfReset_API(FilterfState* filter) {
  std::ranges::fill(filter->input_history, 0.0f);
  std::ranges::fill(filter->output_history, 0.0);
}

void MISTRA_FilterfRun_API(FilterfState* filter, const float* in, int count, float* out) {
  if (filter->type != kFilterIir && filter->type != kFilterFir) return;
  // The whole history arrays serve as working room, and the block goes to the form uncut. For
  // other types the function has already returned with out untouched.
  const DirectForm<float, double> form{.b = filter->numerator,
                                       .b_count = filter->numerator_count,
                                       .a = filter->denominator,
                                       .a_count = filter->type == kFilterIir ? filter->denominator_count : 0,
                                       .inputs = filter->input_history,
                                       .outputs = filter->output_history};
  form.Run(in, count, out);
}

void MISTRA_FilterfRun_API_shortin(FilterfState* filter, const int16_t* in, int count, float* out) {
  float samples[kPiece];
  for (int done = 0; done < count; done += kPiece) {
    const int piece = std::min(kPiece, count - done);
    // The samples are converted without scaling, so the float output stays in 16-bit units.
    std::copy_n(in + done, piece, samples);
    MISTRA_FilterfRun_API(filter, samples, piece, out + done);
  }
}

// This also clears inverse_length, so MISTRA_shuzhiFilterCalcu_API must run after it; otherwise
// the moving average comes out as zeros.
void MISTRA_shuzhiFilterReset_API(MovingSumState* filter) { *filter = {.length = filter->length}; }

void MISTRA_shuzhiFilterCalcu_API(MovingSumState* filter) { filter->inverse_length = 1.0f / filter->length; }

void MISTRA_shuzhiFilterRun_API(MovingSumState* filter, const int16_t* in, int count, int16_t* out) {
  for (int i = 0; i < count; ++i) {
    out[i] = SaturateToInt16(MISTRA_shuzhiFilterRun_API_inonesampleoutsum(filter, in[i]) * filter->inverse_length);
  }
}

int32_t MISTRA_shuzhiFilterRun_API_inonesampleoutsum(MovingSumState* filter, int16_t sample) {
  // The limit keeps the position inside the ring.
  const int length = std::min(filter->length, MovingSumState::kMaxLength);
  return PushSample(filter->ring, length, filter->position, filter->sum, sample);
}

void Corbeliir(int16_t* out, const int16_t* in, int count, float* output_history, int16_t* input_history,
               const float* b, int b_count, const float* a, int a_count) {
  RunOnePiece(out, in, count, output_history, input_history, b, b_count, a, a_count);
}

void MISTRA_Qiirf(float* out, const float* in, int count, double* output_history, float* input_history, const double* b,
                  int b_count, const double* a, int a_count) {
  RunOnePiece(out, in, count, output_history, input_history, b, b_count, a, a_count);
}

void MISTRA_Qfirf(float* out, const float* in, int count, float* input_history, const double* b, int b_count) {
  // No output history and no feedback coefficients turn the recursive form into an FIR.
  MISTRA_Qiirf(out, in, count, nullptr, input_history, b, b_count, nullptr, 0);
}
