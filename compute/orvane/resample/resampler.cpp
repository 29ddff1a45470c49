#include "compute/orvane/resample/resampler.h"

#include <optional>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/resample/fixed_resampler.h"
#include "compute/orvane/resample/sinc_resampler.h"

using orvane::FixedResampler;

// Exactly one of the two is set.
struct OrvaneResampler {
  std::optional<FixedResampler> fixed;
  orvane::Handle<SincResampler, MISTRA_tsp_resample_close> sinc;
};

namespace {

bool NeedsSinc(int in_rate, int out_rate) { return out_rate % 100 != 0 || (in_rate % 100 != 0 && out_rate > 48000); }

bool IsFixedRate(int rate) { return rate >= FixedResampler::kMinRate && rate <= FixedResampler::kMaxRate; }

}  // namespace

OrvaneResampler* MISTRA_orvane_resample_open(int in_rate, int out_rate) {
  auto resampler = std::make_unique<OrvaneResampler>();
  if (NeedsSinc(in_rate, out_rate)) {
    resampler->sinc.reset(MISTRA_tsp_resample_open(in_rate, out_rate));
  } else if (IsFixedRate(in_rate) && IsFixedRate(out_rate)) {
    resampler->fixed.emplace(in_rate, out_rate);
  }
  return resampler->sinc || resampler->fixed ? resampler.release() : nullptr;
}

void MISTRA_orvane_resample_close(OrvaneResampler* resampler) { delete resampler; }

void MISTRA_orvane_resample_run(OrvaneResampler* resampler, const int16_t* in, int count, int16_t* out) {
  if (!resampler || count <= 0) return;
  if (resampler->fixed) {
    resampler->fixed->Run(in, count, out);
  } else {
    MISTRA_tsp_resample_run(resampler->sinc.get(), in, count, out);
  }
}
