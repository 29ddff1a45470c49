#include <numeric>
#include <random>

#include "lite/application/Brisa/module/core/PushCheck/reliable_sequence.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "tests/service/delivery/reliable_pushes.h"

namespace {

using namespace std::chrono_literals;
using service::Directory;
using test_support::WaitFor;
using testing::ElementsAre;
using testing::IsEmpty;
using Zuz::ReliablePush::PushMsg;
using Zuz::ReliablePush::Sequence;

std::vector<int64_t> Ready(Sequence& sequence) {
  std::vector<int64_t> numbers;
  for (const PushMsg& push : sequence.TakeReady()) numbers.push_back(push.msgSeq);
  return numbers;
}

TEST(ReliableSequence, AGapIsGivenUpOnlyWhenItsFetchHasEnded) {
  Sequence sequence;
  EXPECT_EQ(sequence.Accept({.msgSeq = 10}), Sequence::Arrival::kNewBaseline);
  EXPECT_EQ(sequence.Accept({.msgSeq = 13}), Sequence::Arrival::kOpensGap);
  const std::vector<int64_t> missing = sequence.BeginFetch();
  EXPECT_THAT(missing, ElementsAre(11, 12));
  EXPECT_THAT(sequence.BeginFetch(), IsEmpty());
  EXPECT_THAT(Ready(sequence), IsEmpty());
  sequence.StorePulled(12, PushMsg{.msgSeq = 12});
  sequence.EndFetch(missing);
  EXPECT_THAT(Ready(sequence), ElementsAre(12, 13));

  EXPECT_EQ(sequence.Accept({.msgSeq = 1013}), Sequence::Arrival::kOpensGap);
  EXPECT_EQ(sequence.BeginFetch().size(), 500u);
  EXPECT_EQ(sequence.Accept({.msgSeq = 2014}), Sequence::Arrival::kNewBaseline);
  EXPECT_THAT(Ready(sequence), IsEmpty());
}

using ReliablePush = ClientTest;

TEST_F(ReliablePush, TenThousandArriveOnceAndInOrderOverABadChannel) {
  // A client fetches at most 500 numbers back, so that is how far the service may run ahead.
  constexpr int kWave = 500;
  constexpr int kPerDimension = 5000;
  CCoreControllerBase* room = OpenClassRoom();
  Zuz::Core::AddCoreController(room->GetZuzContext(), "IReliablePushCheckCoreController");
  std::vector<int> forRoom;
  std::vector<int> forUser;
  Zuz::Net::RegeditSCPush(room, "0x210_0x4", [&](const std::string& body) { forRoom.push_back(std::stoi(body)); });
  Zuz::Net::RegeditSCPush(room, "0x210_0x4d", [&](const std::string& body) { forUser.push_back(std::stoi(body)); });

  commands_.FilterPushes([random = std::mt19937(1)](uint64_t, const codec::QAppRequest& push) mutable {
    using Delays = std::vector<std::chrono::milliseconds>;
    const int number = std::stoi(push.body());
    // The very last is lost, for the poll to find. The ends of the other waves come, which spares the wait for it.
    if (number == kPerDimension) return Delays();
    if (number % kWave == 0) return Delays{0ms};
    const Delays fates[] = {{}, {0ms, 30ms}, {20ms}, {2500ms}, {0ms}, {0ms}, {0ms}, {0ms}};
    return fates[random() % std::size(fates)];
  });

  auto& pushes = service_.Use<service::ReliablePushes>();
  for (int number = 0; number <= kPerDimension; ++number) {
    pushes.SendToRoom(Directory::kTermId, 0x4, std::to_string(number));
    pushes.SendToUser(Directory::kTermId, Directory::kTeacher, 0x4d, std::to_string(number));
    if (number % kWave != 0) continue;
    ASSERT_TRUE(WaitFor([&] { return std::ssize(forRoom) > number && std::ssize(forUser) > number; })) << number;
  }
  std::vector<int> expected(kPerDimension + 1);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(forRoom, expected);
  EXPECT_EQ(forUser, expected);
}

}  // namespace
