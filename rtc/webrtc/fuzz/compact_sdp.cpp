#include "rtc/webrtc/sdp/compact_sdp.h"
#include "rtc/webrtc/sdp/sdp_log.h"

// A received answer, read and rendered as the signal transport and the connection do.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const mistra::CopyOnWriteBuffer packet(data, size);
  if (skarn::CompactSdp::ProbeCompactSdp(packet)) {
    const auto answer = skarn::CompactSdp::ParseFrom(packet);
    skarn::MaskIcePasswords(answer->sdp_text);
  }
  skarn::CompactSdp::ProbeStopStreamResponse(packet);
  return 0;
}
