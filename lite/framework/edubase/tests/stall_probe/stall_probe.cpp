// Starts crash reporting before the application object, as the client does, then does what its argument says.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <thread>

#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/framework/edubase/bugreport/bug_report.h"

namespace {

constexpr int kSettleMs = 300;
// After the start has sent what earlier runs stored, 4 s in, so that this run's stall waits for the next.
constexpr int kBlockAtMs = 5000;
constexpr auto kBlock = std::chrono::seconds(5);
constexpr int kQuietMs = 6000;
// Long enough for the stall records of the last run, sent 4 s after the start.
constexpr int kSendMs = 7000;

}  // namespace

// The slot that the stall record must name.
extern "C" __attribute__((noinline)) void BlockingSlot() { std::this_thread::sleep_for(kBlock); }

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? argv[1] : "";
  ZuzBugReport::Init({.isLite = true});
  QApplication application(argc, argv);
  const auto quit = [] {
    nettle::BghLogicManager::sharedManager().waitUntilIdle();
    QApplication::quit();
  };
  if (mode == "block") {
    QTimer::singleShot(kBlockAtMs, [] { BlockingSlot(); });
    QTimer::singleShot(kBlockAtMs + kSettleMs, quit);
  } else if (mode == "modal") {
    QTimer::singleShot(kSettleMs, [] {
      QDialog dialog;
      QTimer::singleShot(kQuietMs, &dialog, &QDialog::accept);
      dialog.exec();
    });
    QTimer::singleShot(kSettleMs * 2, quit);
  } else if (mode == "idle") {
    QTimer::singleShot(kQuietMs, quit);
  } else {
    QTimer::singleShot(kSendMs, quit);
  }
  return application.exec();
}
