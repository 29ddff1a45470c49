#pragma once

#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "platform/task/timer.h"
#include "rtc/wavo/engine/tests/member.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"

namespace wavo::test {

using namespace std::chrono_literals;
using service::LinkConditions;

// What a receiver made of a sender's stream.
struct Verdict {
  size_t frames_sent = 0;   // From the first that was shown on.
  size_t frames_shown = 0;  // Of those.
  size_t forged = 0;        // Shown but never sent.
  size_t out_of_order = 0;  // Shown after a later one.
  size_t broken = 0;        // Shown without the frame that it refers to.
  task::Duration longest_freeze{};
  size_t audio_sent = 0;     // From the first decoded on.
  size_t audio_decoded = 0;  // Of those.
  task::Duration worst_skew{};

  double frame_share() const { return frames_sent == 0 ? 0 : double(frames_shown) / frames_sent; }
  double audio_share() const { return audio_sent == 0 ? 0 : double(audio_decoded) / audio_sent; }
};

std::ostream& operator<<(std::ostream& out, const Verdict& v);

// What is still on its way at the end is not counted.
Verdict Judge(const Member& sender, const Member& receiver, task::Duration in_flight = 1500ms);

// A room of two, who publish their camera and their voice and watch each other, and of whoever joins them later.
class Call {
 public:
  // Another tag gives other names, for a call in the same home, where a token of another service is stored.
  explicit Call(const std::string& tag = "")
      : ann(std::make_shared<Member>("ann" + tag)), bob(std::make_shared<Member>("bob" + tag)) {
    ann->set_peer(bob.get());
    bob->set_peer(ann.get());
    speaking_.StartRepeating(20ms, [this] {
      for (Member* member : members_) {
        member->Speak();
        member->Listen();
      }
    });
    filming_.StartRepeating(std::chrono::microseconds(1'000'000 / kFrameRate), [this] {
      for (Member* member : members_) member->Film();
    });
  }

  // Every engine goes before any member, since engines tell their members of each other.
  ~Call() {
    speaking_.Stop();
    filming_.Stop();
    for (Member* member : members_) member->Destroy();
  }

  // The same each way, with the relay 50 ms away, so that a round trip takes 100 ms.
  void Shape(const std::string& user, LinkConditions conditions) {
    conditions.delay += 50ms;
    rooms.ports().link(user).SetUdp(conditions);
  }
  void ShapeBoth(const LinkConditions& conditions) {
    Shape(ann->name(), conditions);
    Shape(bob->name(), conditions);
  }
  void Begin(task::Duration limit = 10s) {
    for (Member* member : {ann.get(), bob.get()}) {
      member->Join();
      member->PublishAudio();
      member->PublishVideo();
    }
    ASSERT_TRUE(clock.AdvanceUntil([&] { return ann->Knows(*bob) && bob->Knows(*ann); }, limit));
    ann->Watch(*bob);
    bob->Watch(*ann);
  }
  // Joins as audience, and watches ann.
  std::shared_ptr<Member> Latecomer(const std::string& name) {
    auto member = std::make_shared<Member>(name);
    member->set_peer(ann.get());
    members_.push_back(member.get());
    latecomers_.push_back(member);
    member->Join(WavoRole::kAudience);
    EXPECT_TRUE(clock.AdvanceUntil([&] { return member->Knows(*ann); }, 10s));
    member->Watch(*ann);
    return member;
  }
  // Destroys the member's engine where it stands, in the room or not.
  void Drop(Member& member) {
    std::erase(members_, &member);
    member.Destroy();
  }
  void Forget() {
    for (Member* member : members_) member->ForgetReceived();
  }

  task::TestClock clock;
  // The engine's shared threads end with each call, before the next test moves to a home of its own.
  struct EngineServices {
    EngineServices() { Engine::Initialize({}); }
    ~EngineServices() { Engine::Terminate(); }
  } engine_services;
  service::TestService service;
  service::Rooms& rooms = service.Use<service::Rooms>();
  const std::shared_ptr<Member> ann;
  const std::shared_ptr<Member> bob;
  const std::vector<std::pair<Member*, Member*>> ways{{ann.get(), bob.get()}, {bob.get(), ann.get()}};

 private:
  std::vector<Member*> members_{ann.get(), bob.get()};
  std::vector<std::shared_ptr<Member>> latecomers_;
  task::Timer speaking_;
  task::Timer filming_;
};

}  // namespace wavo::test
