/*
 * Checks the link shaper's loss, duplication, rate limit and ordering by feeding it datagrams at
 * made-up times, so nothing waits on a real clock. Statistical checks turn 100,000 datagrams into
 * a string of digits and measure how often a pattern occurs.
 */
#include "tests/service/core/link_shaper.h"

#include <gmock/gmock.h>

namespace service {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// One character for each datagram: the number of copies that arrive.
std::string Fates(uint32_t seed, const LinkConditions& conditions) {
  LinkShaper shaper(seed);
  shaper.Set(conditions);
  std::string fates;
  for (int i = 0; i < 100'000; ++i) fates += std::to_string(shaper.Datagram(100, i * 1ms).size());
  return fates;
}

double Share(const std::string& fates, std::string_view run) {
  double count = 0;
  // Moving on by one character counts overlapping runs: \"000\" holds \"00\" twice.
  for (size_t at = 0; (at = fates.find(run, at)) != fates.npos; ++at) ++count;
  return count / fates.size();
}

TEST(LinkShaper, LossFollowsTheConditionsAndTheSeed) {
  const LinkConditions bursts{.loss = 0.2, .burst = 4};
  const std::string fates = Fates(1, bursts);
  EXPECT_NEAR(Share(fates, "0"), 0.2, 0.01);
  // \"10\" marks where a burst begins, so losses divided by bursts is the mean burst length.
  EXPECT_NEAR(Share(fates, "0") / Share(fates, "10"), 4, 0.2);
  EXPECT_TRUE(fates == Fates(1, bursts));
  EXPECT_FALSE(fates == Fates(2, bursts));

  EXPECT_NEAR(Share(Fates(1, {.loss = 0.2}), "00"), 0.04, 0.005);
  EXPECT_NEAR(Share(Fates(1, {.duplication = 0.1}), "2"), 0.1, 0.005);
  EXPECT_EQ(Share(Fates(1, {.black_out = true}), "0"), 1);
}

TEST(LinkShaper, ARateLimitQueuesAndThenDrops) {
  LinkShaper shaper;
  shaper.Set({.delay = 50ms, .bits_per_second = 80'000, .queue_limit = 150ms});
  // 1000 bytes take 100 ms at this rate, plus 50 of delay. The second waits 100 more; the third
  // would wait 200, over the limit.
  EXPECT_THAT(shaper.Datagram(1000, 1s), ElementsAre(150ms));
  EXPECT_THAT(shaper.Datagram(1000, 1s), ElementsAre(250ms));
  EXPECT_THAT(shaper.Datagram(1000, 1s), ElementsAre());
  // Stream bytes queue past the limit: 200 + 100 + 50.
  EXPECT_EQ(shaper.StreamBytes(1000, 1s), 350ms);
}

TEST(LinkShaper, OnlyReorderingChangesTheOrder) {
  const auto keeps_order = [](const LinkConditions& conditions) {
    LinkShaper shaper;
    shaper.Set(conditions);
    std::vector<LinkShaper::Time> arrivals;
    for (auto now = 0ms; now < 1s; ++now) arrivals.push_back(now + shaper.Datagram(100, now).at(0));
    return std::ranges::is_sorted(arrivals);
  };
  EXPECT_TRUE(keeps_order({.jitter = 30ms}));
  EXPECT_FALSE(keeps_order({.reordering = 0.1}));
}

}  // namespace
}  // namespace service
