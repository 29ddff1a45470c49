/*
 * Defines the error codes, states and statistics that pass from the transport up to the client,
 * with functions that turn them into text. The numeric values matter, because the text functions
 * take or index by them.
 */
#pragma once

#include <cstdint>
#include <string>

// The vocabulary that the low-latency playback reports in.
namespace mistra::lite_webrtc {

// Unscoped, so a value converts to int32_t by itself when passed to ErrorToString. A new code also
// needs a case there, or it reads as "none".
enum RtcError : int32_t {
  kSdpAnswerMalformed = 1001,
  kStunBindingFailed = 1002,
  kSendSdpOfferTimeout = 1003,
  kSdpAnswerWithError = 1004,
  kStreamNotExisted = 1005,
  kSignalDnsFailed = 1006,
  kStunServerDisconnected = 1007,
};
std::string ErrorToString(int32_t error);

// The values must stay contiguous from 0, as they index the table of names.
enum TransportState : int32_t { kNew = 0, kConnecting = 1, kConnected = 2, kDisconnected = 3, kFailed = 4 };
std::string TransportStateToString(int32_t state);

// Has to be a scoped enum: kConnecting, kConnected and kFailed would otherwise clash with those of
// TransportState in the same namespace.
enum class NetState : int32_t { kNone = 0, kConnecting = 1, kConnected = 2, kReconnecting = 3, kFailed = 4 };
std::string NetStateToString(NetState state);

// How a stream switch ended.
enum SwitchStreamResult : int32_t {
  kSwitched = 0,
  kSwitchTimeout = 1,
  kSwitchRefused = 2,
  kTemplateNotFound = 3,
  kClientControlNotAllowed = 4,
  kConnectionNotFound = 5,
};

// A field without a source keeps its zero or empty default, so 0 can mean "nothing measured" as
// well as a measured zero.
struct Stats {
  uint32_t rtt = 0;  // Milliseconds.
  std::string signal_server_ip;
  std::string stream_server_ip;
  uint32_t transport_received_bytes = 0;  // Since the previous collection.
  uint32_t transport_receive_rate = 0;    // kbit/s.
  uint32_t video_gop = 0;
  uint32_t video_receive_size = 0;
  uint32_t video_receive_bitrate = 0;
  uint32_t video_receive_framerate = 0;
  uint32_t video_callback_framerate = 0;
  uint32_t video_origin_loss_rate = 0;
  uint32_t video_final_loss_rate = 0;
  uint32_t video_expected_packets = 0;
  uint32_t video_raw_received = 0;
  uint32_t video_fec_recovered = 0;
  uint32_t video_arq_recovered = 0;
  uint32_t audio_receive_size = 0;
  uint32_t audio_receive_bitrate = 0;
  uint32_t audio_origin_loss_rate = 0;
  uint32_t audio_final_loss_rate = 0;
  uint32_t audio_expected_packets = 0;
  uint32_t audio_raw_received = 0;
  uint32_t audio_fec_recovered = 0;
  uint32_t audio_arq_recovered = 0;
  // Absolute difference in milliseconds, without a sign for which of the two is ahead.
  uint32_t audio_video_timestamp_diff = 0;
};
std::string StatsToString(const Stats& stats);

// Credentials in logs keep only their first characters.
std::string MaskSecret(const std::string& secret);

}  // namespace mistra::lite_webrtc
