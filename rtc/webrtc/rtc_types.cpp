/*
 * Turns the codes and statistics of the playback into text for logs, and masks secrets for the
 * same use. The functions keep no state, and a value outside the known range gives a fallback text
 * instead of an error.
 */
#include "rtc/webrtc/rtc_types.h"

#include <fmt/format.h>

namespace mistra::lite_webrtc {

// Takes a plain integer, so a code that is not an RtcError can be passed as well; it gives "none".
std::string ErrorToString(int32_t error) {
  switch (error) {
    case kSdpAnswerMalformed:
      return "sdp answer malformed";
    case kStunBindingFailed:
      return "stun binding failed";
    case kSendSdpOfferTimeout:
      return "send sdp offer timeout";
    case kSdpAnswerWithError:
      return "sdp answer with error";
    case kStreamNotExisted:
      return "stream not existed";
    case kSignalDnsFailed:
      return "signal dns failed";
    case kStunServerDisconnected:
      return "stun server disconnected";
    default:
      return "none";
  }
}

std::string TransportStateToString(int32_t state) {
  // Indexed by the enum's value, so the order must follow TransportState. The range check guards
  // the array: 4 gives "FAILED", while 5 and -1 give "UNKNOWN".
  const char* names[] = {"NEW", "CONNECTING", "CONNECTED", "DISCONNECTED", "FAILED"};
  return state >= 0 && state <= 4 ? names[state] : "UNKNOWN";
}

std::string NetStateToString(NetState state) {
  const char* names[] = {"NONE", "CONNECTING", "CONNECTED", "RECONNECTING", "FAILED"};
  const int value = static_cast<int>(state);
  return value >= 0 && value <= 4 ? names[value] : "UNKNOWN";
}

// The transport totals and the packet counts (expected, raw received, recovered) are left out.
// Placeholders are filled by position, so text and arguments must change together.
std::string StatsToString(const Stats& s) {
  return fmt::format(
      "Stats: rtt={} signal_server_ip={} stream_server_ip={} video_gop={} video_receive_size={} "
      "video_receive_bitrate={} video_receive_framerate={} video_callback_framerate={} video_origin_loss_rate={} "
      "video_final_loss_rate={} audio_receive_size={} audio_receive_bitrate={} audio_origin_loss_rate={} "
      "audio_final_loss_rate={} audio_video_timestamp_diff={}",
      s.rtt, s.signal_server_ip, s.stream_server_ip, s.video_gop, s.video_receive_size, s.video_receive_bitrate,
      s.video_receive_framerate, s.video_callback_framerate, s.video_origin_loss_rate, s.video_final_loss_rate,
      s.audio_receive_size, s.audio_receive_bitrate, s.audio_origin_loss_rate, s.audio_final_loss_rate,
      s.audio_video_timestamp_diff);
}

// Up to three characters are hidden completely, so "abc" becomes "***". A longer secret shows
// three and a fixed tail that does not tell its length: "abcdef" becomes "abc***".
std::string MaskSecret(const std::string& secret) {
  constexpr size_t kShown = 3;
  return secret.size() <= kShown ? std::string(secret.size(), '*') : secret.substr(0, kShown) + "***";
}

}  // namespace mistra::lite_webrtc
