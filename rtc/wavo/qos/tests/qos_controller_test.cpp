/*
 * Runs the controller on a test clock and checks the controls that come out as one line of text.
 * The fixture is itself the delegate: it appends each call to a log, which After() returns and
 * empties once the clock has moved. Changing the statistics between two calls of After() plays a
 * link that gets worse or better.
 */
#include "rtc/wavo/qos/qos_controller.h"

#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/loggable.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

class QosTest : public testing::Test, QosDelegate {
 protected:
  std::string Begin(QosControlMode mode, TransportProtocol protocol) {
    controller.emplace(static_cast<QosDelegate*>(this), mode, protocol);
    controller->SetVideoTargetBitrateAndResolution(StreamType::kBigStream, 1500000, 1280, 720);
    controller->SetVideoTargetBitrateAndResolution(StreamType::kSubStream, 500000, 1280, 720);
    return Push();
  }
  std::string Push() {
    controller->OnControlOptionsChanged({AudioQoSControl{}, {{StreamType::kBigStream, 900000, 20}}});
    return After(0s);
  }
  std::string After(task::Duration time) {
    clock.Advance(time);
    return std::exchange(log, {});
  }

  void OnAudioQosChanged(const AudioQoSControl&) override { log += "audio "; }
  void OnVideoQosChanged(const VideoQoSControl& control) override {
    log += Format("{}@{} ", control.bitrate / 1000, control.frame_rate);
  }
  // The sub stream has ended.
  std::optional<ChannelStatistics> GetChannelStatistics(StreamType type) override {
    // Nothing for the sub stream makes the strategy drop it, so the big stream gets the whole of
    // what was sent.
    return type == StreamType::kBigStream ? std::optional(statistics) : std::nullopt;
  }

  task::TestClock clock;
  std::string log;
  ChannelStatistics statistics{1000000, 100000, 0};
  std::optional<QosController> controller;
};

TEST_F(QosTest, OnlyAClientOverTcpDecidesForItself) {
  EXPECT_EQ(Begin(QosControlMode::kServer, TransportProtocol::kTcp), "audio 900@20 ");
  EXPECT_EQ(After(10s), "");
  EXPECT_EQ(Begin(QosControlMode::kClient, TransportProtocol::kUdp), "");
  EXPECT_EQ(After(10s), "");
}

TEST_F(QosTest, TcpFallsToWhatGetsThroughAndClimbsBackSlowly) {
  // A gap of 40000 is within 5% of the 1000000 encoded; the 60000 further down is not.
  statistics.send_bitrate = 960000;
  EXPECT_EQ(Begin(QosControlMode::kClient, TransportProtocol::kTcp), "audio 900@20 ");
  EXPECT_EQ(After(2s), "");
  statistics.send_bitrate = 940000;
  EXPECT_EQ(After(2s), "940@15 ");
  statistics.send_bitrate = 100000;
  // The floor holds here: 0.6 of the base 577536 is 346521, far above the 100000 sent.
  EXPECT_EQ(After(4s), "346@5 346@5 ");
  EXPECT_EQ(Push(), "audio 346@5 ");

  statistics.send_bitrate = statistics.encode_bitrate;
  // Seven good evaluations, one short of a raise. The eighth and ninth then add 150000 each, a
  // tenth of the target.
  EXPECT_EQ(After(14s), "");
  EXPECT_EQ(After(4s), "496@10 646@15 ");
  // One millisecond over the limit is enough to stop the climb.
  statistics.cache_span_ms = 50;
  EXPECT_EQ(After(4s), "");
}

}  // namespace
}  // namespace wavo
