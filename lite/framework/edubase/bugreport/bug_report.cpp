#include "lite/framework/edubase/bugreport/bug_report.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>

#include "lite/NettleCocoa/Interface/nettle.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/system/settings.h"

namespace ZuzBugReport {
namespace {

// The toolkit's events as the crash-report SDK counts them.
constexpr int64_t kResignedActive = 1, kWillBecomeActive = 2, kFinishedLaunching = 3, kBecameActive = 4,
                  kWillResignActive = 5, kWillTerminate = 6;
constexpr uint64_t kBusy = 4, kWaiting = 32;

std::atomic<PreReportFunction> s_BugReportPreFunc = nullptr;

class NettleProcessor final : public nettle::NettleDelegate {
 public:
  static NettleProcessor& sharedInstance() {
    static NettleProcessor instance;
    return instance;
  }

  void startMonitor(bool lite) {
    using platform::system::SettingString;
    nettle::NettleConfig config;
    config.delegate = this;
    config.blockMonitorEnable = true;
    config.debugMode = false;
    const std::string id =
        lite ? SettingString("crash_app_id_lite", "00000000a1") : SettingString("crash_app_id", "00000000a2");
    nettle::Nettle::startWithAppId(id, &config);
    nettle::Nettle::updateAppVersion(BUNDLE_VERSION);
  }

  void setUin(const std::string& uin) { nettle::Nettle::setUserIdentifier(uin); }

  std::optional<std::string> attachmentForException(const nettle::NettleException& exception) override {
    return exception.name + '-' + exception.reason;
  }
};

// Forwards, on the main thread, what the SDK's stall monitor, life-cycle and page tracking need of the toolkit.
class ToolkitEvents final : public QObject {
 public:
  // While the application object is being made: only what a plain QCoreApplication offers.
  explicit ToolkitEvents(QCoreApplication* application) {
    application->installEventFilter(this);
    connect(application, &QCoreApplication::aboutToQuit, this,
            [] { nettle::Nettle::applicationLifecycleEvent(kWillTerminate); });
    // Once the event loop runs, the application object is whole and its dispatcher exists.
    QTimer::singleShot(0, this, [this, application] {
      nettle::Nettle::applicationLifecycleEvent(kFinishedLaunching);
      WatchDispatcher();
      if (auto* gui = qobject_cast<QGuiApplication*>(application)) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, &ToolkitEvents::StateChanged);
        StateChanged(gui->applicationState());
      }
    });
  }

 private:
  void WatchDispatcher() {
    // About to wait ends whatever event was in dispatch; the dispatcher's awake comes only after the next one began.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] {
        nettle::Nettle::mainLoopActivity(kWaiting);
        nettle::Nettle::eventDispatchEnded();
      });
    }
  }

  void StateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (active == active_) return;
    active_ = active;
    nettle::Nettle::applicationLifecycleEvent(active ? kWillBecomeActive : kWillResignActive);
    nettle::Nettle::applicationLifecycleEvent(active ? kBecameActive : kResignedActive);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (QThread::currentThread() != thread()) return false;
    nettle::Nettle::mainLoopActivity(kBusy);
    nettle::Nettle::eventDispatchBegan();
    if (event->type() == QEvent::Show && object->isWidgetType()) {
      const auto* widget = static_cast<QWidget*>(object);
      if (widget->isWindow()) {
        const QString title = widget->windowTitle();
        const std::string name = widget->metaObject()->className();
        nettle::Nettle::pageAppeared(title.isEmpty() ? name : name + " " + title.toStdString());
      }
    }
    return false;
  }

  bool active_ = false;
};

void AttachToApplication() {
  static ToolkitEvents* events = nullptr;
  // Lives as long as the process: the filter holds no resource that outlasts the application.
  if (!events && QCoreApplication::instance()) events = new ToolkitEvents(QCoreApplication::instance());
}

}  // namespace

int Init(const BugReportInitParams& params) {
  s_BugReportPreFunc = params.preReport;
  NettleProcessor::sharedInstance().startMonitor(params.isLite);
  if (QCoreApplication::instance()) {
    AttachToApplication();
  } else {
    // The SDK starts before the application object exists; its events are forwarded from then on.
    qAddPreRoutine(AttachToApplication);
  }
  return 0;
}

void SetBugReportUin(unsigned long long uin) { NettleProcessor::sharedInstance().setUin(std::to_string(uin)); }

int DoReport(const BugReportParams& /*params*/) {
  BaseLib::UIUtil::BaseShowToast("检测到进程卡死，进程即将关闭。");
  if (const PreReportFunction preReport = s_BugReportPreFunc) preReport();
  return 0;
}

}  // namespace ZuzBugReport
