#include "lite/framework/edubase/base/auto_test.h"

#include <QCoreApplication>

ZuzAutoTestHelp* ZuzAutoTestHelp::GetInstance() {
  static ZuzAutoTestHelp instance;
  return &instance;
}

void ZuzAutoTestHelp::OnSendMsg(const QString& kind, const QString& content) { emit SendMsg(kind, content); }

bool ZuzAutoTest::isAutoTest() {
  // The arguments are unknown until the application object exists; that answer must not be remembered.
  if (!QCoreApplication::instance()) return false;
  static const bool named = !QCoreApplication::arguments().filter("auto_test_zuz_on_port").isEmpty();
  return named;
}
