// Two engines in a room of the local service, over real sockets and shaped links, on the test clock.
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "platform/task/timer.h"
#include "rtc/wavo/engine/tests/member.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;
using service::LinkConditions;

// What a receiver made of a sender's stream, once the call is over.
struct Verdict {
  size_t frames_sent = 0;   // From the first that was shown on.
  size_t frames_shown = 0;  // Of those.
  size_t forged = 0;        // Shown but never sent.
  size_t out_of_order = 0;  // Shown after a later one.
  task::Duration longest_freeze{};
  size_t audio_sent = 0;     // From the first decoded on.
  size_t audio_decoded = 0;  // Of those.
  task::Duration worst_skew{};

  double frame_share() const { return frames_sent == 0 ? 0 : double(frames_shown) / frames_sent; }
  double audio_share() const { return audio_sent == 0 ? 0 : double(audio_decoded) / audio_sent; }
};

std::ostream& operator<<(std::ostream& out, const Verdict& v) {
  return out << "frames " << v.frames_shown << "/" << v.frames_sent << " forged " << v.forged << " reordered "
             << v.out_of_order << " freeze " << v.longest_freeze / 1ms << " ms, audio " << v.audio_decoded << "/"
             << v.audio_sent << ", skew " << v.worst_skew / 1ms << " ms";
}

// What is still on its way at the end is not counted.
Verdict Judge(const Member& sender, const Member& receiver, task::Duration in_flight = 1500ms) {
  const Sent sent = sender.sent();
  const Received received = receiver.received();
  Verdict verdict;
  const task::TimePoint end = task::Now() - in_flight;

  size_t first = Received::kForged, latest = 0;
  std::set<size_t> shown;
  for (size_t i = 0; i < received.frames.size(); ++i) {
    const size_t place = received.frames[i];
    if (place == Received::kForged) {
      ++verdict.forged;
      continue;
    }
    if (first == Received::kForged) first = place;
    if (place < latest) ++verdict.out_of_order;
    latest = std::max(latest, place);
    shown.insert(place);
    if (i > 0)
      verdict.longest_freeze = std::max(verdict.longest_freeze, received.frame_times[i] - received.frame_times[i - 1]);
  }
  for (size_t place = first; place < sent.frames.size() && sent.frame_times[place] < end; ++place) {
    ++verdict.frames_sent;
    verdict.frames_shown += shown.contains(place);
  }

  std::vector<std::pair<task::TimePoint, uint16_t>> audio;
  for (const auto& [sequence, time] : sent.audio) audio.emplace_back(time, sequence);
  std::ranges::sort(audio);
  const auto begins =
      std::ranges::find_if(audio, [&](const auto& entry) { return received.audio.contains(entry.second); });
  for (auto it = begins; it != audio.end() && it->first < end; ++it) {
    ++verdict.audio_sent;
    verdict.audio_decoded += received.audio.contains(it->second);
  }
  for (const task::Duration skew : received.skews)
    verdict.worst_skew = std::max(verdict.worst_skew, skew < 0s ? -skew : skew);
  std::cout << sender.name() << " to " << receiver.name() << ": " << verdict << "\n";
  return verdict;
}

class CallTest : public testing::Test {
 protected:
  CallTest() {
    ann->set_peer(bob.get());
    bob->set_peer(ann.get());
    speaking_.StartRepeating(20ms, [this] {
      for (Member* member : {ann.get(), bob.get()}) {
        member->Speak();
        member->Listen();
      }
    });
    filming_.StartRepeating(std::chrono::microseconds(1'000'000 / kFrameRate), [this] {
      for (Member* member : {ann.get(), bob.get()}) member->Film();
    });
  }

  // The same each way, with the relay 50 ms away, so that a round trip takes 100 ms.
  void Shape(const std::string& user, LinkConditions conditions) {
    conditions.delay += 50ms;
    rooms.ports().link(user).SetUdp(conditions);
  }
  void ShapeBoth(const LinkConditions& conditions) {
    Shape("ann", conditions);
    Shape("bob", conditions);
  }

  // Both publish their camera and their voice, and watch each other.
  void Call() {
    for (Member* member : {ann.get(), bob.get()}) {
      member->Join();
      member->PublishAudio();
      member->PublishVideo();
    }
    ASSERT_TRUE(clock.AdvanceUntil([&] { return ann->Knows(*bob) && bob->Knows(*ann); }, 10s));
    ann->Watch(*bob);
    bob->Watch(*ann);
  }

  task::TestClock clock;
  service::TestService service;
  service::Rooms& rooms = service.Use<service::Rooms>();
  const std::shared_ptr<Member> ann = std::make_shared<Member>("ann");
  const std::shared_ptr<Member> bob = std::make_shared<Member>("bob");

 private:
  task::Timer speaking_;
  task::Timer filming_;
};

TEST_F(CallTest, CleanLinkDeliversEveryFrameIntactAndInSync) {
  ShapeBoth({});
  Call();
  clock.Advance(20s);
  for (const auto& [from, to] : {std::pair(ann, bob), std::pair(bob, ann)}) {
    const Verdict verdict = Judge(*from, *to);
    SCOPED_TRACE(testing::Message() << from->name() << " to " << to->name() << ": " << verdict);
    EXPECT_EQ(verdict.forged, 0u);
    EXPECT_EQ(verdict.out_of_order, 0u);
    EXPECT_GT(verdict.frames_sent, 15u * 17);
    EXPECT_EQ(verdict.frames_shown, verdict.frames_sent);
    EXPECT_EQ(verdict.audio_decoded, verdict.audio_sent);
    EXPECT_LT(verdict.worst_skew, 200ms);
  }
}

struct Lossy {
  const char* name;
  LinkConditions link;
  double least_frames;
  double least_audio;
  task::Duration longest_freeze;
};

class LossyCallTest : public CallTest, public testing::WithParamInterface<Lossy> {};

TEST_P(LossyCallTest, KeepsPlaying) {
  ShapeBoth(GetParam().link);
  Call();
  clock.Advance(60s);
  for (const auto& [from, to] : {std::pair(ann, bob), std::pair(bob, ann)}) {
    const Verdict verdict = Judge(*from, *to);
    SCOPED_TRACE(testing::Message() << from->name() << " to " << to->name() << ": " << verdict);
    EXPECT_EQ(verdict.forged, 0u);
    EXPECT_EQ(verdict.out_of_order, 0u);
    EXPECT_GE(verdict.frame_share(), GetParam().least_frames);
    EXPECT_GE(verdict.audio_share(), GetParam().least_audio);
    EXPECT_LE(verdict.longest_freeze, GetParam().longest_freeze);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LossyCallTest,
    testing::Values(Lossy{"TenPercent", {.loss = 0.1, .reordering = 0.05, .jitter = 30ms}, 1.0, 0.99, 400ms},
                    Lossy{"TwentyPercent", {.loss = 0.2, .reordering = 0.05, .jitter = 30ms}, 0.97, 0.97, 1500ms}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wavo::test
