#pragma once

#include <QString>
#include <cstdlib>
#include <optional>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/framework/edubase/tests/test_host.h"
#include "tests/service/local_service.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

// The display, a local service and the browser engine, which starts once for the process, so that all the tests of
// web courseware share them.
struct CoursewareEngine {
  test_support::Display* display = nullptr;
  service::LocalService* service = nullptr;
};

inline CoursewareEngine StartCoursewareEngine() {
  static std::optional<service::LocalService> service;
  static test_support::Display* display = nullptr;
  if (!service) {
    display = &test_support::StartQtOnDisplay();
    TestHost::Install();
    service.emplace(test_support::ProgramHome() / "service");
    setenv("CLASSROOM_SETTINGS", service->settings_file().c_str(), 1);
    const QString cache = QString::fromStdString(test_support::ProgramHome() / "web/");
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestAgent", false, 0, nullptr);
  }
  return {display, &*service};
}
