#pragma once

#include <cstdint>

// Monotonic time. The first two give microseconds, the next two milliseconds.
uint64_t MISTRA_dsp_get_timestamp();
uint64_t MISTRA_dsp_get_timestamp_usec();
uint64_t MISTRA_dsp_get_timestamp_msec();
uint64_t MISTRA_dsp_tick_count();
uint64_t MISTRA_dsp_get_timestamp_sec();

// Wall-clock MICROseconds since 1970, despite the name.
uint64_t MISTRA_dsp_utc_time_msec();
// Wall-clock milliseconds since 1970; wraps.
uint32_t MISTRA_get_time_in_ms();

// A time stamp holds the seconds since 1900 in its LOW 32 bits and the fraction, in units of 2^-32, in its high ones.

// The monotonic time, as if it counted from 1970.
uint64_t MISTRA_dsp_ntp_time();
int64_t MISTRA_dsp_ntp_time_in_ms();
int64_t MISTRA_dsp_ntp_time_to_ms(uint64_t stamp);
// The wall-clock stamp of a monotonic time. The offset between the clocks is fixed at the first call.
uint64_t MISTRA_dsp_ntp_time_from_us(uint64_t monotonic_us);
