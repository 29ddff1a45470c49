#include "tests/service/core/link_shaper.h"

#include <algorithm>

namespace service {

void LinkShaper::Set(const LinkConditions& conditions) {
  const std::lock_guard lock(mutex_);
  conditions_ = conditions;
}

LinkConditions LinkShaper::conditions() const {
  const std::lock_guard lock(mutex_);
  return conditions_;
}

std::vector<LinkShaper::Time> LinkShaper::Datagram(size_t size, Time now) {
  const std::lock_guard lock(mutex_);
  if (conditions_.black_out || Loses() || busy_until_ - now > conditions_.queue_limit) return {};
  Time delay = Transmit(size, now);
  if (Chance(conditions_.reordering)) delay += conditions_.reorder_delay;
  return std::vector<Time>(Chance(conditions_.duplication) ? 2 : 1, delay);
}

LinkShaper::Time LinkShaper::StreamBytes(size_t size, Time now) {
  const std::lock_guard lock(mutex_);
  return Transmit(size, now);
}

bool LinkShaper::Chance(double probability) { return std::uniform_real_distribution()(random_) < probability; }

// Bursts are a chain of two states whose long-run share of the losing one is `loss`.
bool LinkShaper::Loses() {
  const auto [loss, burst] = std::pair(conditions_.loss, conditions_.burst);
  if (burst <= 1 || loss >= 1) return Chance(loss);
  in_burst_ = in_burst_ ? !Chance(1 / burst) : Chance(loss / (burst * (1 - loss)));
  return in_burst_;
}

LinkShaper::Time LinkShaper::Transmit(size_t size, Time now) {
  const uint64_t rate = conditions_.bits_per_second;
  busy_until_ = rate ? std::max(busy_until_, now) + Time(size * 8 * Time::period::den / rate) : now;
  const Time jitter(std::uniform_int_distribution<Time::rep>(0, Time(conditions_.jitter).count())(random_));
  last_arrival_ = std::max(last_arrival_, busy_until_ + conditions_.delay + jitter);
  return last_arrival_ - now;
}

}  // namespace service
