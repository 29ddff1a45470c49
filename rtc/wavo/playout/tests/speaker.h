/*
 * Produces a sine tone as numbered Opus packets with parity, and plays packets back through a
 * jitter buffer. For each frame the sender encodes, numbers, packetizes and then feeds the parity
 * encoder, in that order. Nothing joins the two halves: a test carries the packet returned by
 * Next, and whatever it finds in the parity list, to Put, so it can drop, repeat or reorder them
 * on the way.
 */
#pragma once

#include <cmath>
#include <numbers>

#include "rtc/wavo/audio/audio_encoder.h"
#include "rtc/wavo/audio/fec_encoder.h"
#include "rtc/wavo/audio/orvane_packetizer.h"
#include "rtc/wavo/playout/record_audio_jitter_buffer.h"
#include "rtc/wavo/playout/rtc_audio_jitter_buffer.h"

// The two ends of an audio stream without their channels, for tests, fuzzing and benchmarks.
namespace wavo::test {

using audio::AudioPacket;
using audio::AudioPacketType;

// Sends a tone as Opus, 20 ms at a time.
struct Speaker : audio::FecEncoder::Client {
  static constexpr double kAmplitude = 10000;

  explicit Speaker(double hertz = 440, audio::AudioEncodeParams params = {}) : hertz(hertz), params(params) {
    encoder->Init(params);
  }

  // The bare frame and the parity that it completes are kept until the next call.
  AudioPacket Next() {
    auto pcm = std::make_unique<AudioPacket>();
    pcm->sample_rate = params.sample_rate;
    pcm->channels = params.channels;
    pcm->payload.SetSize(encoder->GetFrameLengthInBytes());
    for (int16_t& sample : mistra::audio::AsMutableSamples(pcm->payload.MutableData(), pcm->payload.size())) {
      // Integer division gives all samples of one instant the same time: in stereo, samples 0 and
      // 1 both use 0, and 2 and 3 use 1. The count runs on between calls, so the tone does not
      // jump at frame borders.
      sample = kAmplitude * std::sin(2 * std::numbers::pi * hertz * (samples++ / params.channels) / params.sample_rate);
    }
    AudioPacket packet = *encoder->Encode(std::move(pcm));
    frame = packet.payload;
    packet.sequence_number = ++sequence;
    packet.timestamp = timestamp += 20;
    packet.energy = kAmplitude;
    packetizer.Packetize(&packet);
    // Emptied before encoding, because the encoder reports parity through OnFecPacketGenerated,
    // which appends to this list.
    parity.clear();
    fec.EncodePacket(packet);
    return packet;
  }

  AudioPacket EndOfStream() {
    AudioPacket packet;
    packet.timestamp = timestamp += 20;
    // The packetizer draws numbers through the callback, so the sequence stays continuous however
    // many it takes.
    packet.sequence_number = packetizer.PacketizeEos(&packet, [this] { return ++sequence; });
    return packet;
  }

  void OnFecPacketGenerated(std::unique_ptr<AudioPacket> packet) override {
    packetizer.PacketizeFec(packet.get());
    packet->type = AudioPacketType::kFec;
    parity.push_back(*packet);
  }

  const double hertz;
  const audio::AudioEncodeParams params;
  int64_t samples = 0;
  // The first packet gets 65386, the 150th 65535 and the next 0, so a short run crosses the wrap.
  uint16_t sequence = UINT16_MAX - 150;
  // Steps of 20 reach UINT32_MAX at the 250th packet, and the 251st wraps to 19.
  uint32_t timestamp = UINT32_MAX - 5000;
  CopyOnWriteBuffer frame;
  std::vector<AudioPacket> parity;
  std::unique_ptr<audio::AudioEncoder> encoder =
      audio::DefaultAudioEncoderFactory::CreateEncoder(audio::AudioCodecFormat::kOpus);
  audio::OrvanePacketizer packetizer;
  audio::FecEncoder fec{this};
};

struct Listener : AudioJitterBuffer::Delegate {
  explicit Listener(bool record = false) {
    selector->AddChannel(id);
    if (record) {
      buffer = std::make_unique<RecordAudioJitterBuffer>(this, nullptr, id, logger, selector);
    } else {
      buffer = std::make_unique<RtcAudioJitterBuffer>(this, nullptr, id, logger, selector);
    }
  }

  void Put(const AudioPacket& packet) { buffer->PutPacket(std::make_unique<AudioPacket>(packet)); }
  // The frame lands in out, which the next call reuses, so copy it to keep it. The result is the
  // buffer's own return code.
  int Get(int ms) {
    out.frame_length_ms = ms;
    return buffer->GetFrame(&out);
  }
  void SendNack(const std::vector<uint32_t>& sequences) override {
    nacks.insert(nacks.end(), sequences.begin(), sequences.end());
  }

  const InnerChannelId id{1, StreamType::kAudio, "ann"};
  const std::shared_ptr<mistra::OnlineLogger> logger = mistra::OnlineLogger::CreateOnlineLogger({});
  // Initialized from logger, which therefore has to be declared above it.
  const std::shared_ptr<AudioChannelSelector> selector = std::make_shared<AudioChannelSelector>(logger);
  std::unique_ptr<AudioJitterBuffer> buffer;
  AudioPacket out;
  std::vector<uint32_t> nacks;
};

}  // namespace wavo::test
