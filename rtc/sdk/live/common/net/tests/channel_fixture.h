#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rtc/sdk/live/common/net/rtmp_channel.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "rtc/sdk/live/common/net/tests/media_fixture.h"
#include "tests/service/live/nginx_rtmp.h"
#include "tests/service/test_service.h"

namespace mistra::live {

using live_test::FlvTag;
using live_test::ProbedPacket;

// Both directions start 215 ms before the 24-bit timestamp field overflows.
inline constexpr uint32_t kOffsetMs = 16777000;

// The packets of that type, moved by the offset.
std::vector<ProbedPacket> OfType(const std::vector<ProbedPacket>& packets, const std::string& type, int64_t offset);

// What a received media message is as ffprobe would report it; nothing for sequence headers and data.
std::optional<ProbedPacket> AsProbed(const RTMPPacket& packet);

// The frames of an FLV file as an encoder hands them to the pusher: Annex B video with the parameter sets in front of
// key frames, raw AAC after one sequence header.
class FlvSource {
 public:
  explicit FlvSource(const std::vector<FlvTag>& tags) : tags_(tags) {}

  template <class Video, class Audio>
  void Play(uint32_t offset, Video video, Audio audio) {
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    std::string parameter_sets;
    for (const FlvTag& tag : tags_) {
      const auto byte = [&](size_t i) { return static_cast<uint8_t>(tag.data.at(i)); };
      if (tag.type == 9 && byte(1) == 0) {
        parameter_sets = ParameterSets(tag.data.substr(5));
      } else if (tag.type == 9) {
        video::VideoFrame frame;
        std::string annex_b = (byte(0) >> 4) == 1 ? parameter_sets : "";
        for (size_t at = 5; at + 4 <= tag.data.size();) {
          const size_t size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
          annex_b += std::string("\0\0\0\1", 4) + tag.data.substr(at + 4, size);
          at += 4 + size;
        }
        int32_t composition = byte(2) << 16 | byte(3) << 8 | byte(4);
        if (composition & 0x800000) composition -= 0x1000000;
        frame.data = CopyOnWriteBuffer(annex_b);
        frame.dts = tag.timestamp + offset;
        frame.pts = frame.dts + static_cast<uint64_t>(composition);
        frame.frame_type = (byte(0) >> 4) == 1 ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
        frame.width = 320;
        frame.height = 240;
        video(frame);
      } else if (tag.type == 8) {
        LiveAudioFrame frame;
        frame.frame = std::make_unique<audio::AudioFrame>();
        frame.frame->timestamp_ms = tag.timestamp + offset;
        if (byte(1) == 0) {
          frame.type = LiveAudioFrame::kSequenceHeader;
          frame.frame->sample_rate = kRates[(byte(2) & 7) << 1 | byte(3) >> 7];
          frame.frame->channels = (byte(3) >> 3) & 15;
        } else {
          frame.frame->data = CopyOnWriteBuffer(tag.data.substr(2));
        }
        audio(frame);
      }
    }
  }

 private:
  // The SPS and PPS of an avcC record, each behind a start code.
  static std::string ParameterSets(const std::string& record) {
    std::string annex_b;
    size_t at = 5;
    for (int list = 0; list < 2; ++list) {
      const int count = static_cast<uint8_t>(record.at(at++)) & (list == 0 ? 0x1F : 0xFF);
      for (int i = 0; i < count; ++i) {
        const size_t size = static_cast<uint8_t>(record.at(at)) << 8 | static_cast<uint8_t>(record.at(at + 1));
        annex_b += std::string("\0\0\0\1", 4) + record.substr(at + 2, size);
        at += 2 + size;
      }
    }
    return annex_b;
  }

  const std::vector<FlvTag>& tags_;
};

class RtmpChannelThroughNginx : public testing::Test {
 protected:
  RtmpChannelThroughNginx()
      : nginx_(service_.Use<service::NginxRtmp>()),
        source_(live_test::MakeFlv(test_support::Home(), 2)),
        expected_(live_test::ParseProbe(test_support::OutputOf(live_test::ProbeCommand(source_.string())))) {}

  // Plays the stream through the channel while ffmpeg publishes the source to nginx.
  std::vector<ProbedPacket> PlayFromFfmpeg(const std::string& stream, const std::string& channel_url,
                                           ChannelType channel_type = kChannelTcp);
  // Publishes the source through the channel while ffprobe plays the stream from nginx; what ffprobe saw.
  std::vector<ProbedPacket> PublishToFfmpeg(const std::string& stream, const std::string& channel_url,
                                            ChannelType channel_type = kChannelTcp);
  void ExpectSource(const std::vector<ProbedPacket>& received) const;

  service::TestService service_;
  service::NginxRtmp& nginx_;
  std::filesystem::path source_;
  std::vector<ProbedPacket> expected_;
  std::string last_ffprobe_errors_;
};

}  // namespace mistra::live
