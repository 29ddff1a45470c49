#pragma once

#include <QLabel>
#include <QWidget>

#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "tests/support/qt/application.h"

namespace detail {
// Windows of the classroom are shown on an X server, where the camera preview draws.
struct OnWideDisplay {
  OnWideDisplay() { test_support::StartQtOnDisplay({.width = 1920, .height = 1080}); }
};
}  // namespace detail

// The classroom's windows beside the real video room controller, under this library's host. The room is the one that
// the test gives to Open, or the SDK's own for nullptr.
class RoomWindowsTest : private detail::OnWideDisplay, private detail::KestrelHostStarted, public RoomTest {
 protected:
  explicit RoomWindowsTest(quint64 uin = service::Directory::kTeacher);
  ~RoomWindowsTest() override;

  // Builds the window in the classroom's context. Throws if that fails.
  QWidget& Load(const char* description);

  template <class Widget = QWidget>
  static Widget& Child(const QWidget& parent, const QString& name) {
    auto* child = parent.findChild<Widget*>(name);
    if (!child) throw std::runtime_error("no widget " + name.toStdString());
    return *child;
  }
  static std::string Text(const QWidget& window, const QString& label) {
    return Child<QLabel>(window, label).text().toStdString();
  }
  static void Screenshot(QWidget& window, const QString& name);
};
