#pragma once

#include <QAbstractButton>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/platform/tests/desktop_test.h"
#include "tests/support/wait.h"

// A started client without a browser, on a display with a window manager: a new global context with its core
// controllers, empty settings and the application's event filter. Contexts and windows end with the test.
// Link `window_fixture`.
class WindowTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static CZuzContext* Global() { return Zuz::Core::GetGolobalContext(); }
  // A classroom's context, without its core controllers.
  static CZuzContext* OpenClassRoom(unsigned termId, CZuzContext::ContextType type = CZuzContext::kStudent);

  // Builds a window with its controllers from a description's path. Null if that fails.
  static QWidget* Load(const QString& description, CZuzContext* context = Global());

  // Waits for a window of that class, until it is on screen and has come to rest. Null if none comes.
  template <class Window>
  static Window* AwaitWindow() {
    return static_cast<Window*>(AwaitWindow(Window::staticMetaObject));
  }
  static QWidget* AwaitWindow(const QMetaObject& type);
  // The visible button with that text or object name, or null.
  static QAbstractButton* ButtonOf(const QWidget& window, const QString& textOrName);

  // With the real pointer. Events are delivered when the test next waits.
  void Click(const QWidget& widget) const;
  // Each step is delivered before the next is made, so the dragged widget keeps up as it would for a hand.
  void Drag(QPoint from, QPoint to) const;

  // The texts of the visible labels, buttons and check boxes that do not fit their widgets.
  static QStringList ClippedTexts(const QWidget& window);

  // Writes <name>.png of the screen's part into the folder that $SCREENSHOTS names, if it names one.
  void Screenshot(const QString& name, QRect part) const;
};
