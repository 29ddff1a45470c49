#pragma once

#include <map>
#include <optional>

#include "platform/rtp/adts.h"
#include "platform/rtp/flexfec_receive_stream.h"
#include "platform/task/timer.h"

namespace platform::rtp {

// One received audio stream of ADTS frames, one per packet: repairs losses, puts packets back in order and hands on
// each AAC frame raw, after the AudioSpecificConfig at the start and whenever it changes. A gap that repair cannot
// fill is skipped. Network thread.
class AudioReceiveStream : public MediaReceiveStream {
 public:
  struct Format {
    std::string name;
    int clock_rate = 48000;
    int channels = 0;
    CodecParameters params;
  };
  struct Config {
    ReceiveConfig rtp;
    std::map<int, Format> decoders;  // By payload type.
  };
  struct Stats {
    uint32_t rtt_ms = 0;
    uint32_t receive_bytes = 0;  // Since the previous call.
    uint32_t receive_kbps = 0;
    int64_t timestamp_ms = 0;  // Of the last frame handed on.
  };

  explicit AudioReceiveStream(const Config& config);
  ~AudioReceiveStream() override;

  void Start();
  void Stop();
  void SetSink(AudioFrameSink* sink) { sink_ = sink; }
  Stats GetStats();

  void OnRtpPacket(RtpPacket packet) override;
  void OnRtcp(const rtcp::Compound& compound) override { core_.OnRtcp(compound); }
  uint32_t remote_ssrc() const override { return core_.remote_ssrc(); }
  MediaType media_type() const override { return MediaType::kAudio; }

 private:
  void Tick();
  void Drain();
  void Deliver(const RtpPacket& packet, int64_t number);

  const Config config_;
  ReceiveCore core_;
  AudioFrameSink* sink_ = nullptr;
  task::Timer timer_;
  std::map<int64_t, RtpPacket> pending_;
  std::optional<int64_t> next_;
  std::optional<AdtsHeader> stream_format_;
  std::optional<int64_t> first_number_;  // Frame ids count packets from it, so that a gap shows.
  std::optional<uint32_t> last_timestamp_;
  int64_t timestamp_cycles_ = 0;
  task::TimePoint stats_since_ = task::Now();
  uint64_t bytes_at_stats_ = 0;
  int64_t timestamp_ms_ = 0;
};

}  // namespace platform::rtp
