#include "lite/framework/edubase/platform/system_events.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileOpenEvent>
#include <optional>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "platform/desktop/screen_saver.h"

namespace BaseLib::PlatformUtil {
namespace {

class SysNotifyWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SysNotifyWatcher(CZuzFunction<void(bool)> callback) : QObject(qApp), callback_(std::move(callback)) {
    // Desktops differ in the object's path, so any will do.
    QDBusConnection::sessionBus().connect({}, {}, "org.freedesktop.ScreenSaver", "ActiveChanged", this,
                                          SLOT(OnActiveChanged(bool)));
  }

 private slots:
  void OnActiveChanged(bool locked) {
    // Some desktops send the signal once for each of their paths.
    if (std::exchange(locked_, locked) == locked) return;
    // A copy, because the callback may end the watch.
    if (const auto callback = callback_; callback.IsCallable()) callback(locked);
    Debug::TraceToErrorCollectorRaw(ZUZ_LOG_INFO, locked ? "锁屏了～" : "屏幕解锁了～");
  }

 private:
  const CZuzFunction<void(bool)> callback_;
  std::optional<bool> locked_;
};

QPointer<SysNotifyWatcher> g_SysNotifyWatcher;
QString g_UrlSchemesCmd;

class FileOpenEventFilter : public QObject {
 public:
  explicit FileOpenEventFilter(CZuzFunction<void(QString)> callback) : QObject(qApp), callback_(std::move(callback)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FileOpen) return QObject::eventFilter(watched, event);
    const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
    if (url.isEmpty()) return false;
    g_UrlSchemesCmd = url.toString();
    ZUZ_INFO("UrlSchemesCmd: {}", MaskUrlSecrets(g_UrlSchemesCmd));
    if (callback_.IsCallable()) {
      ZUZ_INFO("----------  触发 callback");
      callback_(g_UrlSchemesCmd);
    }
    return false;
  }

 private:
  const CZuzFunction<void(QString)> callback_;
};

}  // namespace

void SetDeviceAwayMode(bool keepAwake) {
  static std::optional<platform::desktop::ScreenSaverSuspension> s_pm_assertion;
  if (!keepAwake) {
    s_pm_assertion.reset();
  } else if (!s_pm_assertion) {
    s_pm_assertion.emplace();
  }
}

void CreateSysNotifyWatcher(CZuzFunction<void(bool)> callback) {
  if (!g_SysNotifyWatcher) g_SysNotifyWatcher = new SysNotifyWatcher(std::move(callback));
}

void DestorySysNotifyWatcher() { delete g_SysNotifyWatcher; }

void InstallUrlSchemesListen(int, CZuzFunction<void(QString)> callback) {
  if (qApp) qApp->installEventFilter(new FileOpenEventFilter(std::move(callback)));
}

QString GetUrlSchemesCmd() { return g_UrlSchemesCmd; }

}  // namespace BaseLib::PlatformUtil

#include "system_events.moc"
