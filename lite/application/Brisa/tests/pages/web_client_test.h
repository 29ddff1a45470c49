#pragma once

#include <gmock/gmock.h>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/runtime.h"
#include "tests/service/messaging/commands.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The real client with the real browser, on a display, against the local service. The browser starts only once, so all
// tests share it and the service; each has a new global context and has not logged in.
class WebClientTest : public testing::Test {
 protected:
  static constexpr quint64 kUin = service::Directory::kTeacher;
  static constexpr char kSuccess[] = R"({"retcode":0, "msg":"success", "result":""})";
  // Makes whatever call it is told to, and tells the test of every call that it gets.
  static constexpr char kProbePage[] = "https://course.quillon.test/pages/probe.html";

  explicit WebClientTest(AppRunType runType = AppZuz);
  ~WebClientTest() override;

  static service::LocalService& Service();
  static service::Commands& Commands() { return Service().Use<service::Commands>(); }
  static ILoginCoreController& Login() { return *Zuz::Core::FindGlobalController<ILoginCoreController>(); }
  static test_support::Display& Screen() { return *test_support::Display::Current(); }

  void StartLogin();
  testing::AssertionResult LogsIn();

  // Opens the probe page in a window, and waits until it has loaded.
  void OpenPage(CZuzContext* context = Zuz::Core::GetGolobalContext());
  // The answer that the page gets.
  QString Call(const QString& name, const QString& param = {});
  // The arguments of the next call of that function in any probe page. Throws if none comes.
  QStringList Heard(const QString& function);
  static bool HasHeard(const QString& function);

  // Waits for a visible window of that class. Throws if none comes.
  template <class Window>
  static Window* Shown() {
    return static_cast<Window*>(Shown(Window::staticMetaObject));
  }
  static QWidget* Shown(const QMetaObject& type);
  // Writes <name>.png into the folder that $SCREENSHOTS names, if it names one.
  static void Screenshot(const QString& name, QWidget& window);
  int Traced(const QString& text) const { return traces_.filter(text).size(); }

  QPointer<CUIZuzWebKitControllerBase> page_;
  QPointer<CZuzRootWindowWidget> window_;
  std::string ticket_;
  QStringList traces_;

 private:
  QPointer<CCoreControllerBase> listener_;
  std::optional<int> loginResult_;
};
