#include "lite/application/Brisa/util/core/server_time.h"

#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace Zuz::Core {
namespace {

// Kept, because the time is asked for with every frame.
INtpCheckTimeCoreController* ServerClock() {
  static INtpCheckTimeCoreController* clock = nullptr;
  static QPointer<CCoreControllerBase> controller;
  if (!controller || !controller->HasContext()) {
    clock = FindGlobalController<INtpCheckTimeCoreController>();
    controller = dynamic_cast<CCoreControllerBase*>(clock);
  }
  return clock;
}

}  // namespace

quint64 GetServerTimeInMillisecond(bool noFallback) {
  if (IsExitingApp() || !GetGolobalContext()) return Util::Time::GetRegulatedMilliTimeAsquint64();
  if (auto* clock = ServerClock()) return clock->GetServerTimeInMillisecond(noFallback);
  if (noFallback) return 0;
  ZUZ_FAULT();
  return Util::Time::GetRegulatedMilliTimeAsquint64();
}

}  // namespace Zuz::Core
