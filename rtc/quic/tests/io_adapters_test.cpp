/*
 * Tests the packet reader, the packet writer, the alarm and the UDP socket without a network.
 * ScriptedSocket stands in for the socket and answers with preset results, or keeps a completion
 * for the test to run by hand; the visitor and delegates record what they are told. Reader and
 * alarm live on a task thread, so they are made, used and destroyed in tasks posted to it, while
 * the writer test runs wholly on the test's own thread.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "platform/task/thread.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_alarm.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_reader.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_writer.h"
#include "rtc/quic/nimbo/quic/udp_nimbo_client_socket.h"

namespace nimbo {
namespace {

namespace task = platform::task;
using std::chrono::milliseconds;

// A socket whose reads and writes answer as the test says.
class ScriptedSocket final : public DatagramNimboSocket {
 public:
  void Close() override {}
  int GetPeerAddress(platform::net::EndPoint*) const override { return 0; }
  int GetLocalAddress(platform::net::EndPoint*) const override { return 0; }
  void UseNonBlockingIO() override {}
  int SetDoNotFragment() override { return kErrNotImplemented; }
  void SetMsgConfirm(bool) override {}
  int Connect(const platform::net::EndPoint&) override { return 0; }
  // Leaves the buffer untouched, since the tests look at counts and results alone. The completion
  // is kept for a pending result; otherwise the return value is the whole answer and done is
  // dropped uncalled.
  int Read(const IOBuffer&, int, platform::net::Completion done) override {
    ++reads;
    if (read_result == platform::net::kIoPending) pending_read = std::move(done);
    return read_result;
  }
  // A write_result of 0 stands for full success and returns the length; other values are returned
  // as they are.
  int Write(const IOBuffer&, int length, platform::net::Completion done) override {
    if (write_result == platform::net::kIoPending) pending_write = std::move(done);
    return write_result == 0 ? length : write_result;
  }
  int SetReceiveBufferSize(int) override { return 0; }
  int SetSendBufferSize(int) override { return 0; }

  int read_result = 100;
  int write_result = 0;
  int reads = 0;
  platform::net::Completion pending_read;
  platform::net::Completion pending_write;
};

class CountingVisitor final : public QuicNimboPacketReader::Visitor {
 public:
  void OnReadError(int result, const DatagramNimboSocket*) override { errors.push_back(result); }
  // Returns whether to go on. With stop_after at 40, the 39th packet gives true and the 40th gives
  // false.
  bool OnPacket(platform::ByteView, const platform::net::EndPoint&, const platform::net::EndPoint&) override {
    return ++packets < stop_after;
  }
  int packets = 0;
  int stop_after = 1000;
  std::vector<int> errors;
};

TEST(QuicNimboPacketReader, YieldsAfterThirtyTwoPacketsAndStopsWhenTold) {
  task::Thread thread("reader");
  ScriptedSocket socket;
  CountingVisitor visitor;
  visitor.stop_after = 40;
  std::unique_ptr<QuicNimboPacketReader> reader;
  thread.PostAndWait([&] {
    // The socket answers at once every time, so the limit of 32 packets is reached long before the
    // one of ten seconds.
    reader = std::make_unique<QuicNimboPacketReader>(&socket, &visitor, 32, std::chrono::seconds(10));
    reader->StartReading();
    // The 33rd packet waits for a task of its own.
    EXPECT_EQ(visitor.packets, 32);
    EXPECT_EQ(socket.reads, 33);
  });
  // That task goes on until the visitor says stop.
  thread.PostAndWait([&] {
    // This task was queued behind the reader's own, so that one has finished. The packet of read
    // 33 was already waiting and seven more reads follow: 33 + 7 = 40.
    EXPECT_EQ(visitor.packets, 40);
    EXPECT_EQ(socket.reads, 40);
    // Destroyed on its own thread, and before the socket and visitor it points to leave scope.
    reader.reset();
  });
}

TEST(QuicNimboPacketReader, AnEmptyReadIsAClosedConnection) {
  task::Thread thread("reader");
  ScriptedSocket socket;
  socket.read_result = 0;
  CountingVisitor visitor;
  thread.PostAndWait([&] {
    QuicNimboPacketReader reader(&socket, &visitor, 32, milliseconds(20));
    reader.StartReading();
    // The result 0 arrives as an error, not as a packet of no bytes, and ends the reading after
    // that single read.
    EXPECT_EQ(visitor.errors, std::vector<int>{platform::net::kConnectionClosed});
    EXPECT_EQ(socket.reads, 1);
  });
}

// HandleWriteError's answer decides what the writer does next: kIoPending, the default here, means
// the error has been taken care of, while an error code lets it through to OnWriteError.
class RecordingDelegate final : public QuicNimboPacketWriter::Delegate {
 public:
  int HandleWriteError(int error, const IOBuffer&) override {
    handled.push_back(error);
    return answer;
  }
  void OnWriteError(int error) override { write_errors.push_back(error); }
  void OnWriteUnblocked() override { ++unblocked; }
  int answer = platform::net::kIoPending;
  std::vector<int> handled;
  std::vector<int> write_errors;
  int unblocked = 0;
};

TEST(QuicNimboPacketWriter, StaysBlockedUntilThePendingWriteCompletes) {
  ScriptedSocket socket;
  RecordingDelegate delegate;
  QuicNimboPacketWriter writer(&socket);
  writer.set_delegate(&delegate);
  EXPECT_EQ(writer.GetMaxPacketSize(), 1452u);

  socket.write_result = platform::net::kIoPending;
  EXPECT_EQ(writer.WritePacket("packet"), platform::net::kIoPending);
  EXPECT_TRUE(writer.IsWriteBlocked());
  // The exchange empties the slot before the completion runs, so a write started from inside it
  // could store its own. 6 is the length of "packet".
  std::exchange(socket.pending_write, nullptr)(6);
  EXPECT_FALSE(writer.IsWriteBlocked());
  EXPECT_EQ(delegate.unblocked, 1);

  // A failed completion that the session holds back reports neither an error nor an unblocking.
  EXPECT_EQ(writer.WritePacket("packet"), platform::net::kIoPending);
  std::exchange(socket.pending_write, nullptr)(platform::net::kConnectionReset);
  EXPECT_EQ(delegate.handled, std::vector<int>{platform::net::kConnectionReset});
  EXPECT_TRUE(delegate.write_errors.empty());
  EXPECT_EQ(delegate.unblocked, 1);

  // One it does not hold back is a write error.
  delegate.answer = platform::net::kConnectionReset;
  EXPECT_EQ(writer.WritePacket("packet"), platform::net::kIoPending);
  std::exchange(socket.pending_write, nullptr)(platform::net::kConnectionReset);
  EXPECT_EQ(delegate.write_errors, std::vector<int>{platform::net::kConnectionReset});
}

TEST(UDPNimboClientSocket, HasNoDoNotFragment) {
  EXPECT_EQ(UDPNimboClientSocket(UDPNimboClientSocket::kDefaultBind).SetDoNotFragment(), kErrNotImplemented);
}

// The alarm owns this delegate, so the firing times go to a vector of the test's, which must
// outlive the alarm.
class CountingAlarm final : public QuicNimboAlarm::Delegate {
 public:
  explicit CountingAlarm(std::vector<task::TimePoint>& fired) : fired_(fired) {}
  void OnAlarm() override { fired_.push_back(task::Now()); }

 private:
  std::vector<task::TimePoint>& fired_;
};

TEST(QuicNimboAlarm, FiresOnceAtItsLastDeadlineAndNotOnceCancelled) {
  task::TestClock clock;
  task::Thread thread("alarm");
  std::vector<task::TimePoint> fired;
  std::unique_ptr<QuicNimboAlarm> alarm;
  task::TimePoint start;
  thread.PostAndWait([&] {
    alarm = std::make_unique<QuicNimboAlarm>(thread.runner(), std::make_unique<CountingAlarm>(fired));
    // Both deadlines are set within one task on the alarm's thread, so no alarm task can run
    // between them.
    start = task::Now();
    // Later: the first task runs early and sets itself again.
    alarm->Set(start + milliseconds(10));
    alarm->Set(start + milliseconds(30));
  });
  // Passes both deadlines, 10 and 30 ms, so a firing at the replaced one would show up as a second
  // entry. The vector is read without a lock, which relies on due tasks having run when Advance
  // returns.
  clock.Advance(milliseconds(50));
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0] - start, milliseconds(30));

  thread.PostAndWait([&] {
    // Taken again because the clock has moved on by 50 ms.
    start = task::Now();
    // Earlier: the first task gives way to a new one.
    alarm->Set(start + milliseconds(30));
    alarm->Set(start + milliseconds(10));
  });
  clock.Advance(milliseconds(50));
  // One more entry than before: the replaced 30 ms deadline also lies within the advance and must
  // add nothing.
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[1] - start, milliseconds(10));

  thread.PostAndWait([&] {
    alarm->Set(task::Now() + milliseconds(10));
    alarm->Cancel();
  });
  clock.Advance(milliseconds(50));
  EXPECT_EQ(fired.size(), 2u);
  thread.PostAndWait([&] { alarm.reset(); });
}

}  // namespace
}  // namespace nimbo
