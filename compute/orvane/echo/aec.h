#pragma once

#include <cstdint>

// The echo canceller of one channel: delay alignment and an adaptive filter at 8 or 16 kHz, and behind them a noise
// suppressor of its own that also takes the residual echo.
struct orvane_aec_t;

namespace orvane {

enum AecStatus : int { kAecFailure = -1, kAecBadRate = -2, kAecMissingArgument = -3, kAecBadLength = -5 };
enum AecQuery : int { kAecSuppressor = 500, kAecOutputWithoutNeuralGain = 501 };
enum AecQuality : int { kHighQualityUnavailable = 0, kHighQualityOff = 1, kHighQualityOn = 2 };

}  // namespace orvane

// Rates are 8, 16, 22.05, 24, 32, 44.1, 48, 96 or 192 kHz; null for others. With `wideband` 1 the suppressor runs at
// 32 kHz where the rates allow, and with 2 so does the filter. `delay_estimation` 1 adds the fingerprint probe, whose
// mode is `core_option`.
orvane_aec_t* MISTRA_orvane_aec_open(int ref_rate, int mic_rate, int out_rate, int wideband, int delay_estimation,
                                     int core_option);
void MISTRA_orvane_aec_close(orvane_aec_t* aec);
// Starts afresh, unless the rates are those in force. After a refused rate the canceller only converts the microphone.
int MISTRA_Aecmaec_Init(orvane_aec_t* aec, int ref_rate, int mic_rate, int out_rate, int wideband,
                        int delay_estimation);
// Forgets the delay, the echo path and the queued far end.
void MISTRA_orvane_aec_reset(orvane_aec_t* aec);
void Aecmaec_set_HighQualityEC(orvane_aec_t* aec, int mode);

// Both take 10 or 20 ms, though the suppressor works only on 20, and return 0 or an orvane::AecStatus.
int MISTRA_orvane_aec_far_run(orvane_aec_t* aec, const int16_t* samples, int16_t count);
// `out` may be `mic`. Unless `aec_aux` is set, the output is muted during the first second of far speech.
int MISTRA_orvane_aec_near_run(orvane_aec_t* aec, const int16_t* mic, int16_t count, int16_t* out, int* out_count,
                               int delay_hint, int* ns_status, int aec_on, int ns_on, int aec_aux);

// `out` is an NsState** or a const int16_t**. These two give -1 for what they do not know.
int MISTRA_orvane_aec_query(orvane_aec_t* aec, int what, void* out);
// See engine/commands.h.
int MISTRA_orvane_aec_ctrl(orvane_aec_t* aec, int command, void* argument);
