#pragma once

// Judges, from the gain control's measurements of each 20 ms block, whether the surroundings are noisy and whether
// someone has been speaking for a while.
struct SpeechStateDetector;

SpeechStateDetector* MISTRA_orvane_nw_open();
void MISTRA_orvane_nw_close(SpeechStateDetector* detector);
// Levels in dB. `force` 1 takes the block for loud speech. Returns 2 while speech is drowned in noise, 1 when the last
// five seconds held more loud noise than the noise gate allows, and else 0.
int MISTRA_orvane_nw_run(SpeechStateDetector* detector, int speech, int force, float level, float floor, float render,
                         float loudness, float probability);
// 1 for 4.5 s after speech that has outlasted the speech gate; always 0 while the loudspeaker flag is off.
int MISTRA_orvane_sp_run(const SpeechStateDetector* detector);
void MISTRA_orvane_nw_spkenable(SpeechStateDetector* detector, int on);
// kSetNoiseGate, in hundredths of a noise class, and kSetSpeechGateMs; -1 for other commands.
int MISTRA_orvane_nw_ctrl(SpeechStateDetector* detector, int command, const int* argument);
