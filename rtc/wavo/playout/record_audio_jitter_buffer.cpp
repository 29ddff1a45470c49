/*
 * Hands out decoded audio unchanged in 20 ms blocks, starting a new packet only while the buffer
 * is at least as deep as the target delay. GetFrame calls PrepareBlock for each block, which
 * clears out late packets and, once pending_ is used up, decodes the next one. position_ is the
 * end of the last packet accepted, and late arrivals are judged by it. A lost packet is not
 * concealed: the audio after it follows directly.
 */
#include "rtc/wavo/playout/record_audio_jitter_buffer.h"

namespace wavo {
namespace {

constexpr int kRecordBlockMs = 20;
constexpr int kSmallestCacheMs = 200;
constexpr CacheParams kDefaultCache{200, 3000};

}  // namespace

RecordAudioJitterBuffer::RecordAudioJitterBuffer(Delegate* delegate,
                                                 std::unique_ptr<audio::AudioDecoderFactory> factory, InnerChannelId id,
                                                 std::shared_ptr<mistra::OnlineLogger> logger,
                                                 std::shared_ptr<AudioChannelSelector> selector)
    : AudioJitterBufferBase(delegate, std::move(factory), std::move(id), std::move(logger), std::move(selector)) {
  ApplyCacheParams(kDefaultCache, kDefaultCache.max_cache);
}

int RecordAudioJitterBuffer::GetFrame(AudioPacket* frame) {
  const std::lock_guard lock(mutex_);
  if (closed_) return -1;
  if (!IsAudible()) return 0;

  const size_t block_size = format_.SampleCount(kRecordBlockMs);
  CopyOnWriteBuffer pcm;
  // Only whole blocks are given: a request for 10 ms gets 10 / 20 = 0 of them, one for 50 ms at
  // most two.
  for (int block = 0; block < frame->frame_length_ms / kRecordBlockMs && PrepareBlock(); ++block) {
    if (block == 0) frame->timestamp = playing_timestamp_;
    pcm.AppendData(pending_.data(), block_size * sizeof(int16_t));
    pending_ = pending_.subspan(block_size);
    if (!pending_.empty()) playing_timestamp_ += kRecordBlockMs;
  }
  if (pcm.empty()) return 0;
  frame->payload = std::move(pcm);
  FinishFrame(*frame);
  return frame->payload.size();
}

bool RecordAudioJitterBuffer::PrepareBlock() {
  SendNackIfDue();
  if (position_) packets_.DiscardOlderThan(*position_);
  // A packet once begun is finished whatever the depth. A new one needs the full target: at 200
  // ms, ten packets of 20 ms must be waiting, and taking one leaves 180 ms, too little for
  // another.
  if (!pending_.empty()) return true;
  if (packets_.DurationMs() < delay_manager_.TargetDelayMs()) return false;
  while (pending_.empty() && packets_.Peek()) DecodeNextPacket();
  return !pending_.empty();
}

void RecordAudioJitterBuffer::DecodeNextPacket() {
  const std::unique_ptr<AudioPacket> packet = ExtractPacket();
  if (!packet) return;
  const playout::SampleView decoded = Decode(*packet);
  // The header's word on the length is not to be trusted.
  if (decoded.size() % format_.SampleCount(kRecordBlockMs) != 0) {
    // At 48000 Hz mono a 10 ms packet has 480 samples, no multiple of 960, and is dropped whole.
    // pending_ stays empty, so PrepareBlock goes on to the next packet.
    return WAVO_LOG(kWarning, "Invalid frame length found: {}", decoded.size() / format_.SampleCount(1));
  }
  pending_ = decoded;
  position_ = packet->sample_timestamp;
}

bool RecordAudioJitterBuffer::SupportsSampleRate(int sample_rate) const {
  return sample_rate == 8000 || sample_rate == 16000 || sample_rate == 32000 || sample_rate == 48000;
}

void RecordAudioJitterBuffer::OnStreamReset() {
  position_.reset();
  pending_ = {};
}

void RecordAudioJitterBuffer::OnDiscarded(int packets) {
  if (packets > 0) WAVO_LOG(kVerbose, "InsertPacket drop packets: {}", packets);
}

void RecordAudioJitterBuffer::OnRttUpdated(int rtt_ms) {
  const std::lock_guard lock(mutex_);
  rtt_ms_ = rtt_ms;
}

void RecordAudioJitterBuffer::SetCacheParams(const CacheParams& params) {
  constexpr int kLongestPacketMs = 40;
  if (!IsValid(params)) return;
  // Limits of 100 and 150 ms become 200 and 200, and the room asked for below is then 240.
  const CacheParams cache{std::max(params.min_cache, kSmallestCacheMs), std::max(params.max_cache, kSmallestCacheMs)};
  const std::lock_guard lock(mutex_);
  // With room for the packet that completes the target, which may be the maximum itself.
  ApplyCacheParams(cache, std::min(cache.max_cache, INT32_MAX - kLongestPacketMs) + kLongestPacketMs);
}

}  // namespace wavo
