/*
 * Checks how a message channel orders messages, drops repeats and gives up on gaps, with a test
 * clock in place of real waiting. The channel's callback appends to a string, which Delivered
 * empties after running the pending tasks, so an expectation sees only what came since the
 * previous one.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/remote/remote_message_channel.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

class MessageChannelTest : public testing::Test {
 protected:
  // An ordered message of command 1 from the sender.
  void Receive(uint64_t sender, uint32_t seq) {
    channel_.Receive({.cmd_id = 1, .seq = seq, .arrival = task::Now(), .tiny_id = sender, .ordered = true});
  }
  std::string Delivered() {
    clock_.RunUntilIdle();
    return std::exchange(delivered_, {});
  }

  task::TestClock clock_;
  std::string delivered_;
  RemoteMessageChannel channel_{[this](const RecvCustomMessage& message) {
    delivered_ += Format("{}:{}{} ", message.tiny_id, message.seq,
                         message.missed_count ? Format("(-{})", message.missed_count) : "");
  }};
};

TEST_F(MessageChannelTest, DeliversInOrderOnceAndWaitsFiveSecondsForAGap) {
  Receive(7, 1);
  Receive(7, 3);
  Receive(7, 2);
  Receive(7, 2);
  EXPECT_EQ(Delivered(), "7:1 7:2 7:3 ");

  Receive(7, 5);
  clock_.Advance(5s - 1ms);
  EXPECT_EQ(Delivered(), "");
  clock_.Advance(1ms);
  EXPECT_EQ(Delivered(), "7:5(-1) ");
  // Number 4 was already counted as missed, so it is dropped.
  Receive(7, 4);
  EXPECT_EQ(Delivered(), "");
}

TEST_F(MessageChannelTest, ASenderThatRestartsClearsOnlyItsOwnWaitingMessages) {
  for (const uint64_t sender : {7, 8}) {
    Receive(sender, 1);
    Receive(sender, 3);
  }
  EXPECT_EQ(Delivered(), "7:1 8:1 ");
  clock_.Advance(2s);
  // The jump from 1 to 5000 counts as a restart, with no missed count.
  Receive(7, 5000);
  EXPECT_EQ(Delivered(), "7:5000 ");
  // 2 s and 3 s complete the five seconds of sender 8's gap.
  clock_.Advance(3s);
  EXPECT_EQ(Delivered(), "8:3(-1) ");
  clock_.Advance(10s);
  EXPECT_EQ(Delivered(), "");
}

}  // namespace
}  // namespace wavo
