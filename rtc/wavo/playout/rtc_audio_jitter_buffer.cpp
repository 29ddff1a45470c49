/*
 * Fills each request completely by letting PlayoutCore conceal or stretch where the packets do not
 * suffice. GetFrame builds the core from the first packet and draws 10 ms blocks through
 * ReadBlock; the core calls back into DecodeNextPacket when it wants more sound, all under mutex_.
 * The setters take the same mutex and shape the target delay that ReadBlock passes on. RTT updates
 * bring in the loss figures, which can raise the minimum delay and the expiry. A stream reset
 * drops the core, and the next packet starts a new one.
 */
#include "rtc/wavo/playout/rtc_audio_jitter_buffer.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using playout::kPlayoutBlockMs;

constexpr CacheParams kDefaultCache{200, 1200};
constexpr CacheParams kSmallestCache{20, 60};
constexpr int kLowLatencyCacheMs = 100;

}  // namespace

RtcAudioJitterBuffer::RtcAudioJitterBuffer(Delegate* delegate, std::unique_ptr<audio::AudioDecoderFactory> factory,
                                           InnerChannelId id, std::shared_ptr<mistra::OnlineLogger> logger,
                                           std::shared_ptr<AudioChannelSelector> selector)
    : AudioJitterBufferBase(delegate, std::move(factory), std::move(id), std::move(logger), std::move(selector)) {
  ApplyCacheParams(kDefaultCache, kDefaultCache.max_cache);
}

int RtcAudioJitterBuffer::GetFrame(AudioPacket* frame) {
  const task::TimePoint start = task::Now();
  const int blocks = frame->frame_length_ms / kPlayoutBlockMs;
  if (blocks <= 0) return 0;
  const std::lock_guard lock(mutex_);
  if (closed_) return -1;
  // Without a core there is no sound to continue from, so nothing is given. With one, an audible
  // channel gets the full length, silent if need be: 20 ms at 48000 Hz mono is 2 blocks of 480
  // samples, 1920 bytes.
  if (!IsAudible() || (!core_ && !packets_.Peek())) return 0;
  // The cast is made here because Source is a private base, which emplace could not convert to by
  // itself.
  if (!core_) core_.emplace(format_, playout::StartOf(*packets_.Peek()), packets_, static_cast<Source&>(*this));

  const size_t block_size = format_.SampleCount(kPlayoutBlockMs);
  frame->payload.SetSize(blocks * block_size * sizeof(int16_t));
  const std::span<int16_t> samples =
      mistra::audio::AsMutableSamples(frame->payload.MutableData(), frame->payload.size());
  frame->is_muted = false;
  // One muted block marks the whole frame as muted.
  for (int block = 0; block < blocks; ++block)
    frame->is_muted |= !ReadBlock(samples.subspan(block * block_size, block_size));
  frame->timestamp = playing_timestamp_;
  frame->energy = FinishFrame(*frame);

  if (const task::Duration took = task::Now() - start; took > 10ms)
    WAVO_LOG(kWarning, "GetFrame() took(us): {}", took / 1us);
  return frame->payload.size();
}

bool RtcAudioJitterBuffer::ReadBlock(std::span<int16_t> block) {
  SendNackIfDue();
  // This has to come before ProduceBlock, which would take a late packet at the front for a huge
  // gap.
  OnDiscarded(packets_.DiscardOlderThan(core_->next_timestamp()));
  std::optional<int> limit;
  if (cache_.max_cache <= kLowLatencyCacheMs) limit = cache_.max_cache;
  const std::optional<playout::Operation> operation = core_->ProduceBlock(delay_manager_.TargetDelayMs(), limit, block);
  if (operation) statistics_.OnDecision(*operation);
  return operation.has_value();
}

playout::SampleView RtcAudioJitterBuffer::DecodeNextPacket() {
  const std::unique_ptr<AudioPacket> packet = ExtractPacket();
  if (!packet) return {};
  // The listener gets the packet while it is still encoded. It is held weakly and may be gone by
  // now.
  if (const auto listener = listener_.lock()) listener->WillDecodeAudio(id().user_id, packet.get());
  return Decode(*packet);
}

// The signal processing counts on whole multiples of 8000.
bool RtcAudioJitterBuffer::SupportsSampleRate(int sample_rate) const {
  constexpr int kRates[] = {8000, 16000, 24000, 32000, 48000, 64000, 96000};
  return std::ranges::count(kRates, sample_rate) > 0;
}

std::optional<uint32_t> RtcAudioJitterBuffer::PlayoutPosition() const {
  if (!core_) return std::nullopt;
  return core_->next_timestamp();
}

void RtcAudioJitterBuffer::OnStreamReset() {
  core_.reset();
  adaptation_ = {};
}

void RtcAudioJitterBuffer::OnRttUpdated(int rtt_ms) {
  constexpr int kHeadroomMs = 100;
  const std::lock_guard lock(mutex_);
  // Each report moves the value halfway: from 0, three reports of 200 give 100, 150 and 175.
  rtt_ms_ = (rtt_ms_ + std::clamp<int>(rtt_ms, 0, UINT16_MAX)) / 2;
  const playout::LossAdaptation::Extra extra = adaptation_.Update(rtt_ms_, statistics_.last_window());
  // With a cache of 200 to 1200 ms an extra delay of 100 gives 300, and one of 1000 stops at 1100.
  // The expiry stops at 4/5 of the maximum, here 960. The sums are 64 bits wide so that large
  // parameters cannot overflow.
  delay_manager_.SetMinimumDelay(
      std::min<int64_t>(int64_t{cache_.min_cache} + extra.delay, cache_.max_cache - kHeadroomMs));
  delay_manager_.SetExpiredDuration(
      std::min(int64_t{base_expired_duration_} + extra.expired_duration, int64_t{cache_.max_cache} * 4 / 5));
}

void RtcAudioJitterBuffer::SetCacheParams(const CacheParams& params) {
  if (!IsValid(params)) return;
  WAVO_LOG(kInfo, "SetCacheParams min_cache[{}] max_cache[{}]", params.min_cache, params.max_cache);
  // Limits of 10 and 50 become 20 and 60, and the room asked for below is then 2 * 60 = 120 ms.
  const CacheParams cache{std::max(params.min_cache, kSmallestCache.min_cache),
                          std::max(params.max_cache, kSmallestCache.max_cache)};
  const std::lock_guard lock(mutex_);
  // A buffer this small plays its excess fast before it drops any.
  ApplyCacheParams(cache, cache.max_cache <= kLowLatencyCacheMs ? 2 * cache.max_cache : cache.max_cache);
}

void RtcAudioJitterBuffer::SetNetEQParams(const NetEQParams& params) {
  const std::lock_guard lock(mutex_);
  delay_manager_.peak_detector().SetSensitivity(params.peak_factor, params.keep_factor);
  delay_manager_.SetLimitProbability(params.limit_probability);
  delay_manager_.SetExpiredDuration(params.expired_duration);
  base_expired_duration_ = params.expired_duration;
}

void RtcAudioJitterBuffer::SetAVSyncDelay(int ms) {
  const std::lock_guard lock(mutex_);
  delay_manager_.SetAVSyncDelay(ms);
}

void RtcAudioJitterBuffer::SetDefaultSelected(bool selected) {
  const std::lock_guard lock(mutex_);
  default_selected_ = selected;
}

void RtcAudioJitterBuffer::SetEncodedDataProcessingListener(
    std::optional<std::weak_ptr<EncodedDataInterface>> listener) {
  const std::lock_guard lock(mutex_);
  // Passing no value removes the listener.
  listener_ = listener.value_or(std::weak_ptr<EncodedDataInterface>());
}

void RtcAudioJitterBuffer::ResetState() {
  AudioJitterBufferBase::ResetState();
  const std::lock_guard lock(mutex_);
  adaptation_ = {};
}

}  // namespace wavo
