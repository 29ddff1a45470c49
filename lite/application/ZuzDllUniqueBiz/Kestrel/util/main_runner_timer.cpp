/*
 * Lets Qt's event loop drive the main runner of platform::task. Both the timer and the delayed
 * post first make sure that a socket notifier watches the runner's descriptor, then hand their
 * work to the runner itself.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "platform/task/main_runner.h"

namespace Zuz {
namespace {

// Main thread. One notifier for the application's life; others may turn the runner as well, which does no harm.
void TurnMainRunnerFromQt() {
  static bool installed = false;
  // Without an application object the flag stays unset, so a later call tries again.
  if (installed || !QCoreApplication::instance()) return;
  installed = true;
  auto* notifier =
      new QSocketNotifier(platform::task::MainRunnerDescriptor(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, &platform::task::RunMainTasks);
}

}  // namespace

MainRunnerTimer::MainRunnerTimer() : timer_(platform::task::MainRunner()) { TurnMainRunnerFromQt(); }

void MainRunnerTimer::Start(std::chrono::milliseconds delay, std::function<void()> callback) {
  timer_.Start(delay, std::move(callback));
}

void PostOnMainRunner(QObject* receiver, std::chrono::milliseconds delay, std::function<void()> callback) {
  TurnMainRunnerFromQt();
  // The guard is read when the delay is over. A receiver that is null from the start drops the
  // callback too.
  platform::task::MainRunner()->PostDelayed(delay, [guard = QPointer(receiver), callback = std::move(callback)] {
    if (guard) callback();
  });
}

}  // namespace Zuz
