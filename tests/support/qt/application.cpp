#include "tests/support/qt/application.h"

#include <gtest/gtest.h>

#include <QApplication>

// Null unless the program is built with the address sanitizer.
extern "C" [[gnu::weak]] void __lsan_disable();
extern "C" [[gnu::weak]] void __lsan_enable();

namespace test_support {
namespace {

std::optional<Display> display;
std::optional<QApplication> application;

// Qt must end before the program's static objects do, and before its X server.
class Teardown : public testing::Environment {
  void TearDown() override { EndQt(); }
};
[[maybe_unused]] const auto* const teardown = testing::AddGlobalTestEnvironment(new Teardown);

void Start(const char* platform) {
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", platform);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, display.has_value());
  // Qt's offscreen platform never frees the screen that it makes here.
  if (__lsan_disable) __lsan_disable();
  application.emplace(argc, argv);
  if (__lsan_enable) __lsan_enable();
  qunsetenv("QT_QPA_PLATFORM");
  QApplication::setQuitOnLastWindowClosed(false);
  SetWhileWaiting(ProcessEvents);
}

}  // namespace

Display& StartQtOnDisplay(const DisplayOptions& options) {
  if (!display) {
    if (application) throw std::logic_error("this program has already started Qt without a display");
    display.emplace(options);
    Start("xcb");
  }
  return *display;
}

void StartQtOffscreen() {
  if (!application) Start("offscreen");
}

void EndQt() {
  SetWhileWaiting(nullptr);
  if (application) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // As exec() would.
  application.reset();
  display.reset();
}

void ProcessEvents() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace test_support
