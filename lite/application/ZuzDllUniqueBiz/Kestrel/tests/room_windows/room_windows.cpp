/*
 * Sets up the library's host and the address lookups for tests of classroom windows, loads windows
 * into the classroom's context, and removes leftover root windows after the rooms have closed.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/room_windows/room_windows.h"

#include <QApplication>
#include <QDir>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "tests/service/site/ip_lookups.h"

RoomWindowsTest::RoomWindowsTest(quint64 uin) : RoomTest(uin) {
  GetCoreApplication()->OnAppCoreEvent(BaseLib::ICoreApplicationHost::ACE_GlobalControllersAdded, {}, {});
  service_.Use<service::IpLookups>();
}

RoomWindowsTest::~RoomWindowsTest() {
  CloseClassRooms();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Only windows without a parent are deleted, since a child goes with its parent.
    if (!window->parent() && qobject_cast<CZuzRootWindowWidget*>(window)) window->deleteLater();
  }
  test_support::ProcessEvents();
}

QWidget& RoomWindowsTest::Load(const char* description) {
  QWidget* window = nullptr;
  // Failure shows only as a pointer that stays null.
  Zuz::Core::CreateGFObjectInContext(classroom->GetContextID(), description, &window);
  if (!window) throw std::runtime_error(std::string("cannot load ") + description);
  return *window;
}

void RoomWindowsTest::Screenshot(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("SCREENSHOTS");
  // Without a SCREENSHOTS folder nothing is written, so ordinary runs leave no pictures.
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grab().save(folder + '/' + name + ".png");
}
