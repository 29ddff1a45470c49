/*
 * Copies an SDP text with the value after each a=ice-pwd: passed through MaskSecret and all else
 * kept as it is.
 */
#include "rtc/webrtc/sdp/sdp_log.h"

#include "rtc/webrtc/rtc_types.h"

namespace skarn {

std::string MaskIcePasswords(const std::string& sdp_text) {
  constexpr std::string_view kPassword = "a=ice-pwd:";
  std::string masked;
  size_t begin = 0;
  for (size_t at = sdp_text.find(kPassword); at != std::string::npos; at = sdp_text.find(kPassword, begin)) {
    const size_t value = at + kPassword.size();
    // npos is the largest size_t, so min picks whichever break exists; with neither, the value
    // runs to the end of the text.
    const size_t end = std::min(sdp_text.find('\r', value), sdp_text.find('\n', value));
    masked += sdp_text.substr(begin, value - begin);
    masked += mistra::lite_webrtc::MaskSecret(
        sdp_text.substr(value, end == std::string::npos ? std::string::npos : end - value));
    begin = end == std::string::npos ? sdp_text.size() : end;
  }
  return masked + sdp_text.substr(std::min(begin, sdp_text.size()));
}

}  // namespace skarn
