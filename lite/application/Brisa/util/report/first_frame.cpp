#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace Zuz::DataReport {
namespace {

constexpr quint64 kJustEnteredMs = 5000;

// By user and stream type.
std::map<std::pair<quint64, int>, quint64> g_videoSeenTicks;
quint64 g_enterRoomTick = 0;

}  // namespace

void OnEnterRoomSucceed() { g_enterRoomTick = Util::Time::GetTickCount64(); }

void OnUserHasVideo(CCoreControllerBase*, quint64 uin, int streamType) {
  g_videoSeenTicks.try_emplace({uin, streamType}, Util::Time::GetTickCount64());
}

void ReportRenderFirstFrame(quint64 uin, int streamType) {
  if (uin == 0) uin = Core::GetSelfTinyID();
  CReport report("FirstFrameTime");
  report.Val(2, uin == Core::GetSelfTinyID()).Val(3, streamType);
  if (const auto seen = g_videoSeenTicks.extract({uin, streamType})) {
    const quint64 now = Util::Time::GetTickCount64();
    report.Val(1, now - seen.mapped()).Val(4, now - g_enterRoomTick < kJustEnteredMs);
  }
  report.Submit(Core::GetGoloableController());
}

void ClearReportRenderFirstFrame() { g_videoSeenTicks.clear(); }

}  // namespace Zuz::DataReport
