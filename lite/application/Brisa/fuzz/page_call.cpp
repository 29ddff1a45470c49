// The first byte chooses one of the page calls, and the rest is its parameter.

#include <QApplication>
#include <QTimer>

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/application/pellixwrapper/proto_callback.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"
#include "tests/support/home.h"

namespace {

constexpr int kAnswerDelayMs = 5;

// Answers every command at once, so that no request outlives its input.
struct OfflineMessaging : SmallHost::Messaging {
  void SendProto(const std::string&, const std::string&, IProtoCallBack* callback) override {
    callback->OnError(kOffline, "offline");
  }
  static constexpr int kOffline = -1;
};

// The only programs on the path write down what they were asked to open.
void RecordSystemActions() {
  const std::filesystem::path programs = test_support::ProgramHome() / "bin";
  for (const char* name : {"xdg-open", "xdg-mime"}) {
    test_support::WriteFile(programs / name, "#!/bin/sh\necho \"$@\" >> \"$HOME/opened\"\n");
    std::filesystem::permissions(programs / name, std::filesystem::perms::owner_all);
  }
  setenv("PATH", programs.c_str(), 1);
  unsetenv("DISPLAY");
}

// Nobody answers a question: a dialog that waits for the user is closed as soon as it runs.
void TurnDownDialogs() {
  auto* user = new QTimer(qApp);
  QObject::connect(user, &QTimer::timeout, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  user->start(kAnswerDelayMs);
}

void StartClient() {
  static const test_support::ScopedProgramHome home;
  RecordSystemActions();
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  TurnDownDialogs();
  ZuzRuntime::Instance()->SetRunType(new SmallHost, AppZuz);
  BaseLib::Debug::Init_RunInMainThread({});
  SmallHost::Register<OfflineMessaging>("IJorumCoreController");
  SmallHost::Register<SmallHost::User>("ILoginCoreController");
}

void DeleteWindows() {
  QCoreApplication::processEvents();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<CZuzRootWindowWidget*>(window)) window->deleteLater();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!qApp) StartClient();
  if (size == 0) return 0;
  static const QStringList names = ZuzWebKitBaseJsHandler::Names();
  auto* controller = new CUIZuzWebKitControllerBase(new CZuzRootWindowWidget);
  controller->InitController(Zuz::Core::GetGolobalContext(), "IUIZuzWebKitControllerBase", {}, false);

  const QString param = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  QString answer;
  const bool handled = ZuzWebKitBaseJsHandler(controller).HandleJSCall(names[data[0] % names.size()], param, answer);
  if (!handled || !platform::ParseJsonObject(answer.toStdString())) std::abort();
  DeleteWindows();
  return 0;
}
