/*
 * Turns RTP packets into AAC frames in sequence order. OnRtpPacket parks a packet in pending_
 * under its unwrapped number, Drain passes on the unbroken run that starts at next_, and Deliver
 * splits a payload into ADTS frames for the sink. When a gap holds up the run, the repeating Tick
 * moves next_ past it.
 */
#include "platform/rtp/audio_receive_stream.h"

#include <algorithm>

namespace platform::rtp {
namespace {

using namespace std::chrono_literals;

constexpr auto kTickInterval = 10ms;
constexpr auto kMaxWait = 1s;  // For a gap that repair never settles.
constexpr size_t kMaxPending = 512;

}  // namespace

// The rate comes from the lowest payload type in the map, or is 48000 when there are no decoders.
AudioReceiveStream::AudioReceiveStream(const Config& config)
    : config_(config),
      core_(config.rtp, config.decoders.empty() ? 48000 : config.decoders.begin()->second.clock_rate) {}

// The timer callback captures this, so it is stopped before the members are destroyed.
AudioReceiveStream::~AudioReceiveStream() { Stop(); }

void AudioReceiveStream::Start() {
  timer_.StartRepeating(kTickInterval, [this] { Tick(); });
}

void AudioReceiveStream::Stop() { timer_.Stop(); }

void AudioReceiveStream::OnRtpPacket(RtpPacket packet) {
  // Deliver looks the payload type up with at(), which throws for an unknown one, so such packets
  // must not get past here.
  if (packet.ssrc() != core_.remote_ssrc() || !config_.decoders.contains(packet.payload_type())) return;
  FeedSecondarySinks(packet);
  const int64_t number = core_.OnPacket(packet);
  if (!next_) next_ = number;
  // The first packet fixes the start: if it is 100, a reordered 99 is dropped here, though the
  // core has already seen it.
  if (number < *next_) return;
  pending_.emplace(number, std::move(packet));
  while (pending_.size() > kMaxPending) {
    // Over the limit, the oldest waiting packet is given up and next_ moves to the one after it,
    // across any gap between them.
    next_ = std::next(pending_.begin())->first;
    pending_.erase(pending_.begin());
  }
  Drain();
}

void AudioReceiveStream::Drain() {
  while (!pending_.empty() && pending_.begin()->first == *next_) {
    Deliver(pending_.begin()->second, pending_.begin()->first);
    pending_.erase(pending_.begin());
    ++*next_;
  }
}

void AudioReceiveStream::Tick() {
  const task::TimePoint now = task::Now();
  // Runs before the early return, so the core ticks even when no packet waits.
  const std::vector<int64_t> given_up = core_.Tick(now);
  if (pending_.empty() || !next_) return;
  const bool next_given_up = std::ranges::find(given_up, *next_) != given_up.end();
  if (next_given_up || now - pending_.begin()->second.arrival_time > kMaxWait) {
    // With next_ at 5 and packets 8 and 9 waiting, both go out now, and a later 5, 6 or 7 is
    // dropped as late.
    next_ = pending_.begin()->first;
    Drain();
  }
}

void AudioReceiveStream::Deliver(const RtpPacket& packet, int64_t number) {
  if (!first_number_) first_number_ = number;
  const Format& format = config_.decoders.at(packet.payload_type());
  // A backward step of more than half the range is a wrap: going from 0xFFFFFF00 to 0x100 adds a
  // cycle, so rtp_time keeps rising. A smaller step back adds none.
  if (last_timestamp_ && packet.timestamp() < *last_timestamp_ && *last_timestamp_ - packet.timestamp() > 0x80000000u) {
    ++timestamp_cycles_;
  }
  last_timestamp_ = packet.timestamp();
  const int64_t rtp_time = (timestamp_cycles_ << 32) + packet.timestamp();
  int64_t timestamp_ms = format.clock_rate > 0 ? rtp_time * 1000 / format.clock_rate : 0;
  if (const int id = core_.ExtensionId(kDecodingTimestampUri); id != 0) {
    // The extension's first four bytes, in network order, replace the time derived from the RTP
    // clock.
    if (const auto dts = packet.Extension(id); dts && dts->size() >= 4) {
      timestamp_ms = uint32_t{(*dts)[0]} << 24 | uint32_t{(*dts)[1]} << 16 | uint32_t{(*dts)[2]} << 8 | (*dts)[3];
    }
  }

  std::span<const uint8_t> payload = packet.payload();
  while (!payload.empty()) {
    const std::optional<AdtsHeader> header = AdtsHeader::Parse(payload);
    if (!header) return;  // Not ADTS: nothing of it can be handed on.
    auto make = [&](bool sequence_header, std::span<const uint8_t> data) {
      EncodedAudioFrame frame;
      frame.sequence_header = sequence_header;
      frame.data.assign(data.begin(), data.end());
      frame.sample_rate = header->sample_rate();
      frame.channels = header->channel_configuration;
      frame.profile = header->object_type;
      frame.sequence_number = packet.sequence_number();
      frame.rtp_timestamp = packet.timestamp();
      frame.timestamp_ms = timestamp_ms;
      frame.frame_id = number - *first_number_ + 1;
      frame.arrival = packet.arrival_time;
      return frame;
    };
    // The format is recorded even without a sink, so a sink must be set before delivery starts to
    // receive the first config.
    if (!stream_format_ || !stream_format_->SameStream(*header)) {
      stream_format_ = header;
      const std::vector<uint8_t> config = header->AudioSpecificConfig();
      if (sink_) sink_->OnAudioFrame(make(true, config));
    }
    timestamp_ms_ = timestamp_ms;
    if (sink_)
      sink_->OnAudioFrame(
          make(false, payload.subspan(header->header_size, header->frame_length - header->header_size)));
    // Parse guarantees a frame length above the header size and within the payload, so the loop
    // advances and ends.
    payload = payload.subspan(header->frame_length);
  }
}

AudioReceiveStream::Stats AudioReceiveStream::GetStats() {
  const task::TimePoint now = task::Now();
  const double seconds = std::chrono::duration<double>(now - stats_since_).count();
  Stats stats;
  stats.rtt_ms = core_.rtt_ms();
  stats.receive_bytes = static_cast<uint32_t>(core_.bytes_received() - bytes_at_stats_);
  // 125000 bytes in one second give 1000 kbps; an interval of zero leaves 0.
  if (seconds > 0) stats.receive_kbps = static_cast<uint32_t>(stats.receive_bytes * 8 / 1000.0 / seconds);
  stats.timestamp_ms = timestamp_ms_;
  stats_since_ = now;
  bytes_at_stats_ = core_.bytes_received();
  return stats;
}

}  // namespace platform::rtp
