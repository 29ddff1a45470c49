/*
 * Queues encoded audio packets and turns them into PCM when the playout side asks for it.
 * PutPacket stores a packet and trims an overlong queue; GetFrame asks the controller, through
 * NeedLoading, whether to pause, then ReadPlayout decodes packets one at a time into a tempo stage
 * until the request is filled. The cache length is worked out from the packet count and the last
 * known stream rate, and drives both the controller and the discards. Statistics gather until
 * GetStats hands them over and starts again from zero.
 */
#include "rtc/sdk/live/common/audio/live_audio_jitter_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/task/clock.h"
#include "rtc/audio/common_audio/pcm_util.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/sdk/live/common/config/live_server_config.h"

namespace mistra::live {

namespace {

// Used twice: a rate this close to zero means pause, and a tempo change no larger than this is
// ignored.
constexpr float kRateEpsilon = 0.001f;
constexpr float kRateWithoutController = 1.02f;
constexpr int kMinCacheBoundMs = 100;
constexpr int64_t kUnreadLimitMs = 200;
constexpr uint32_t kMaxCacheMs = 30000;
constexpr int kForcedBlockThresholdMs = 50;
constexpr int kPlayingTimestampLeadMs = 40;
constexpr int kInvertingObservationMs = 2000;
constexpr float kInvertedCorrelation = -0.80001f;
constexpr double kInvertedShare = 0.8;
constexpr int kValidRates[] = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

// Whole milliseconds, rounded down: 21 at 48000 and 23 at 44100. A rate of zero or less counts as
// 48000.
int PacketMs(int sample_rate) {
  return LiveAudioJitterBuffer::kSamplesPerPacket * 1000 / (sample_rate > 0 ? sample_rate : 48000);
}

}  // namespace

LiveAudioJitterBuffer::LiveAudioJitterBuffer(Client* client, std::unique_ptr<AudioDecoderFactory> decoder_factory,
                                             AudioJitterBufferControllerFactoryInterface* controller_factory)
    : client_(client), decoder_factory_(std::move(decoder_factory)), controller_factory_(controller_factory) {
  std::lock_guard lock(lock_);
  ApplyServerConfig();
  CreateController();
}

// Runs at construction and again in each accepted SetCacheParams, so a service value replaces the
// caller's. The minimum and maximum are replaced only when the force flag is true.
void LiveAudioJitterBuffer::ApplyServerConfig() {
  using Key = LiveServerConfig::TopLevelKey;
  if (const auto threshold = LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold)) {
    block_threshold_ = *threshold;
  }
  if (const auto fast = LiveServerConfig::GetDouble(Key::kVardaAudioJitterBufferFastAccelerateFactor)) {
    fast_speed_rate_ = static_cast<float>(*fast);
  }
  if (const auto normal = LiveServerConfig::GetDouble(Key::kVardaAudioJitterBufferNormalAccelerateFactor)) {
    normal_speed_rate_ = static_cast<float>(*normal);
  }
  if (LiveServerConfig::GetBool(Key::kVardaAudioJitterBufferForceUpdateCacheTime) == true) {
    if (const auto min = LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferMinCacheTime))
      min_ = static_cast<int>(*min);
    if (const auto max = LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferMaxCacheTime))
      max_ = static_cast<int>(*max);
  }
}

LiveAudioJitterBuffer::~LiveAudioJitterBuffer() {
  std::lock_guard lock(lock_);
  controller_.reset();
}

void LiveAudioJitterBuffer::CreateController() {
  // The deleter carries the factory's address. On null the buffer goes on without a controller: it
  // does not pause for loading and plays at kRateWithoutController.
  controller_ = Controller(controller_factory_.CreateController(), {&controller_factory_});
  if (!controller_) {
    LIVE_LOG(kError, "create audio jitter buffer controller error: retrun null");
    return;
  }
  HandParamsToController();
}

void LiveAudioJitterBuffer::HandParamsToController() {
  if (!controller_) return;
  controller_->SetParams({force_loading_, target_, min_, max_, block_threshold_});
  if (!controller_factory_.IsExternalControllerFactory()) {
    auto* built_in = static_cast<AudioJitterBufferControllerImpl*>(controller_.get());
    built_in->SetFastSpeedRate(fast_speed_rate_);
    built_in->SetNormalSpeedRate(normal_speed_rate_);
    built_in->SetJitterCycle(jitter_cycle_);
  }
}

void LiveAudioJitterBuffer::SetCacheParams(const CacheParams& params) {
  std::lock_guard lock(lock_);
  if (!controller_) return;
  if (params.min <= 0 || params.max <= 0 || params.min > params.max) {
    LIVE_LOG(kWarning, "Ignore invalid JitterBuffer cache setting min: {} max: {}", params.min, params.max);
    return;
  }
  force_loading_ = params.force_loading;
  min_ = std::max(params.min, kMinCacheBoundMs);
  max_ = std::max(params.max, kMinCacheBoundMs);
  ApplyServerConfig();
  // Clamped last, against the final bounds. The inner max keeps them in order if the service sets
  // a minimum of 3000 and a maximum of 2000; std::clamp is undefined for reversed bounds.
  target_ = std::clamp(params.target, min_, std::max(min_, max_));
  HandParamsToController();
  LIVE_LOG(kInfo, "SetCacheParams min: {} max: {} target: {} force_loading: {}", min_, max_, target_, force_loading_);
}

void LiveAudioJitterBuffer::SetJitterCycle(uint32_t cycle_ms) {
  std::lock_guard lock(lock_);
  // Kept as well as passed on, so that a controller made later by Reset gets it too.
  jitter_cycle_ = cycle_ms;
  if (controller_ && !controller_factory_.IsExternalControllerFactory()) {
    static_cast<AudioJitterBufferControllerImpl*>(controller_.get())->SetJitterCycle(cycle_ms);
  }
}

// Counts the queued packets, headers included, at 1024 samples each and ignores timestamps: 10
// packets at 48000 are 213 ms. Sound already decoded into tempo_ is not part of it.
uint32_t LiveAudioJitterBuffer::CacheMs() const {
  if (received_rate_ == 0) return 0;
  return static_cast<uint32_t>(queue_.size() * uint64_t{kSamplesPerPacket} * 1000 / received_rate_);
}

void LiveAudioJitterBuffer::SampleCache() {
  const uint32_t cache = CacheMs();
  cache_duration_ = cache;
  std::lock_guard stats(stats_lock_);
  cache_sum_ += cache;
  ++cache_samples_;
}

void LiveAudioJitterBuffer::PutPacket(std::unique_ptr<audio::AudioPacket> packet) {
  if (!packet || packet->payload.empty()) return;
  std::lock_guard lock(lock_);
  if (packet->aac_packet_type == audio::AacPacketType::kSequenceHeader) {
    LIVE_LOG(kInfo, "Recv header frame. channels:{} smaple_rate:{}", packet->channels, packet->sample_rate);
    // A copy is kept for the decode retry in ReadPlayout, while the header itself is queued to
    // reach the decoder in stream order. Repeats of the newest header are not stored again.
    if (headers_.empty() || !(headers_.back() == packet->payload)) headers_.push_back(packet->payload);
    if (headers_.size() > kMaxHeaders) headers_.pop_front();
  }
  {
    std::lock_guard stats(stats_lock_);
    ++counters_.recv_count;
  }
  received_timestamp_ = packet->timestamp;
  queue_.push_back(std::move(packet));
  if (controller_) controller_->NotifyRecvData(PacketMs(received_rate_));
  DiscardOldData(task::NowMs());
  SampleCache();
}

// Removes the oldest packet that is not a sequence header, since later packets may need the header
// to decode. A header goes only when the queue holds at least two and nothing else. The playing
// timestamp moves to the dropped packet, as if it had been played.
bool LiveAudioJitterBuffer::DiscardOnePacket() {
  auto victim = std::find_if(queue_.begin(), queue_.end(), [](const auto& packet) {
    return packet->aac_packet_type != audio::AacPacketType::kSequenceHeader;
  });
  if (victim == queue_.end()) {
    if (queue_.size() < 2) return false;
    victim = queue_.begin();
    LIVE_LOG(kInfo, "Drop one aac header.");
  }
  playing_timestamp_ = (*victim)->timestamp;
  queue_.erase(victim);
  std::lock_guard stats(stats_lock_);
  ++counters_.drop_count;
  return true;
}

void LiveAudioJitterBuffer::DiscardOldData(int64_t now_ms) {
  // Each arriving packet pushes out one while nobody reads, so the queue stops growing. Zero means
  // no read since the last Reset, and the queue may then fill up to kMaxCacheMs.
  if (last_read_ms_ != 0 && now_ms - last_read_ms_ > kUnreadLimitMs) {
    DiscardOnePacket();
    if (discard_log_.ShouldGo()) {
      LIVE_LOG(kWarning, "need discard one audio packet, long time data not consumed, {} ms not call GetFrame()",
               now_ms - last_read_ms_);
    }
  }
  const uint32_t cache = CacheMs();
  if (received_rate_ == 0 || cache <= kMaxCacheMs) return;
  // Trims down to max_, not just below the limit. At 48000, 1407 packets are 30016 ms; with max_
  // at 5000, 25016 / 21 gives 1191 removals and leaves 216 packets, 4608 ms.
  const int64_t excess = (int64_t{cache} - max_) / PacketMs(received_rate_);
  int removed = 0;
  for (int64_t i = 0; i < excess && DiscardOnePacket(); ++i) ++removed;
  if (excess > 0) {
    LIVE_LOG(kWarning, "audio cache {} ms exceed {} ms, discard packets: {} cur_cache: {} ms.", cache, kMaxCacheMs,
             removed, CacheMs());
  }
}

// The caller states the wanted length, rate and channels in out; 10 ms of 48000 stereo is 1920
// bytes. The full byte count is returned even when some or all of it is silence.
int LiveAudioJitterBuffer::GetFrame(audio::AudioPacket* out) {
  if (!out) return 0;
  const int duration = out->frame_length_ms;
  const int rate = out->sample_rate;
  const int channels = out->channels;
  if (duration < 1 || rate <= 0 || channels <= 0) return 0;
  const size_t bytes = static_cast<size_t>(rate) * channels * 2 * duration / 1000;

  std::lock_guard lock(lock_);
  const int64_t now = task::NowMs();
  last_read_ms_ = now;
  out->payload.SetSize(0);
  // Zero-filled at once, so whatever the steps below do not overwrite plays as silence.
  out->payload.AppendData(std::vector<uint8_t>(bytes, 0));
  out->codec_format = audio::AudioCodecFormat::kPcm;
  out->timestamp = playing_timestamp_;
  out->receive_time = receive_time_;
  if (received_timestamp_ == 0) {
    out->payload.SetSize(0);
    return 0;
  }
  if (NeedLoading(now)) return static_cast<int>(bytes);

  if (rate == playout_rate_ && channels == playout_channels_) {
    ReadPlayout(out->payload.MutableData(), bytes);
  } else {
    audio::AudioFrame playout;
    playout.sample_rate = playout_rate_;
    playout.channels = playout_channels_;
    playout.timestamp_ms = playing_timestamp_;
    const size_t playout_bytes = static_cast<size_t>(playout_rate_) * playout_channels_ * 2 * duration / 1000;
    playout.data.SetSize(0);
    playout.data.AppendData(std::vector<uint8_t>(playout_bytes, 0));
    ReadPlayout(playout.data.MutableData(), playout_bytes);
    resampler_.Config(playout_rate_, playout_channels_, rate, channels);
    audio::AudioFrame resampled;
    resampler_.Resample(playout, &resampled);
    std::memcpy(out->payload.MutableData(), resampled.data.data(), std::min(bytes, resampled.data.size()));
  }
  SampleCache();
  return static_cast<int>(bytes);
}

// Asks the controller with no PCM, just the cache length; an answer of about zero means hold
// playback. stutter_state_ makes the client hear of each change once. The client is called with
// the main lock held, so its handlers must not call methods that take that lock.
bool LiveAudioJitterBuffer::NeedLoading(int64_t now_ms) {
  const uint32_t cache = CacheMs();
  const bool load = controller_ && std::fabs(controller_->NotifyDecodedData(nullptr, 0, cache)) < kRateEpsilon;
  if (load) {
    if (stutter_state_ != 2) {
      LIVE_LOG(kInfo, "stuttering begin");
      stutter_state_ = 2;
      if (client_) client_->OnStutteringBegin();
    }
    if (loading_since_ == 0) loading_since_ = now_ms;
  } else {
    if (stutter_state_ == 2) {
      LIVE_LOG(kInfo, "stuttering end, stuttering duaration:{}", static_cast<uint32_t>(now_ms - loading_since_));
      if (client_) client_->OnStutteringEnd();
    }
    stutter_state_ = 1;
    loading_since_ = 0;
  }
  CountStall(now_ms, cache);
  return load;
}

// Measures a stall from the last read that could play to the first that can again. From 1000 to
// 1910 ms the gap is 910, over the default 800, so it counts as a block; a gap of 300 adds only to
// the durations. Data arriving during loading does not end the stall, as stutter_state_ is then 2.
void LiveAudioJitterBuffer::CountStall(int64_t now_ms, uint32_t cache_ms) {
  if (cache_ms > 0 && stutter_state_ == 1) {
    first_ = false;
    if (empty_since_ != 0) {
      const auto gap = static_cast<uint32_t>(now_ms - last_non_empty_);
      std::lock_guard stats(stats_lock_);
      counters_.CountBlockTime(gap);
      if (gap > static_cast<uint32_t>(force_loading_ ? kForcedBlockThresholdMs : block_threshold_)) {
        ++counters_.block_count;
      }
      counters_.block_duration += gap;
      counters_.max_block_duration = std::max(counters_.max_block_duration, gap);
      empty_since_ = 0;
    }
    last_non_empty_ = now_ms;
  } else if (cache_ms == 0 && !first_ && empty_since_ == 0) {
    // Set only after something has played, so the wait for the first data is no stall.
    empty_since_ = now_ms;
  }
}

// Alternates between draining tempo_ and decoding one more packet into it until length bytes are
// there. When the queue runs out or a packet cannot be decoded it returns fewer, and the caller's
// buffer keeps its zeros there.
size_t LiveAudioJitterBuffer::ReadPlayout(uint8_t* destination, size_t length) {
  size_t produced = 0;
  while (produced < length) {
    if (tempo_) produced += tempo_->ReadPcmData(destination + produced, length - produced);
    if (produced >= length || queue_.empty()) break;

    std::unique_ptr<audio::AudioPacket> packet = std::move(queue_.front());
    queue_.pop_front();
    receive_time_ = packet->receive_time;
    // The 40 ms are taken off only above 40, so the unsigned value cannot wrap: 1000 gives 960, 30
    // stays 30.
    playing_timestamp_ =
        packet->timestamp > kPlayingTimestampLeadMs ? packet->timestamp - kPlayingTimestampLeadMs : packet->timestamp;

    audio::AudioPacket pcm;
    bool decoded = DecodePacket(*packet, &pcm);
    if (!decoded) {
      if (packet->aac_packet_type == audio::AacPacketType::kSequenceHeader || headers_.size() < 2) break;
      for (auto header = headers_.rbegin(); header != headers_.rend() && !decoded; ++header) {
        // Each header, newest first, primes a fresh decoder before the packet is tried again.
        // DecodePacket counts every failed try, so one bad packet with four stored headers can add
        // five failures.
        decoder_.reset();
        audio::AudioPacket stored(audio::AacPacketType::kSequenceHeader, *header, packet->timestamp);
        stored.codec_format = packet->codec_format;
        stored.sample_rate = packet->sample_rate;
        stored.channels = packet->channels;
        stored.profile = packet->profile;
        audio::AudioPacket ignored;
        DecodePacket(stored, &ignored);
        decoded = DecodePacket(*packet, &pcm);
      }
      if (!decoded) break;
      tempo_.reset();  // Made again for the new format.
    }

    // CheckFormat comes before the test of tempo_ because it has to run for each decoded packet:
    // it keeps received_rate_ up to date.
    if (decoder_ && CheckFormat(decoder_->GetInputSampleRate(), decoder_->GetInputChannels()) && !tempo_) {
      tempo_ = std::make_unique<SoundTouchWrapper>(decoder_->GetOutputSampleRate(), decoder_->GetOutputChannels());
    }
    const uint32_t cache = CacheMs();
    const float rate = controller_ ? controller_->NotifyDecodedData(reinterpret_cast<const char*>(pcm.payload.data()),
                                                                    static_cast<unsigned>(pcm.payload.size()), cache)
                                   : kRateWithoutController;
    if (tempo_ && std::fabs(rate - tempo_->GetSpeedRate()) > kRateEpsilon) {
      const float old = tempo_->GetSpeedRate();
      tempo_->SetSpeedRate(rate);
      {
        std::lock_guard stats(stats_lock_);
        ++counters_.speed_change_count;
      }
      LIVE_LOG(kInfo, "{}, new rate: {:.3g}, current rate: {:.3g} cache: {}", rate > 1 ? "start speed" : "stop speed",
               rate, old, cache);
    }
    RepairInvertedChannels(pcm);
    if (tempo_) tempo_->WritePcmData(pcm.payload.data(), pcm.payload.size());
  }
  return produced;
}

bool LiveAudioJitterBuffer::DecodePacket(const audio::AudioPacket& packet, audio::AudioPacket* pcm) {
  if (!decoder_) {
    decoder_ = decoder_factory_ ? decoder_factory_->CreateAudioDecoder(packet.codec_format) : nullptr;
    if (decoder_) {
      decoder_->SetOutputSampleRate(playout_rate_);
      decoder_->SetOutputChannels(playout_channels_);
      if (client_) client_->OnDecoderTypeChanged(decoder_->GetDecoderType());
      LIVE_LOG(kInfo, "create audio decoder, codec_format: {} playout_sample_rate: {} playout_channels: {}",
               packet.codec_format, playout_rate_, playout_channels_);
    }
  }
  const bool header = packet.aac_packet_type == audio::AacPacketType::kSequenceHeader;
  if (header) header_seen_ = true;
  if (decoder_ && decoder_->Decode(packet, pcm)) {
    std::lock_guard stats(stats_lock_);
    decode_rate_.Update(packet.payload.size(), task::NowMs());
    return true;
  }
  if (header) return false;
  {
    std::lock_guard stats(stats_lock_);
    ++counters_.decode_fail_count;
  }
  if (header_seen_) {
    LIVE_LOG(kWarning, "decode audio packet failed.");
    if (client_) client_->OnAudioJitterBufferError(kErrorDecodeFailed);
  } else {
    LIVE_LOG(kWarning, "decode audio packet failed, because not receive aac header.");
    if (client_) client_->OnAudioJitterBufferError(kErrorNoAacHeader);
  }
  return false;
}

// Stores the decoder's input format if it is valid; otherwise the old values stay. A new rate
// revalues the whole queue, since CacheMs divides by it: 100 packets are 2133 ms at 48000 and 4266
// ms at 24000.
bool LiveAudioJitterBuffer::CheckFormat(int sample_rate, int channels) {
  if (channels != 1 && channels != 2) {
    LIVE_LOG(kWarning, "invalid channels: {}", channels);
    return false;
  }
  if (std::find(std::begin(kValidRates), std::end(kValidRates), sample_rate) == std::end(kValidRates)) {
    LIVE_LOG(kWarning, "sample rate is invalid: {}", sample_rate);
    return false;
  }
  if (sample_rate != received_rate_) {
    LIVE_LOG(kInfo, "sample rate was changed, old: {} new: {}", received_rate_, sample_rate);
    received_rate_ = sample_rate;
  }
  if (channels != received_channels_) {
    LIVE_LOG(kInfo, "channels was changed, old: {} new: {}", received_channels_, channels);
    received_channels_ = channels;
  }
  return true;
}

// Looks for stereo whose channels mirror each other, which would cancel out when mixed to mono,
// and turns the first channel over. The verdict falls once and holds until Reset.
void LiveAudioJitterBuffer::RepairInvertedChannels(audio::AudioPacket& pcm) {
  if (pcm.channels != 2 || pcm.payload.empty() || pcm.sample_rate <= 0) return;
  if (observed_ms_ < kInvertingObservationMs) {
    const auto samples = audio::AsSamples(pcm.payload.data(), pcm.payload.size());
    if (audio::util::ComputeChannelsCorrelation(samples, 2) < kInvertedCorrelation) ++negative_count_;
    ++total_count_;
    // Divided by 2 for the sample size and by 2 for the channels: 4096 bytes at 48000 are 1024
    // frames, cut to 21 ms. At that size the observation takes 96 packets.
    observed_ms_ += static_cast<int>(static_cast<float>(pcm.payload.size()) / 2 / 2 * 1000 / pcm.sample_rate);
  }
  if (observed_ms_ >= kInvertingObservationMs && negative_count_ > 0) {
    // More than 80 percent of the packets must be negative: of 96, 77 are enough and 76 are not.
    if (static_cast<double>(negative_count_) / total_count_ - kInvertedShare > 0.00001) {
      inverting_ = true;
      LIVE_LOG(kWarning, "audio is inverting !!!  total_correlation_count: {} negative_correlation_count: {}",
               total_count_, negative_count_);
    }
    // Closes the case: with the count at zero, the test above does not run again before Reset.
    negative_count_ = 0;
  }
  if (inverting_) {
    auto samples = audio::AsMutableSamples(pcm.payload.MutableData(), pcm.payload.size());
    // A step of two reaches only the first channel. The floor of -32767 is there because the
    // negative of -32768 does not fit in 16 bits.
    for (size_t i = 0; i < samples.size(); i += 2)
      samples[i] = static_cast<int16_t>(-std::max<int>(samples[i], -32767));
  }
}

AudioJitterBuffer::SyncInfo LiveAudioJitterBuffer::GetSyncInfo() const {
  return {playing_timestamp_, received_timestamp_, cache_duration_, 0};
}

AudioJitterBuffer::Stats LiveAudioJitterBuffer::GetStats() {
  std::lock_guard lock(lock_);
  Stats stats;
  if (controller_) {
    int interval_length = 0;
    int end_length = 0;
    // A null buffer asks only for the length; the shared buffer is then grown to the larger of the
    // two.
    controller_->GetCustomIntervalStatistics(nullptr, &interval_length);
    controller_->GetCustomEndStatistics(nullptr, &end_length);
    const size_t needed = static_cast<size_t>(std::max({interval_length, end_length, 0}));
    if (custom_statistics_.size() < needed) custom_statistics_.resize(needed);
    if (controller_factory_.IsExternalControllerFactory() && interval_length > 0) {
      int length = interval_length;
      controller_->GetCustomIntervalStatistics(custom_statistics_.data(), &length);
      stats.custom_interval_statistics.assign(custom_statistics_.data(), std::clamp(length, 0, interval_length));
    }
    if (end_length > 0) {
      int length = end_length;
      controller_->GetCustomEndStatistics(custom_statistics_.data(), &length);
      stats.custom_end_statistics.assign(custom_statistics_.data(), std::clamp(length, 0, end_length));
    }
    stats.balance_threshold = static_cast<uint32_t>(controller_->GetParams().target);
  }
  stats.sample_rate_received = received_rate_;
  stats.channels_received = received_channels_;
  stats.sample_rate_playout = playout_rate_;
  stats.channels_playout = playout_channels_;

  std::lock_guard stats_lock(stats_lock_);
  const Stats& c = counters_;
  // Copied field by field, since assigning all of counters_ would overwrite the statistics and
  // formats set above.
  stats.recv_count = c.recv_count;
  stats.drop_count = c.drop_count;
  stats.speed_change_count = c.speed_change_count;
  stats.block_time_0_60ms_cnt = c.block_time_0_60ms_cnt;
  stats.block_time_60_200ms_cnt = c.block_time_60_200ms_cnt;
  stats.block_time_200_500ms_cnt = c.block_time_200_500ms_cnt;
  stats.block_time_500_1000ms_cnt = c.block_time_500_1000ms_cnt;
  stats.block_time_1000_2000ms_cnt = c.block_time_1000_2000ms_cnt;
  stats.block_time_2000_5000ms_cnt = c.block_time_2000_5000ms_cnt;
  stats.block_time_5000_10000ms_cnt = c.block_time_5000_10000ms_cnt;
  stats.block_time_10000_20000ms_cnt = c.block_time_10000_20000ms_cnt;
  stats.block_time_bigger_20000ms_cnt = c.block_time_bigger_20000ms_cnt;
  stats.block_count = c.block_count;
  stats.block_duration = c.block_duration;
  stats.max_block_duration = c.max_block_duration;
  stats.decode_fail_count = c.decode_fail_count;
  stats.avg_cache_duration = cache_samples_ ? static_cast<uint32_t>(cache_sum_ / cache_samples_) : 0;
  stats.cache_duration = cache_duration_;
  stats.decode_bitrate = decode_rate_.Rate(task::NowMs()).value_or(0);
  counters_ = {};
  cache_sum_ = 0;
  cache_samples_ = 0;
  return stats;
}

// Empties the queue and restarts the stall, loading and inversion tracking. The decoder, the
// stored headers, the cache settings and the counters other than recv_count are kept. With
// received_timestamp_ at zero, GetFrame returns 0 until new packets arrive.
void LiveAudioJitterBuffer::Reset() {
  std::lock_guard lock(lock_);
  LIVE_LOG(kInfo, "Reset");
  tempo_.reset();
  queue_.clear();
  playing_timestamp_ = 0;
  received_timestamp_ = 0;
  cache_duration_ = 0;
  {
    std::lock_guard stats(stats_lock_);
    counters_.recv_count = 0;
  }
  stutter_state_ = 0;
  first_ = true;
  last_read_ms_ = 0;
  empty_since_ = 0;
  last_non_empty_ = 0;
  loading_since_ = 0;
  controller_.reset();
  CreateController();
  inverting_ = false;
  observed_ms_ = 0;
  negative_count_ = 0;
  total_count_ = 0;
  discard_log_.Reset();
}

}  // namespace mistra::live
