#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/net/address.h"
#include "platform/task/clock.h"
#include "tests/service/skarn/compact_offer.h"
#include "tests/service/skarn/media_file.h"
#include "tests/service/skarn/rtp_muxer.h"

namespace service::skarn {

// What the edge server does for tests; its sessions read and count under the server's thread.
struct EdgeSettings {
  bool retransmits = true;
  bool fec = true;
  size_t fec_group = 5;  // Media packets that one repair packet protects.
};

struct EdgeCounters {
  int offers = 0, refusals = 0, stun_requests = 0, stun_refused = 0, stops = 0;
  int nacks = 0, retransmitted = 0, plis = 0, key_frames_forced = 0, rrtrs = 0, dlrrs = 0, transport_feedback = 0;
  int receiver_reports = 0, switches = 0, switch_refusals = 0, fec_packets = 0;
  int video_frames = 0, audio_frames = 0;
  std::vector<int64_t> video_sent;  // Decoding times, in session ms, of the frames sent.
};

// One pull: the answer's identities, the media it sends to the client's ICE address, and its answers to RTCP.
class EdgeSession {
 public:
  using Send = std::function<void(const std::string& datagram, const platform::net::EndPoint& to)>;
  struct Source {
    std::string name;
    std::shared_ptr<const MediaFile> media;
  };

  // A pull joins the stream where it is live: `stream_start` is when its first pass began.
  EdgeSession(const Offer& offer, std::vector<Source> templates, const EdgeSettings& settings, EdgeCounters& counters,
              Send send, uint16_t media_port, platform::task::TimePoint stream_start);

  const Answer& answer() const { return answer_; }
  const std::string& client_ufrag() const { return client_ufrag_; }
  std::optional<platform::net::EndPoint> client() const { return client_; }
  void SetClient(const platform::net::EndPoint& client);

  void Tick(platform::task::TimePoint now);
  void OnRtcp(const std::string& compound);

 private:
  struct Outgoing {
    uint32_t ssrc;
    uint16_t sequence;
    std::string bytes;
  };

  void SendFrame(const MediaFile::VideoFrame& frame, int64_t dts_ms);
  void SendAudio(const MediaFile::AudioFrame& frame, int64_t pts_ms);
  void SendMedia(std::string packet, bool video, int64_t dts_ms, int64_t cts_ms);
  void SendFec(bool video);
  void SendSenderReports(platform::task::TimePoint now);
  void Emit(const std::string& packet);
  std::string WithExtensions(const std::string& packet, bool video, int64_t dts_ms, int64_t cts_ms);
  void OnSwitchRequest(uint32_t sequence, const std::string& name);
  void SwitchTo(size_t index);

  const EdgeSettings& settings_;
  EdgeCounters& counters_;
  const Send send_;
  Answer answer_;
  std::string client_ufrag_;
  std::optional<platform::net::EndPoint> client_;
  std::vector<Source> templates_;
  size_t current_ = 0;
  std::optional<size_t> pending_switch_;
  struct ExtensionIds {
    int transport_cc = 0, dts = 0, cts = 0;
  };
  ExtensionIds audio_ids_, video_ids_;

  std::unique_ptr<RtpMuxer> muxer_;
  const platform::task::TimePoint stream_start_;
  platform::task::TimePoint started_{};
  int64_t base_ms_ = 0;  // Session time at which the current pass through the file began.
  size_t next_video_ = 0, next_audio_ = 0;
  bool force_key_frame_ = false;
  uint16_t audio_sequence_ = 0, video_fec_sequence_ = 0, audio_fec_sequence_ = 0, transport_sequence_ = 0;
  uint32_t audio_timestamp_base_ = 0;
  std::map<uint32_t, std::map<uint16_t, std::string>> history_;  // By SSRC and sequence number.
  std::vector<std::string> video_group_, audio_group_;
  platform::task::TimePoint next_report_{};
  uint64_t video_packets_sent_ = 0, video_octets_sent_ = 0;
};

}  // namespace service::skarn
