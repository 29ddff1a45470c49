/*
 * Plays encoded packets on a sample clock of its own, derived from their frame ids. PutPacket
 * gives each packet its place on that clock and inserts it into the packet buffer; GetFrame has
 * the playout core produce fixed blocks, and the core draws its PCM from DecodeNextPacket. The
 * delay manager is fed by arrivals and supplies the target delay. A sequence header has to come
 * before sound can be decoded, as the decoder is made from it. After Restart the next sound packet
 * flushes the buffer and sets a new origin.
 */
#include "rtc/sdk/live/common/audio/skarn_audio_jitter_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/sdk/live/common/config/live_server_config.h"

namespace mistra::live {

namespace {

using wavo::playout::kPlayoutBlockMs;

constexpr int kMinCacheMs = 50;
constexpr int kMinMaxCacheMs = 100;
// A stream at one of these rates is played at its own rate; others are played at kDefaultRate, so
// 44100 becomes 48000.
constexpr int kPlayoutRates[] = {8000, 16000, 32000, 48000};
constexpr int kValidRates[] = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
constexpr int kDefaultRate = 48000;
constexpr auto kSlowCall = std::chrono::microseconds(10001);

bool IsPlayoutRate(int rate) { return std::ranges::count(kPlayoutRates, rate) > 0; }

// Whether a is after b on a wrapping clock, with the unsigned order at exactly half the range.
template <typename T>
bool Advanced(T a, T b) {
  using Signed = std::make_signed_t<T>;
  // Unsigned subtraction carries the order over a wrap: for 32 bits, 5 minus 4294967290 is 11, so
  // 5 is the later. Equal values count as advanced.
  const T difference = static_cast<T>(a - b);
  if (difference == static_cast<T>(T(1) << (sizeof(T) * 8 - 1))) return a > b;
  return static_cast<Signed>(difference) >= 0;
}

}  // namespace

SkarnAudioJitterBuffer::SkarnAudioJitterBuffer(Mode mode, Client* client,
                                               std::unique_ptr<AudioDecoderFactory> decoder_factory)
    : mode_(mode), client_(client), decoder_factory_(std::move(decoder_factory)) {
  if (mode_ == kSkarnPull) ApplyServerConfig();
  delay_manager_.SetMaximumDelay(max_);
  delay_manager_.SetMinimumDelay(min_);
  packets_.SetMaxDuration(max_);
  Reset();
}

SkarnAudioJitterBuffer::~SkarnAudioJitterBuffer() = default;

int SkarnAudioJitterBuffer::playout_rate() const { return IsPlayoutRate(stream_rate_) ? stream_rate_ : kDefaultRate; }

// Samples in one packet at the playout rate. A rate that is not played directly is scaled and
// rounded up: 1024 at 44100 become 1115 at 48000, while 24000 gives exactly 2048.
int SkarnAudioJitterBuffer::frame_length() const {
  if (IsPlayoutRate(stream_rate_)) {
    return decoder_ && decoder_->GetInFrameLenInSamples() > 0 ? decoder_->GetInFrameLenInSamples() : kSamplesPerPacket;
  }
  if (stream_rate_ == 0) return kSamplesPerPacket;
  const int length = kSamplesPerPacket * kDefaultRate / stream_rate_;
  return kDefaultRate % stream_rate_ ? length + 1 : length;
}

// Only min and max are used here. Values of 20 and 60 are raised to 50 and 100, then in kSkarnPull
// mode the service's own take over. The delay manager and the packet buffer are told last, so they
// work with the same bounds as ReadBlocks.
void SkarnAudioJitterBuffer::SetCacheParams(const CacheParams& params) {
  std::lock_guard lock(lock_);
  if (params.min <= 0 || params.max <= 0 || params.min > params.max) {
    LIVE_LOG(kWarning, "Ignore invalid JitterBuffer cache setting min: {} max: {}", params.min, params.max);
    return;
  }
  min_ = std::max(params.min, kMinCacheMs);
  max_ = std::max(params.max, kMinMaxCacheMs);
  LIVE_LOG(kInfo, "SkarnAudioJitterBuffer SetCacheParams min: {} max: {}", min_, max_);
  if (mode_ == kSkarnPull) ApplyServerConfig();
  delay_manager_.SetMinimumDelay(min_);
  delay_manager_.SetMaximumDelay(max_);
  packets_.SetMaxDuration(max_);
}

void SkarnAudioJitterBuffer::ApplyServerConfig() {
  using Key = LiveServerConfig::TopLevelKey;
  if (const auto threshold = LiveServerConfig::GetUint32(Key::kSkarnAudioJitterBufferBlockThreshold)) {
    block_threshold_ = *threshold;
  }
  if (const auto min = LiveServerConfig::GetUint32(Key::kSkarnAudioJitterBufferMinCacheTime))
    min_ = static_cast<int>(*min);
  if (const auto max = LiveServerConfig::GetUint32(Key::kSkarnAudioJitterBufferMaxCacheTime))
    max_ = static_cast<int>(*max);
}

void SkarnAudioJitterBuffer::SetAVSyncDelay(int ms) {
  std::lock_guard lock(lock_);
  delay_manager_.SetAVSyncDelay(ms);
}

bool SkarnAudioJitterBuffer::CheckFormat(int sample_rate, int channels) {
  if (channels != 1 && channels != 2) {
    LIVE_LOG(kWarning, "invalid channels: {}", channels);
    return false;
  }
  if (std::ranges::count(kValidRates, sample_rate) == 0) {
    LIVE_LOG(kWarning, "sample rate is invalid: {}", sample_rate);
    return false;
  }
  const bool changed = sample_rate != stream_rate_ || channels != stream_channels_;
  if (sample_rate != stream_rate_)
    LIVE_LOG(kInfo, "sample rate was changed, old: {} new: {}", stream_rate_, sample_rate);
  if (channels != stream_channels_)
    LIVE_LOG(kInfo, "channels was changed, old: {} new: {}", stream_channels_, channels);
  stream_rate_ = sample_rate;
  stream_channels_ = channels;
  if (changed) {
    // The playout core works in one format; a new one starts it afresh at the next packet.
    core_.reset();
    if (decoder_) {
      decoder_->SetOutputSampleRate(playout_rate());
      decoder_->SetOutputChannels(stream_channels_);
      if (client_) client_->OnDecoderTypeChanged(decoder_->GetDecoderType());
    }
  }
  return true;
}

// CheckFormat comes first because the decoder's output rate follows from the stream rate it
// stores. Decoding the header only primes the decoder, so the result is thrown away.
void SkarnAudioJitterBuffer::SetUpDecoder(const audio::AudioPacket& header) {
  CheckFormat(header.sample_rate, header.channels);
  if (!decoder_) {
    decoder_ = decoder_factory_ ? decoder_factory_->CreateAudioDecoder(header.codec_format) : nullptr;
    if (!decoder_) return;
    decoder_->SetOutputSampleRate(playout_rate());
    decoder_->SetOutputChannels(stream_channels_);
    if (client_) client_->OnDecoderTypeChanged(decoder_->GetDecoderType());
    LIVE_LOG(kInfo, "create audio decoder, codec_format: {} playout_sample_rate: {} playout_channels: {}",
             header.codec_format, playout_rate(), stream_channels_);
  }
  audio::AudioPacket ignored;
  decoder_->Decode(header, &ignored);
}

// Tells a restarted or wrapped stream from a late packet by whether timestamp and frame id moved
// the same way. After 5000 with id 300, a timestamp of 20 with id 301 is a wrap; 4980 with id 299
// is just late. Zero in last_timestamp_ means there is nothing to compare with.
bool SkarnAudioJitterBuffer::WrapObserved(uint32_t timestamp, uint16_t frame_id) {
  if (last_timestamp_ == 0) return false;
  const bool timestamp_advanced = Advanced(timestamp, last_timestamp_);
  const uint16_t difference = static_cast<uint16_t>(frame_id - last_frame_id_);
  const bool id_backwards = difference == 0x8000 ? frame_id <= last_frame_id_ : (difference & 0x8000) != 0;
  // The two disagree about the direction the stream went.
  if (timestamp_advanced != id_backwards) return false;
  LIVE_LOG(kWarning,
           "Audio timestamp/frame_id wrap around observed, timestamp: {} last_timestamp: {} cur_frame_id: {} "
           "last_frame_id: {}",
           timestamp, last_timestamp_, frame_id, last_frame_id_);
  return true;
}

// The caller holds the main lock. Nothing is flushed here: PutPacket does that at the next sound
// packet, and until then GetFrame returns 0. starting_ keeps the wait from being counted as a
// stall.
void SkarnAudioJitterBuffer::Restart() {
  started_ = false;
  first_frame_id_ = 0;
  last_timestamp_ = 0;
  starting_ = true;
  std::lock_guard stats(stats_lock_);
  counters_.recv_count = 0;
}

void SkarnAudioJitterBuffer::PutPacket(std::unique_ptr<audio::AudioPacket> packet) {
  if (!packet || packet->payload.empty()) return;
  std::lock_guard lock(lock_);
  const int64_t frame_id = packet->packet_index;
  packet->sequence_number = static_cast<uint16_t>(frame_id);
  if (packet->aac_packet_type == audio::AacPacketType::kSequenceHeader) {
    LIVE_LOG(kInfo, "Recv header packet. channels:{} smaple_rate:{}", packet->channels, packet->sample_rate);
    last_header_ = *packet;
    // While a decoder exists a new header is only stored; DecodeNextPacket turns to it when
    // decoding fails.
    if (!decoder_) SetUpDecoder(*packet);
    return;  // It primes the decoder; it holds no sound.
  }
  const uint16_t id16 = packet->sequence_number;
  // Compared before the last values are overwritten below. The packet that shows the wrap becomes
  // the first of the new run.
  if (mode_ == kSkarnPull && WrapObserved(packet->timestamp, id16)) Restart();
  last_timestamp_ = packet->timestamp;
  last_frame_id_ = id16;
  {
    std::lock_guard stats(stats_lock_);
    ++counters_.recv_count;
  }

  // The time on the playout clock follows from the frame id. Each packet is given the whole milliseconds it covers,
  // so that consecutive packets meet without a gap on the core's clock; its PCM, a little longer, is all played.
  const int rate = playout_rate();
  // At 48000 a packet of 1024 samples covers 21 whole ms and claims 48 * 21 = 1008 samples, so the
  // third packet after the first starts at kFirstTimestamp + 3024.
  const int packet_ms = std::max(1, frame_length() * 1000 / rate);
  const int claimed = rate / 1000 * packet_ms;
  if (first_frame_id_ == 0) first_frame_id_ = frame_id;
  const uint32_t start = kFirstTimestamp + static_cast<uint32_t>((frame_id - first_frame_id_) * claimed);
  if (!started_) {
    // Older packets were placed from another origin and cannot be ordered against this one.
    packets_.Flush();
    core_.reset();
    started_ = true;
  }
  packet->frame_length_ms = packet_ms;
  packet->sample_rate = rate;
  // This marks the end of the packet, not its start.
  packet->sample_timestamp = start + claimed;
  received_timestamp_ = packet->timestamp;
  delay_manager_.Update(packet->sample_timestamp, rate);
  const int discarded = packets_.Insert(std::move(packet));
  {
    std::lock_guard stats(stats_lock_);
    counters_.drop_count += static_cast<uint32_t>(discarded);
  }
  cache_duration_ = static_cast<uint32_t>(packets_.DurationMs());
  CheckStutter(task::NowMs());
}

// Called for each arriving sound packet as well as from GetFrame, so a stall can end on arrival.
// With a threshold of 500 and data last seen at 1000 ms, an empty check at 1500 begins the stall
// and a packet at 1700 ends it with a gap of 700. A gap in which no stall began goes to
// CountBlockTime but not to block_count.
void SkarnAudioJitterBuffer::CheckStutter(int64_t now_ms) {
  if (!packets_.Peek()) {
    if (starting_) return;
    was_empty_ = true;
    if (block_start_ == 0 && now_ms - last_non_empty_ >= block_threshold_) {
      LIVE_LOG(kInfo, "stuttering begin");
      if (client_) client_->OnStutteringBegin();
      block_start_ = now_ms;
    }
    return;
  }
  starting_ = false;
  const auto gap = static_cast<uint32_t>(now_ms - last_non_empty_);
  {
    std::lock_guard stats(stats_lock_);
    if (block_start_ != 0) {
      LIVE_LOG(kInfo, "stuttering end");
      ++counters_.block_count;
      counters_.block_duration += gap;
      counters_.max_block_duration = std::max(counters_.max_block_duration, gap);
    }
    if (was_empty_) counters_.CountBlockTime(gap);
  }
  if (block_start_ != 0 && client_) client_->OnStutteringEnd();
  last_non_empty_ = now_ms;
  block_start_ = 0;
  was_empty_ = false;
}

// The core pulls its PCM through this, within GetFrame and so under the main lock. The view points
// into decoded_ and lasts until the next call. It is empty without a packet or decoder, or after a
// failed decode.
wavo::playout::SampleView SkarnAudioJitterBuffer::DecodeNextPacket() {
  decoded_.clear();
  if (!packets_.Peek()) return {};
  std::unique_ptr<audio::AudioPacket> packet = packets_.Pop();
  sync_playing_timestamp_ = packet->timestamp;
  sync_receive_time_ = packet->receive_time;
  sync_frame_id_ = static_cast<uint64_t>(packet->packet_index);
  if (!decoder_) return {};
  // The stream's own rate and duration, which the core's clock replaced.
  packet->sample_rate = stream_rate_;
  audio::AudioPacket pcm;
  if (!decoder_->Decode(*packet, &pcm)) {
    {
      std::lock_guard stats(stats_lock_);
      ++counters_.decode_fail_count;
    }
    // The failed packet is not tried again; a new decoder is made from the newest header for those
    // that follow.
    decoder_.reset();
    if (last_header_) SetUpDecoder(*last_header_);
    return {};  // Concealed like a lost packet.
  }
  {
    std::lock_guard stats(stats_lock_);
    decode_rate_.Update(packet->payload.size(), task::NowMs());
  }
  const auto samples = audio::AsSamples(pcm.payload.data(), pcm.payload.size());
  decoded_.assign(samples.begin(), samples.end());
  return decoded_;
}

// Fills whole blocks and leaves a remainder untouched. With neither core nor packet a block is
// silence; the core is made at the first packet's start, so playback begins with its first sample.
void SkarnAudioJitterBuffer::ReadBlocks(std::span<int16_t> samples) {
  const size_t block = format().SampleCount(kPlayoutBlockMs);
  for (size_t at = 0; at + block <= samples.size(); at += block) {
    const std::span<int16_t> out = samples.subspan(at, block);
    if (!core_) {
      const audio::AudioPacket* next = packets_.Peek();
      if (!next) {
        std::ranges::fill(out, 0);
        continue;
      }
      core_.emplace(format(), wavo::playout::StartOf(*next), packets_, static_cast<Source&>(*this));
    }
    const int target = std::clamp(delay_manager_.TargetDelayMs(), min_, max_);
    const std::optional<wavo::playout::Operation> operation = core_->ProduceBlock(target, std::nullopt, out);
    // Each block with an operation other than normal counts, so one long stretch adds many.
    if (operation && *operation != wavo::playout::Operation::kNormal) {
      std::lock_guard stats(stats_lock_);
      ++counters_.speed_change_count;
    }
    packets_.DiscardOlderThan(core_->next_timestamp());
  }
}

int SkarnAudioJitterBuffer::GetFrame(audio::AudioPacket* out) {
  if (!out || out->frame_length_ms < 1) return 0;
  // Taken before the lock, so the slow-call warning includes time spent waiting for it.
  const task::TimePoint began = task::Now();
  std::lock_guard lock(lock_);
  if (!started_) return 0;
  CheckStutter(task::NowMs());

  // Remembered because decoding can change the stream's format during the read; the comparison
  // further down then returns 0 with silence of the requested length, 3840 bytes for 20 ms of
  // 48000 stereo.
  const int rate = playout_rate();
  const int channels = stream_channels_;
  const int blocks = out->frame_length_ms / kPlayoutBlockMs;
  const size_t samples = static_cast<size_t>(blocks) * format().SampleCount(kPlayoutBlockMs);
  if (out->sample_rate == rate && out->channels == channels) {
    out->payload.SetSize(samples * sizeof(int16_t));
    ReadBlocks(audio::AsMutableSamples(out->payload.MutableData(), out->payload.size()));
  } else {
    audio::AudioFrame playout(samples * sizeof(int16_t), rate, channels);
    ReadBlocks(playout.ResizeSamples(samples));
    playout.timestamp_ms = sync_playing_timestamp_;
    resampler_.Config(rate, channels, out->sample_rate, out->channels);
    audio::AudioFrame resampled;
    resampler_.Resample(playout, &resampled);
    out->payload = resampled.data;
  }
  if (rate != playout_rate() || channels != stream_channels_) {
    // The stream changed its format during the read: what was read does not fit the request.
    out->payload.SetSize(0);
    out->payload.AppendData(
        std::vector<uint8_t>(static_cast<size_t>(out->frame_length_ms) * out->channels * 2 * out->sample_rate / 1000));
    return 0;
  }
  out->codec_format = audio::AudioCodecFormat::kPcm;
  out->packet_index = static_cast<int64_t>(sync_frame_id_);
  // These name the packet taken last for decoding, so they are read after ReadBlocks.
  out->timestamp = sync_playing_timestamp_;
  out->receive_time = sync_receive_time_;
  cache_duration_ = static_cast<uint32_t>(packets_.DurationMs());
  {
    std::lock_guard stats(stats_lock_);
    cache_sum_ += cache_duration_;
    ++cache_samples_;
  }
  if (const auto took = task::Now() - began; took >= kSlowCall) {
    LIVE_LOG(kWarning, "GetFrame() took(us): {}", took.count());
  }
  return static_cast<int>(out->payload.size());
}

AudioJitterBuffer::SyncInfo SkarnAudioJitterBuffer::GetSyncInfo() const {
  std::lock_guard lock(lock_);
  return {sync_playing_timestamp_, received_timestamp_, cache_duration_, sync_frame_id_};
}

AudioJitterBuffer::Stats SkarnAudioJitterBuffer::GetStats() {
  std::lock_guard lock(lock_);
  std::lock_guard stats_lock(stats_lock_);
  // Copied whole first, then the current format and cache are filled in over it. Clearing the
  // counters makes each call report only what came since the last.
  Stats stats = counters_;
  stats.balance_threshold = static_cast<uint32_t>(min_);
  stats.sample_rate_received = static_cast<uint32_t>(stream_rate_);
  stats.channels_received = static_cast<uint32_t>(stream_channels_);
  stats.sample_rate_playout = static_cast<uint32_t>(playout_rate());
  stats.channels_playout = static_cast<uint32_t>(stream_channels_);
  stats.cache_duration = cache_duration_;
  stats.avg_cache_duration = cache_samples_ ? static_cast<uint32_t>(cache_sum_ / cache_samples_) : 0;
  stats.decode_bitrate = decode_rate_.Rate(task::NowMs()).value_or(0);
  stats.avg_jitter = 0;
  counters_ = {};
  cache_sum_ = 0;
  cache_samples_ = 0;
  return stats;
}

// The decoder is made again when the next sequence header arrives; sound packets before that are
// queued but give no PCM.
void SkarnAudioJitterBuffer::Reset() {
  std::lock_guard lock(lock_);
  Restart();
  decoder_.reset();
}

}  // namespace mistra::live
