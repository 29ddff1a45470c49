#pragma once

#include "rtc/wavo/playout/dsp/samples.h"

// Both change the length by one pitch period and so keep the pitch. They do nothing to too little sound, or where
// it would be heard, and return the frames by which the sound grew.
namespace wavo::playout {

// `fast` accepts a poorer match.
int Accelerate(Samples& samples, const Format& format, bool fast);
int PreemptiveExpand(SampleView played, Samples& samples, const Format& format);

}  // namespace wavo::playout
