#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "lite/framework/edubase/context/event.h"

class QWidget;

namespace Zuz::Core {

struct Evt_UserSessionLockStateChange : ZuzEvent<"UserSessionLockStateChange"> {
  bool bLocked = false;
};

bool IsWindowsUserSessionLocked();

}  // namespace Zuz::Core

// Sees every event of the application first: logs and reports input, swallows a button's second click, and opens the
// developer tools. It also follows the screen lock.
class CZuzQAppEvtFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit CZuzQAppEvtFilter(QObject* parent);
  ~CZuzQAppEvtFilter() override;

  // Painting is not recorded.
  QWidget* GetCurrentPaintingWidget() const { return nullptr; }

  bool eventFilter(QObject* receiver, QEvent* event) override;
  // Serves the messages of other clients, which come this way on Windows only.
  bool nativeEventFilter(const QByteArray& type, void* message, long* result) override;
};
