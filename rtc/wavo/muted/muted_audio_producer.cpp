/*
 * Runs a one-shot timer that each frame sets again, with due times counted from the previous due
 * time rather than from now, so late callbacks don't add up to drift.
 */
#include "rtc/wavo/muted/muted_audio_producer.h"

#include <algorithm>

#include "rtc/audio/common_audio/audio_packet.h"

namespace wavo {

using namespace std::chrono_literals;

void MutedAudioProducer::Start(const AudioMuteSettingsInternal& settings) {
  if (timer_.IsRunning() || settings.send_eos || settings.frame_length_ms <= 0) return;
  settings_ = settings;
  start_time_ = next_frame_time_ = task::Now();
  ScheduleNextFrame();
}

void MutedAudioProducer::ScheduleNextFrame() {
  next_frame_time_ += settings_.frame_length_ms * 1ms;
  timer_.Start(next_frame_time_ - task::Now(), [this] { ProduceOneFrame(); });
}

void MutedAudioProducer::ProduceOneFrame() {
  auto packet = std::make_unique<mistra::audio::AudioPacket>();
  // Taken before ScheduleNextFrame moves the due time on. The first packet is one frame after the
  // base: 500 with 20 ms frames gives 520.
  packet->timestamp = settings_.timestamp_base_ms + (next_frame_time_ - start_time_) / 1ms;
  packet->codec_format = mistra::audio::AudioCodecFormat::kPcm;
  packet->channels = settings_.channels;
  packet->sample_rate = settings_.sample_rate;
  packet->frame_length_ms = settings_.frame_length_ms;
  packet->is_muted = true;
  // For example, 48000 Hz, 2 channels and 20 ms give 1920 samples, or 3840 bytes at 16 bits.
  const int64_t samples = int64_t{settings_.sample_rate} * settings_.channels * settings_.frame_length_ms / 1000;
  packet->payload = CopyOnWriteBuffer(std::max<int64_t>(0, samples * settings_.bits_per_sample / 8));
  std::fill_n(packet->payload.MutableData(), packet->payload.size(), 0);

  // Set before the client is called, so that a Stop from the callback also cancels the next frame.
  ScheduleNextFrame();
  if (!packet->payload.empty()) client_->OnMutedAudioFrame(std::move(packet));
}

}  // namespace wavo
