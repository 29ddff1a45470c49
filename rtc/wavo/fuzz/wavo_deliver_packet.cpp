#include "platform/task/test_clock.h"
#include "rtc/wavo/tests/support/participant.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"

namespace wavo::test {

// A member of a room without encryption, who enters again whenever an input has put it out.
struct Target {
  Target() { rooms.signal().reply_template.set_encryption_disabled(true); }

  void Deliver(ByteSpan head, ByteSpan body) {
    if (!member->IsJoinedRoom()) {
      member->LeaveRoom(QuitRoomReason::kUser);
      clock.Advance(std::chrono::seconds(2));
      member->JoinRoom(Entry("fuzz", service::rooms::SignalServer::SignatureFor("fuzz")));
      if (!clock.AdvanceUntil([this] { return member->IsJoinedRoom(); })) __builtin_trap();
    }
    member->DeliverPacket(BuildSignalFrame(head, body), *member->access_server(), task::Now());
    member.members.clear();
  }

  task::TestClock clock;
  service::TestService service;
  service::Rooms& rooms = service.Use<service::Rooms>();
  Participant member;
};

}  // namespace wavo::test

// The first byte is the length of the head; the body follows it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const test_support::ScopedProgramHome home;  // The servers would refuse the token of an earlier run.
  static auto* const target = new wavo::test::Target;
  if (size == 0 || data[0] >= size) return 0;
  const wavo::ByteSpan rest(data + 1, size - 1);
  target->Deliver(rest.first(data[0]), rest.subspan(data[0]));
  return 0;
}
