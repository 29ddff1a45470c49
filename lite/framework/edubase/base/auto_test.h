#pragma once

#include <QObject>

// Relays what message boxes and toasts show to the automation-test server.
class ZuzAutoTestHelp : public QObject {
  Q_OBJECT

 public:
  static ZuzAutoTestHelp* GetInstance();

 signals:
  void SendMsg(const QString& kind, const QString& content);

 public slots:
  void OnSendMsg(const QString& kind, const QString& content);
};

namespace ZuzAutoTest {
// Whether the command line names an automation-test port.
bool isAutoTest();
}  // namespace ZuzAutoTest
