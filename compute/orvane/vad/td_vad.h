#pragma once

#include <cstdint>

// Decides, sample by sample, whether a signal's envelope stands above its own noise floor.
struct TdVAD {
  float envelope_release = 0;
  float peak_release = 0;
  float offset = 0;
  float envelope = 0;
  float peak = 0;
  float floor = 0;
  float block_maximum = 0;  // Of the envelope.
  int state = 0;
  int block_decision = 0;

  struct Gate {
    bool started = false;
    bool talking = false;
    int loud_blocks = 0;
    int quiet_blocks = 0;
  } gate;
};

void MISTRA_TdVAD_Initial(TdVAD* vad, int sample_rate, float full_scale);
int MISTRA_TdVAD_ProcessOneShort(TdVAD* vad, int16_t sample);
int MISTRA_TdVAD_ProcessOneFloat(TdVAD* vad, float sample);
// 1 when more than two thirds of the samples are active.
int MISTRA_TdVAD_ProcessShort(TdVAD* vad, const int16_t* samples, int count);
int MISTRA_TdVAD_ProcessFloat(TdVAD* vad, const float* samples, int count);
// Sleeps until the first loud block. Returns 1, from then on, once six loud blocks have come close together.
int MISTRA_TdVAD_ProcessShort3(TdVAD* vad, const int16_t* samples, int count);
