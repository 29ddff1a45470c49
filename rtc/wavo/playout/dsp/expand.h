#pragma once

#include "rtc/wavo/playout/dsp/samples.h"

namespace wavo::playout {

// Carries a sound on through one gap, fading out. A voiced sound goes on as its last pitch period over and over. That
// would make a noisy one buzz, which therefore goes on as its own mirror image.
class Expand {
 public:
  // `history` is the last kAnalysisMs before the gap.
  Expand(const Format& format, SampleView history);

  Samples Generate(int frames);
  // Ends the gap: runs on until the phase suits `decoded`, and blends into it.
  Samples Merge(Samples decoded);

  int frames_generated() const { return position_; }
  bool HasFadedOut() const { return Gain() == 0; }

 private:
  float Gain() const;
  float Periodic(int channel) const;
  float Mirrored(int channel) const;

  const Format format_;
  const Samples history_;
  int period_frames_ = 0;
  Samples period_;
  float voicing_ = 0;
  int position_ = 0;
};

}  // namespace wavo::playout
