/*
 * Checks the time stamps and the last payload of both producers on a test clock, which moves only
 * when a test advances it. The fixture is the client of both, and they share its records.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/wavo/muted/muted_audio_producer.h"
#include "rtc/wavo/muted/muted_video_producer.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using Times = std::vector<uint32_t>;

class MutedProducerTest : public testing::Test, MutedVideoProducer::Client, MutedAudioProducer::Client {
 protected:
  void OnMutedVideoFrame(std::unique_ptr<VideoFrame> frame) override {
    times.push_back(frame->pts);
    payload = mistra::AsText(frame->data);
  }
  void OnMutedAudioFrame(std::unique_ptr<mistra::audio::AudioPacket> packet) override {
    times.push_back(packet->timestamp);
    payload = mistra::AsText(packet->payload);
  }

  task::TestClock clock;
  Times times;
  std::string payload;
  MutedVideoProducer video{this};
  MutedAudioProducer audio{this};
};

TEST_F(MutedProducerTest, VideoKeepsOneScheduleThroughARestart) {
  video.Start({0, 15, {}});
  video.Stop();
  video.Start({1000, 15, CopyOnWriteBuffer("picture")});
  clock.Advance(140ms);
  video.Start({1000, 5000, CopyOnWriteBuffer("another")});
  clock.Advance(60ms);
  // Frames fall due at 66 and 132 ms. The start at 140 ms leaves the pending 198 ms frame in
  // place, and the new rate then adds 199 and 200.
  EXPECT_EQ(times, (Times{1066, 1132, 1198, 1199, 1200}));
  EXPECT_EQ(payload, "another");
}

TEST_F(MutedProducerTest, AudioIsSilenceOnOneSchedule) {
  audio.Start({});
  audio.Stop();
  audio.Start({.timestamp_base_ms = 500, .channels = 2});
  audio.Start({.timestamp_base_ms = 9000});
  clock.Advance(70ms);
  audio.Stop();
  clock.Advance(1s);
  // In 70 ms the 20 ms frames fall due three times. The base of 9000 came while running and has no
  // effect.
  EXPECT_EQ(times, (Times{520, 540, 560}));
  EXPECT_EQ(payload, std::string(3840, 0));
}

}  // namespace
}  // namespace wavo
