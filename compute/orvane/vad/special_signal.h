#pragma once

#include <cstdint>

// Recognises a sustained narrow-band sound around 420 to 540 Hz, such as a notification chime, so that it is not taken
// for speech. It decides every 500 ms. Every function accepts a null detector.
struct SignalDetector;

// Null unless the rate is 8, 16 or 32 kHz.
SignalDetector* MISTRA_SignalDetector_Initial(int rate);
void MISTRA_SignalDetector_Free(SignalDetector* detector);
void MISTRA_SignalDetector_Reset(SignalDetector* detector);
// Takes 20 ms of mono audio, or its power spectrum in at least 129 bins of 31.25 Hz. Returns the blocks left of the
// 4.5 s for which a signal is reported; 0 for another length.
int MISTRA_SignalDetector_Process(SignalDetector* detector, const int16_t* samples, int count);
int MISTRA_SignalDetector_ProcessPower(SignalDetector* detector, const float* power, int count);

// In Hz, over 129 such bins; 0 for silence.
float MISTRA_ssd_spectralCentroid(const float* power);
float MISTRA_ssd_spectralSpread(const float* power);
