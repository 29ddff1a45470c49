#include "lite/application/Brisa/util/debug/performance_track.h"

#include <map>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace Zuz::Debug {
namespace {

constexpr const char* gs_PerformaceKey[] = {
    "PerformaceKey_AppLunch",
    "PerformaceKey_WebKitLoadDll",
    "PerformaceKey_WebKitInit",
    "PerformaceKey_AppLoginWndShowUseTime",
    "PerformaceKey_CourseListWndCreateToShow",
    "PerformaceKey_ClassMainWndCreateToShow",
};

// Main thread, to which starts and ends are posted in their order.
std::map<PerformaceKey, quint64> g_startTicks;

const char* NameOf(PerformaceKey key) {
  return static_cast<size_t>(key) < std::size(gs_PerformaceKey) ? gs_PerformaceKey[key] : "ENUM_STRING_NOT_DEF!!!";
}

void TraceSpan(PerformaceKey key, quint64 endTick, int reasonableMs) {
  const auto start = g_startTicks.extract(key);
  ZUZ_REQUIRE(start);
  const quint64 usedMs = endTick - start.mapped();
  if (usedMs < static_cast<quint64>(reasonableMs)) {
    ZUZ_INFO("[Performance] {} useMS:{}/{}", NameOf(key), usedMs, reasonableMs);
  } else {
    ZUZ_ERROR("[Performance] 超过合理时间 {} useMS:{}/{}", NameOf(key), usedMs, reasonableMs);
  }
}

}  // namespace

bool TrackPerformanceStart(PerformaceKey key) {
  const quint64 tick = Util::Time::GetTickCount64();
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [key, tick] { ZUZ_CHECK(g_startTicks.emplace(key, tick).second); });
  return true;
}

bool TrackPerformanceEnd(PerformaceKey key, int reasonableMs) {
  const quint64 tick = Util::Time::GetTickCount64();
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [=] { TraceSpan(key, tick, reasonableMs); });
  return true;
}

}  // namespace Zuz::Debug
