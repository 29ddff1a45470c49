#pragma once

#include <cstdint>

// The spectral suppressor of steady noise and, given the echo canceller's estimate, of residual echo. Unless noted, a
// function returns 0, or -1 for null; one without a result ignores null.
struct NsState;

// Writes "Ns V2."; the buffer needs 7 bytes.
int MISTRA_ORVANE_Ns_get_version(char* buffer, int16_t length);
int MISTRA_ORVANE_Ns_Create(NsState** state);
int MISTRA_ORVANE_Ns_Free(NsState* state);
// 8, 16, 32, 44.1 or 48 kHz in frames of 10 or 20 ms. A later call starts the stream afresh and keeps the settings.
int MISTRA_ORVANE_Ns_Init(NsState* state, int sample_rate, int frame_ms);

// One frame each; `out` may be `in`. They give -1, and write nothing, before Init and for fewer samples than a frame.
int MISTRA_ORVANE_Ns_Process(NsState* state, const int16_t* in, int16_t* out, int samples);
// `echo`, unless null, is what the canceller has subtracted. `status` becomes 1 while that is the larger part.
int MISTRA_ORVANE_Ns_ProcessEcho(NsState* state, const int16_t* in, const int16_t* echo, int16_t* out, int samples,
                                 int* status);
// Keeps the gain floor as it stands, whatever the neural mode.
int MISTRA_ORVANE_Ns_Process2(NsState* state, const int16_t* in, int16_t* out, int samples);

// See engine/commands.h. -1 also for an unknown command.
int MISTRA_orvane_ns_ctrl(NsState* state, int command, void* argument);

// The depth, from 5 to 70 dB, with either sign.
int MISTRA_ORVANE_Ns_Set_NRlevel(NsState* state, float level_db);
// From -4, which all but leaves the noise, to 3, the default. Sets the depth and the pace of the noise estimate.
int MISTRA_ORVANE_Ns_Set_NRpolicy(NsState* state, int policy);
int MISTRA_ORVANE_Ns_Get_NRpolicy(const NsState* state, int* policy);
// Scenes 0 to 2 favour the near talker more and more over the removal of echo.
int MISTRA_ORVANE_Ns_Set_SceneMode(NsState* state, int scene);
// The scene, despite the name.
int MISTRA_ORVANE_NS_Get_Policy(const NsState* state, int* scene);
// Echo distorted by the loudspeaker: 0 is not expected, 1 is, and 2 mildly.
int MISTRA_ORVANE_Ns_EnableNLD(NsState* state, int mode);
int MISTRA_ORVANE_Ns_set_SpecialWorkMode(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_IdName(NsState* state, int id);
int MISTRA_ORVANE_Ns_EnableKaraokMode(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_HighQualityNS(NsState* state, int on);
// Computes gains for every bin instead of 24 bands.
void MISTRA_ORVANE_Ns_Set_UseFFT(NsState* state, int on);
// Any positive mode pauses the neural stage.
int MISTRA_ORVANE_Ns_Set_MusicMode(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_External_VadFlag(NsState* state, int voice);
int MISTRA_ORVANE_Ns_EnableSupressStationaryNoise(NsState* state, int on);
// Keeps a second output without the neural gain.
int MISTRA_ORVANE_Ns_set_DetectNoisy(NsState* state, int on);
void MISTRA_ORVANE_Ns_Set_HeadsetOn(NsState* state, int on);
void MISTRA_ORVANE_Ns_Set_ConvergeMode(NsState* state, int mode);
void MISTRA_ORVANE_Ns_Set_LowNoiseSupressWhenNoEcho(NsState* state, int on);
void MISTRA_ORVANE_Ns_Set_OnlyNs(NsState* state, int on);
void MISTRA_ORVANE_Ns_set_HW3A(NsState* state, int on);
void MISTRA_ORVANE_Ns_Set_LowQualityLSTM(NsState* state, int on);

// What the echo canceller tells before each frame.
void MISTRA_ORVANE_Ns_Set_EchoFlag(NsState* state, int far_talk_fast, int echo_hold, int near_active,
                                   int near_active_smooth, int far_talk);
// Both make the suppressor expect the most residual echo for about a second.
int MISTRA_ORVANE_Ns_Set_SpeakerSwitch(NsState* state);
int MISTRA_ORVANE_Ns_Set_DelayDrifting(NsState* state);

// The neural stage. Its model files are given by command first. Mode 0 is off, 6 the GRU, 7 the far-field model and any
// other the LSTM. -1 without the files or at another rate than 16 or 32 kHz, -2 when the model does not open (which
// ends all attempts) and for null, -3 for 10 ms frames.
int MISTRA_ORVANE_Ns_Set_RnnMode(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_RnnMode_brother16k(NsState* state);
// The depth while the neural stage runs, from 20 to 70 dB.
int MISTRA_ORVANE_Ns_Set_RnnLevel(NsState* state, float level_db);
// How the neural gain joins the classic one, 0 to 4.
int MISTRA_ORVANE_Ns_Set_AI_level(NsState* state, int level);
int MISTRA_ORVANE_Ns_Set_Bluetooth_Model(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_Clap_Mode(NsState* state, int mode);
int MISTRA_ORVANE_Ns_Set_EnableSpex(NsState* state, int on);
int MISTRA_ORVANE_Ns_Set_SpexMode(NsState* state, int mode);

// The last frame without the neural gain; null unless DetectNoisy is on.
const int16_t* MISTRA_ORVANE_Get_ProcessOutNoRNN(const NsState* state);
// Returns the number of bins. gains[0] is -1 when there is no neural gain.
int MISTRA_ORVANE_Ns_GetSpeechGain(const NsState* state, float* gains);
// The neural state, or -9 without a model; -2 for null.
int MISTRA_ORVANE_Ns_Get_RnnMode(const NsState* state);
int MISTRA_ORVANE_Ns_Get_gruMode(const NsState* state);
int MISTRA_ORVANE_Ns_Get_LeakEcho_RnnMode(const NsState* state);
// Frames of near speech in which the neural gain removed clearly more, their share, and the latest count per 100
// frames.
int MISTRA_ORVANE_Ns_Get_LSTM_Better_Duration(const NsState* state);
float MISTRA_ORVANE_Ns_Get_LSTM_Better_Ratio(const NsState* state);
int MISTRA_ORVANE_Ns_Get_ValforTest(const NsState* state);

// Detectors that the suppressor does not have: their switches are accepted, and they never report anything.
inline int MISTRA_ORVANE_Ns_Set_EnableMusicDetect(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_Set_EnableClapDetect(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_DetectMusic(NsState*, const int16_t*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_DetectClap(NsState*, const int16_t*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_Set_LeakEcho_Mode(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_EnableBandwidthDetect(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_Get_Bandwidth_Switch_Cnt(const NsState* state) { return state ? 0 : -1; }
inline int MISTRA_ORVANE_Ns_Get_Bandwidth_Type(const NsState* state) { return state ? 0 : -1; }
inline int MISTRA_NS_EnableTNS(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_SetTnsWorkMode(NsState*, int) { return 0; }
inline int MISTRA_ORVANE_Ns_set_policy_ForTNS(NsState*, int) { return 0; }
