/*
 * Sorts incoming datagrams into RTCP and RTP and hands each RTP packet to one sink. The SSRC is
 * looked up first; failing that, the media id in the packet's header extension finds the sink, and
 * the SSRC is then remembered for later packets. Sinks are held as plain pointers, so one has to
 * be unregistered before it is destroyed.
 */
#include "platform/rtp/rtp_transport.h"

namespace platform::rtp {

void RtpTransport::OnPacketReceived(std::span<const uint8_t> bytes, task::TimePoint arrival) {
  if (RtpPacket::IsRtcp(bytes)) {
    if (rtcp_receiver_) rtcp_receiver_->OnRtcpPacketReceived(bytes, arrival.time_since_epoch().count());
    return;
  }
  std::optional<RtpPacket> packet = RtpPacket::Parse(bytes);
  if (!packet) {
    ++unroutable_;
    return;
  }
  packet->arrival_time = arrival;
  auto sink = by_ssrc_.find(packet->ssrc());
  if (sink == by_ssrc_.end() && mid_extension_id_ != 0) {
    // An SSRC that the description did not name, bound by its media id from now on.
    if (const auto mid = packet->Extension(mid_extension_id_)) {
      const auto named = by_mid_.find(std::string(mid->begin(), mid->end()));
      if (named != by_mid_.end()) sink = by_ssrc_.emplace(packet->ssrc(), named->second).first;
    }
  }
  if (sink == by_ssrc_.end()) {
    ++unroutable_;
    return;
  }
  sink->second->OnRtpPacket(*packet);
}

void RtpTransport::UpdateRtpHeaderExtensionMap(const std::vector<HeaderExtension>& extensions) {
  // Zero means that no media id extension is agreed, so a new list without one turns the lookup by
  // media id off.
  mid_extension_id_ = 0;
  for (const HeaderExtension& extension : extensions) {
    if (extension.uri == kMidUri) mid_extension_id_ = extension.id;
  }
}

bool RtpTransport::RegisterRtpDemuxerSink(const Criteria& criteria, RtpPacketSink* sink) {
  // All SSRCs are checked before the first is stored, so a refused registration changes nothing.
  for (const uint32_t ssrc : criteria.ssrcs) {
    if (by_ssrc_.contains(ssrc)) return false;
  }
  for (const uint32_t ssrc : criteria.ssrcs) by_ssrc_[ssrc] = sink;
  if (!criteria.mid.empty()) by_mid_[criteria.mid] = sink;
  return true;
}

void RtpTransport::UnregisterRtpDemuxerSink(RtpPacketSink* sink) {
  // This also drops the SSRCs that were bound through the media id.
  std::erase_if(by_ssrc_, [sink](const auto& entry) { return entry.second == sink; });
  std::erase_if(by_mid_, [sink](const auto& entry) { return entry.second == sink; });
}

}  // namespace platform::rtp
