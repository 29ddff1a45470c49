#!/usr/bin/env bash
# Writes vad/voice_mixtures.cpp from synthetic speech and noise. Run it after changing the features.
# First: scripts/build fit_voice_mixtures
set -euo pipefail
cd "$(dirname "$0")"
fit=../../../build/default/bundle/bin/fit_voice_mixtures
raw=(-t s16 -r 16000 -c 1)
text="The river runs past the old mill, and children gather apples in the yellow orchard while their teacher waits."

noise() { sox -R -n "${raw[@]}" - synth "$2" "$1" vol "$3"; }

speech() {
  for voice in en-us en-gb+f3 de+m3 fr+f4 es+m1; do
    for level in 0.001 0.02; do
      espeak-ng -v "$voice" --stdout "$text" | sox -R -m -v 0.6 -t wav - -v 1 "${raw[@]/16000/22050}" \
        <(noise whitenoise 8 "$level") "${raw[@]}" -
    done
  done
}

{
  echo "// Written by tools/fit_voice_mixtures.sh."
  echo
  echo '#include "compute/orvane/vad/voice_features.h"'
  speech | "$fit" kVoiceMixture 800
  for colour in whitenoise pinknoise brownnoise; do noise "$colour" 20 0.1; done | "$fit" kNoiseMixture 0
} >../vad/voice_mixtures.cpp
