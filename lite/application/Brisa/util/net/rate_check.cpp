#include "lite/application/Brisa/util/net/rate_check.h"

#include <deque>

#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "platform/task/clock.h"

namespace Zuz::Net {

RequestType GetRequestType(const QString& key) {
  constexpr size_t kWarnAt = 6;
  constexpr size_t kDropAt = 11;
  constexpr int64_t kWindowMs = 2000;
  static std::map<QString, std::deque<int64_t>> mapRequest;

  // Monotonic, or setting the clock back would block a busy command until it has caught up.
  const int64_t now = platform::task::NowMs();
  std::deque<int64_t>& times = mapRequest[key];
  times.push_back(now);
  if (times.size() > kDropAt) times.pop_front();

  const auto reached = [&](size_t count) {
    return times.size() >= count && now - times[times.size() - count] <= kWindowMs;
  };
  if (reached(kDropAt)) return kRequestDrop;
  return reached(kWarnAt) ? kRequestWarn : kRequestNormal;
}

RequestType CheckRequestRate(const QString& key) {
  unsigned enabled = 1;
  CSC::GetCommonPairValue("net_request_check", enabled);
  return enabled == 1 ? GetRequestType(key) : kRequestNormal;
}

}  // namespace Zuz::Net
