#include "rtc/wavo/playout/audio_jitter_buffer_base.h"

namespace wavo {
namespace {

using mistra::audio::AudioCodecFormat;
using mistra::audio::AudioPacketType;

constexpr int kLongestFrameMs = 120;
constexpr int kShortestFrameMs = 20;

}  // namespace

AudioJitterBufferBase::AudioJitterBufferBase(Delegate* delegate, std::unique_ptr<audio::AudioDecoderFactory> factory,
                                             InnerChannelId id, std::shared_ptr<mistra::OnlineLogger> logger,
                                             std::shared_ptr<AudioChannelSelector> selector)
    : delegate_(delegate),
      factory_(factory ? std::move(factory) : std::make_unique<audio::DefaultAudioDecoderFactory>()),
      logger_(std::move(logger)),
      selector_(std::move(selector)),
      id_(std::move(id)) {}

void AudioJitterBufferBase::PutPacket(std::unique_ptr<AudioPacket> packet) {
  const std::lock_guard lock(mutex_);
  const int64_t timestamp = timestamp_unwrapper_.Unwrap(packet->timestamp);
  if (HasWrapped(*packet, timestamp)) {
    WAVO_LOG(kWarning, "Audio timestamp/seq wrap around observed");
    ResetStream();
  }
  if (!parser_->ParsePacket(packet.get())) {
    return WAVO_LOG(kError, "Failed to parse ORVANE header for packet seq: {}", packet->sequence_number);
  }
  if (!PassesEndOfStream(*packet, timestamp)) return;
  started_ |= packet->type == AudioPacketType::kAudio;
  if (!started_) return;

  if (!IsSelected(*packet)) {
    if (first_packet_received_) OnSilenced(true);
    return ResetStream();
  }
  if (packet->type != AudioPacketType::kFec && !(PrepareDecoder(*packet) && CheckAndSaveMetadata(*packet))) return;
  InsertWithRecovery(std::move(packet));
}

// A sender that has restarted moves its time stamp one way and its sequence the other.
bool AudioJitterBufferBase::HasWrapped(const AudioPacket& packet, int64_t timestamp) {
  if (packet.type == AudioPacketType::kFec) return false;
  const std::optional<Position> previous = std::exchange(previous_, Position{timestamp, packet.sequence_number});
  return previous && (timestamp < previous->timestamp) != mistra::IsNewer(previous->sequence, packet.sequence_number);
}

bool AudioJitterBufferBase::PassesEndOfStream(const AudioPacket& packet, int64_t timestamp) {
  const bool is_end = packet.type == AudioPacketType::kEndOfStream;
  if (!is_end && !eos_mode_) return true;
  if (timestamp <= eos_timestamp_) return false;
  if (is_end) eos_timestamp_ = timestamp;
  if (std::exchange(eos_mode_, is_end) == is_end) return false;

  if (!is_end) ResetStream();
  OnSilenced(is_end);
  WAVO_LOG(kInfo, "{}", is_end ? "Enter EOS mode" : "Quit EOS mode");
  return !is_end;
}

bool AudioJitterBufferBase::IsSelected(const AudioPacket& packet) {
  // Parity never carries a level, which says nothing about the sender.
  const bool is_parity = packet.type == AudioPacketType::kFec;
  if (!is_parity && !packet.has_level) energy_info_present_ = false;
  if (default_selected_ || !(is_parity ? energy_info_present_ : packet.has_level)) return true;
  return packet.type == AudioPacketType::kAudio ? selector_->SetEnergy(id(), packet.energy)
                                                : selector_->IsChannelSelected(id());
}

bool AudioJitterBufferBase::PrepareDecoder(const AudioPacket& packet) {
  if (!decoder_) decoder_ = factory_->CreateAudioDecoder(packet.codec_format);
  return decoder_ && decoder_->Init({AudioCodecFormat::kPcm, packet.sample_rate, packet.channels});
}

bool AudioJitterBufferBase::CheckAndSaveMetadata(const AudioPacket& packet) {
  if (packet.channels != 1 && packet.channels != 2) {
    WAVO_LOG(kError, "Invalid channels: {}", packet.channels);
    return false;
  }
  if (!SupportsSampleRate(packet.sample_rate)) {
    WAVO_LOG(kError, "Sample rate is invalid: {}", packet.sample_rate);
    return false;
  }

  const playout::Format old_format = format_;
  const auto save = [this](int& kept, int value, const char* name) {
    if (std::exchange(kept, value) != value) WAVO_LOG(kInfo, "{} changed to: {}", name, value);
  };
  save(format_.sample_rate, packet.sample_rate, "sample rate");
  save(format_.channels, packet.channels, "channels num");
  save(frame_length_ms_, packet.frame_length_ms, "frame length in ms");
  if (format_ != old_format) ResetStream();
  return true;
}

void AudioJitterBufferBase::InsertWithRecovery(std::unique_ptr<AudioPacket> packet) {
  const AudioPacket received = *packet;
  if (received.type != AudioPacketType::kFec) Insert(std::move(packet));
  parser_->TryRecoverPackets(received);
  for (std::unique_ptr<AudioPacket>& recovered : parser_->TakeRecoveredPackets()) {
    recovered->receive_time = received.receive_time;
    if (decoder_ && recovered->sample_rate == format_.sample_rate) Insert(std::move(recovered));
  }
}

void AudioJitterBufferBase::Insert(std::unique_ptr<AudioPacket> packet) {
  if (packet->frame_length_ms < kShortestFrameMs || packet->frame_length_ms > kLongestFrameMs) {
    return WAVO_LOG(kWarning, "Invalid frame length found: {}", packet->frame_length_ms);
  }
  if (!std::exchange(first_packet_received_, true)) OnSilenced(false);
  nack_.OnReceived(packet->sequence_number, std::min(cache_.max_cache / kShortestFrameMs, INT16_MAX));
  last_received_timestamp_ = packet->timestamp;

  const std::optional<uint32_t> position = PlayoutPosition();
  const uint32_t margin = int64_t{delay_manager_.expired_duration()} * format_.sample_rate / 1000;
  const bool expired = position && !mistra::IsNewer(playout::StartOf(*packet) + margin, *position);
  // A second copy would make the link look slower than it is.
  if (!expired && !packets_.FindPacket(packet->sequence_number)) {
    delay_manager_.Update(packet->sample_timestamp, format_.sample_rate);
  }
  OnDiscarded(packets_.Insert(std::move(packet)));
}

void AudioJitterBufferBase::ResetStream() {
  first_packet_received_ = false;
  packets_.Flush();
  parser_.emplace(&packets_);
  nack_ = {};
  delay_manager_.Reset();
  extra_data_ = side_data_ = {};
  OnStreamReset();
}

bool AudioJitterBufferBase::IsAudible() {
  if (!first_packet_received_) return false;
  const bool selected = default_selected_ || !energy_info_present_ || selector_->IsChannelSelected(id());
  if (selected && !eos_mode_) return true;
  statistics_.ResetEnergy();
  return false;
}

void AudioJitterBufferBase::SendNackIfDue() {
  constexpr uint32_t kBlocksPerRequest = 2;
  if (++blocks_ % kBlocksPerRequest != 0) return;
  const std::vector<uint32_t> missing = nack_.TakeNackList(rtt_ms_, frame_length_ms_);
  if (!missing.empty()) delegate_->SendNack(missing);
}

std::unique_ptr<AudioJitterBufferBase::AudioPacket> AudioJitterBufferBase::ExtractPacket() {
  std::unique_ptr<AudioPacket> packet = packets_.Pop();
  nack_.OnDecoded(packet->sequence_number);
  if (!parser_->ParseOrvaneAudio(packet.get())) return nullptr;
  statistics_.OnDecoded(*packet);
  return packet;
}

playout::SampleView AudioJitterBufferBase::Decode(AudioPacket& packet) {
  decoded_.resize(format_.SampleCount(kLongestFrameMs));
  const std::optional<size_t> count =
      decoder_->Decode({AudioCodecFormat::kPcm, format_.sample_rate, format_.channels}, packet.payload, decoded_);
  if (!count || *count > decoded_.size() || *count % format_.channels != 0) return {};

  playing_timestamp_ = packet.timestamp;
  receive_time_ = packet.receive_time;
  if (!packet.extra_data.empty()) extra_data_ = std::move(packet.extra_data);
  if (!packet.side_data.empty()) side_data_ = std::move(packet.side_data);
  return playout::SampleView(decoded_).first(*count);
}

uint16_t AudioJitterBufferBase::FinishFrame(AudioPacket& frame) {
  frame.codec_format = AudioCodecFormat::kPcm;
  frame.sample_rate = format_.sample_rate;
  frame.channels = format_.channels;
  frame.receive_time = receive_time_;
  frame.extra_data = std::exchange(extra_data_, {});
  frame.side_data = std::exchange(side_data_, {});
  return statistics_.OnPlayed(mistra::audio::AsSamples(frame.payload.data(), frame.payload.size()), !packets_.Peek());
}

bool AudioJitterBufferBase::IsValid(const CacheParams& params) const {
  if (params.min_cache > 0 && params.min_cache <= params.max_cache) return true;
  WAVO_LOG(kWarning, "Ignore invalid JitterBuffer cache setting min: {} max: {}", params.min_cache, params.max_cache);
  return false;
}

void AudioJitterBufferBase::ApplyCacheParams(const CacheParams& params, int overflow_ms) {
  cache_ = params;
  delay_manager_.SetMinimumDelay(params.min_cache);
  delay_manager_.SetMaximumDelay(params.max_cache);
  packets_.SetMaxDuration(overflow_ms);
}

AudioJitterBuffer::SyncInfo AudioJitterBufferBase::GetSyncInfo() {
  const std::lock_guard lock(mutex_);
  return {playing_timestamp_, last_received_timestamp_, static_cast<uint32_t>(packets_.DurationMs()),
          static_cast<uint32_t>(delay_manager_.TargetDelayMs())};
}

AudioJitterBuffer::Stats AudioJitterBufferBase::GetStats() {
  Stats stats = statistics_.Collect();
  const std::lock_guard lock(mutex_);
  stats.fec_ratio = parser_->GetFecRatio();
  stats.cache_duration_ms = packets_.DurationMs();
  stats.sample_rate = format_.sample_rate;
  stats.target_delay_ms = delay_manager_.TargetDelayMs();
  return stats;
}

void AudioJitterBufferBase::ResetState() {
  statistics_.Reset();
  const std::lock_guard lock(mutex_);
  parser_.emplace(&packets_);
}

void AudioJitterBufferBase::Reset() {
  const std::lock_guard lock(mutex_);
  ResetStream();
}

void AudioJitterBufferBase::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
}

void AudioJitterBufferBase::UpdateId(const InnerChannelId& id) {
  const std::lock_guard lock(id_mutex_);
  id_ = id;
}

InnerChannelId AudioJitterBufferBase::id() const {
  const std::lock_guard lock(id_mutex_);
  return id_;
}

}  // namespace wavo
