// Takes Kestrel's place. It writes what happens to ~/events, and does what a URL "vykzuzproto://test/<deed>" asks.

#include <fstream>
#include <thread>

#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "platform/task/test_clock.h"

namespace {

using namespace Zuz::Core;

// The main thread never returns to its event loop, while the watchdog's time flies.
void FreezeInAClass() {
  StartClassRoom(1234, {}, kEnterAsStudent);
  for (;;) {
    platform::task::TestClock::Current()->Advance(std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ExitOnceThePairIsKnown() {
  QString value;
  if (!Zuz::CSC::GetCommonPairValue("Greeting", value)) return QTimer::singleShot(20, ExitOnceThePairIsKnown);
  SmallHost::record("pair " + value.toStdString());
  ExitApp();
}

void OnUrl() {
  const QString url = ZuzGetCommandLine();
  SmallHost::record("url " + url.toStdString());
  if (url.endsWith("/exit")) ExitApp({}, 7, "touch", QDir::homePath() + "/a||" + QDir::homePath() + "/b");
  if (url.endsWith("/restart")) RestartApp(1234, kCloudTypeNew, "more=1");
  if (url.endsWith("/freeze")) FreezeInAClass();
  if (url.endsWith("/pair")) ExitOnceThePairIsKnown();
}

class Host final : public SmallHost {
  QWidget* GetOrCreateAppBizUI(AppBizUIType type) override {
    record("arguments " + QCoreApplication::arguments().join(' ').toStdString());
    if (const unsigned termId = Zuz::VykZuzProto::GetPendingStartCourseInfo().termId)
      record("pending " + std::to_string(termId));
    GetGoloableController()->Listen<Event::Evt_SetUrlSchemes>([] { OnUrl(); });
    GetGoloableController()->Listen<Event::Evt_AppWillQuit>([] { record("will quit"); });
    return SmallHost::GetOrCreateAppBizUI(type);
  }
};

}  // namespace

extern "C" BaseLib::ICoreApplicationHost* GetCoreApplication() {
  SmallHost::record = [](const std::string& line) {
    std::ofstream(QDir::homePath().toStdString() + "/events", std::ios::app) << line << '\n';
  };
  if (qEnvironmentVariableIsSet("USE_TEST_CLOCK")) static platform::task::TestClock clock;
  static Host host;
  return &host;
}

extern "C" int RunWebHelper(int argc, char**) { return 40 + argc; }
