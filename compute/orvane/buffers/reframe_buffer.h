#pragma once

#include <array>
#include <cstdint>

inline constexpr int kReframeCapacity = 105600;

// Collects blocks of one size and hands out blocks of another. A record is used either through the linear functions
// or through those ending in _loop, never both. Input that does not fit is dropped. Counts below 1 do nothing.
template <typename Sample>
struct BasicReframeBuffer {
  std::array<Sample, kReframeCapacity> samples{};
  int count = 0;  // Linear: samples[0, count) are held, oldest first.
  int read = 0;   // Ring: the position last taken.
  int write = 0;  // Ring: the position last stored. Equal positions mean empty.
};
using ReframeBuffer = BasicReframeBuffer<int16_t>;
using ReframeBuffer32 = BasicReframeBuffer<int32_t>;

// These silence the samples and leave the count and the positions.
void MISTRA_BufresetAPI(ReframeBuffer* buffer);
void MISTRA_Buf_32uint_resetAPI(ReframeBuffer32* buffer);

void MISTRA_putinAPI(ReframeBuffer* buffer, const int16_t* in, int count);
void MISTRA_putin_iNormalizeAPI(ReframeBuffer* buffer, const float* in, int count);  // From -1..1.
// Pads with zeros and returns how many.
int MISTRA_putoutAPI(ReframeBuffer* buffer, int16_t* out, int count);
void MISTRA_putoutAPI_onlymove(ReframeBuffer* buffer, int count);
int MISTRA_BufDelayRun_API(ReframeBuffer* buffer, const int16_t* in, int count, int16_t* out);
// All or nothing: 1 when a whole block was taken, else 0, and then the _0 form writes silence.
int MISTRA_putoutAPI_ForReframe(ReframeBuffer* buffer, int16_t* out, int count);
int MISTRA_putoutAPI_ForReframe_0(ReframeBuffer* buffer, int16_t* out, int count);
// Returns the number stored.
int MISTRA_putin_32uint_API(ReframeBuffer32* buffer, const int32_t* in, int count);
// Returns the number held before less `count`, which may be negative.
int MISTRA_putout_32uint_API_nottooutput(ReframeBuffer32* buffer, int count);

void MISTRA_putinAPI_loop(ReframeBuffer* buffer, const int16_t* in, int count);
// Stores the left channel of `count` interleaved stereo values.
void MISTRA_putinAPI_loop_onlychannelLin(ReframeBuffer* buffer, const int16_t* in, int count);
void MISTRA_putin_iNormalizeAPI_loop(ReframeBuffer* buffer, const float* in, int count);
int MISTRA_putoutAPI_loop(ReframeBuffer* buffer, int16_t* out, int count);
int MISTRA_queuehave_API(const ReframeBuffer* buffer);
void MISTRA_putoutAPI_onlymove_loop(ReframeBuffer* buffer, int count);
int MISTRA_BufDelayRun_API_loop(ReframeBuffer* buffer, const int16_t* in, int count, int16_t* out);
int MISTRA_putoutAPI_ForReframe_loop(ReframeBuffer* buffer, int16_t* out, int count);
int MISTRA_putoutAPI_ForReframe_0_loop(ReframeBuffer* buffer, int16_t* out, int count);
// These three return 0, or -1 and change nothing when the ring lacks the room.
int MISTRA_fastmoveAPI_loop(ReframeBuffer* buffer, int shift);
int MISTRA_insert0frontAPI_loop(ReframeBuffer* buffer, int count);   // Fills with -440.
int MISTRA_insert0behindAPI_loop(ReframeBuffer* buffer, int count);  // Fills with -40.
int MISTRA_copyAPI_loop(ReframeBuffer* to, const ReframeBuffer* from);
void MISTRA_putin_32uint_API_loop(ReframeBuffer32* buffer, const int32_t* in, int count);
void MISTRA_putout_32uint_API_nottooutput_loop(ReframeBuffer32* buffer, int count);
