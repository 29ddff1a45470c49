/*
 * Fills two stores past their limits and feeds them incomplete or contradictory entries. Time
 * moves on with every insertion so that the oldest entry is well defined. Each test then asks for
 * one dropped entry and the oldest one kept, which fixes the limit.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/signal/storage_proxy.h"
#include "rtc/wavo/signal/sub_packet_store.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

TEST(StorageProxy, ForgetsTheOldestTokensAndIncompleteOnes) {
  task::TestClock clock;
  const auto store = mistra::PersistStorageFactory::GetStorage("tokens");
  const auto put = [&](StorageProxy& proxy, int user) {
    proxy.PutToken(7, std::to_string(user), {8, 50, 1, "token", "key"});
    clock.Advance(1s);
  };
  StorageProxy earlier_run("", store), this_run("", store);
  for (int user = 0; user < 101; ++user) put(earlier_run, user);
  put(this_run, 101);
  // Users 0 to 101 make 102 tokens; 100 are kept, so 0 and 1 are gone and 2 is the oldest left.
  EXPECT_FALSE(this_run.GetToken(7, "1"));
  EXPECT_EQ(this_run.GetToken(7, "2").value().token, "token");

  const uint8_t only_tag_length[] = {0x08, 0x08};
  store->Put("72aes_token", ByteSpan(only_tag_length));
  EXPECT_FALSE(this_run.GetToken(7, "2"));
  clock.RunUntilIdle();
  EXPECT_EQ(store->GetAllKeys().size(), 99u);
}

TEST(SubPacketStore, TakesOnePiecePerIndexAndDropsTheOldestGroup) {
  SubPacketStore store;
  task::TimePoint now;
  const auto add = [&](uint32_t group, SubPacketInfo piece) -> std::string {
    const auto frame = store.Add({group}, std::move(piece), now += 1ms);
    return frame ? std::string(frame->data(), frame->data() + frame->size()) : "incomplete";
  };
  // Pieces give count, index and data. The x pieces repeat an index, run past the count, or
  // disagree with it.
  for (const SubPacketInfo& piece : {SubPacketInfo{3, 2, "c"}, {3, 2, "x"}, {3, 3, "x"}, {2, 1, "x"}, {3, 0, "a"}}) {
    EXPECT_EQ(add(0, piece), "incomplete");
  }
  EXPECT_EQ(add(0, {3, 1, "b"}), "abc");

  for (uint32_t group = 1; group <= 33; ++group) add(group, {2, 0, "a"});
  // With group 1 dropped, 32 are held. Group 2 is asked first, since adding to group 1 starts it
  // anew and would push group 2 out.
  EXPECT_EQ(add(2, {2, 1, "b"}), "ab");
  EXPECT_EQ(add(1, {2, 1, "b"}), "incomplete");
}

}  // namespace
}  // namespace wavo
