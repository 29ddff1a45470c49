/*
 * Keeps the dashboard's panels and forwards changes from any thread to the main one. Each call
 * copies its arguments into a task, and after the task has run a visible window is brought up to
 * date. The window reads the same panel map by reference, so the map needs no lock as long as only
 * posted tasks touch it.
 */
#include "rtc/sdk/common/dashboard/dashboard_manager.h"

#include <QApplication>
#include <QPointer>

#include "platform/task/main_runner.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/common/dashboard/dashboard_window.h"

namespace mistra::dashboard {
namespace {

// Keeps the panels and the window, both on the main thread.
class DashboardManagerImplMac final : public DashboardManager {
 public:
  void ShowDashboard(bool show) override {
    runInMainThread([this, show] {
      MISTRA_LOG(kInfo, "showDashboard: {}", show);
      // Only the first request to show creates the window; hiding never does. Creation can fail,
      // hence the second check.
      if (show && !window_) createLayoutWindow();
      if (window_) window_->present(show);
    });
  }

  void AddDashboard(const std::string& id) override {
    runInMainThread([this, id] {
      MISTRA_LOG(kInfo, "addDashboard: {}", id);
      // Adding an id again resets its status and log. The empty id is refused because the window
      // uses it for "nothing chosen".
      if (!id.empty()) panels_[id] = {};
    });
  }

  void RemoveDashboard(const std::string& id) override {
    runInMainThread([this, id] {
      MISTRA_LOG(kInfo, "removeDashboard: {}", id);
      panels_.erase(id);
    });
  }

  void RemoveAllDashboard() override {
    runInMainThread([this] {
      MISTRA_LOG(kInfo, "removeAllDashboard");
      panels_.clear();
    });
  }

  void SetStatus(const std::string& id, const std::string& status) override {
    runInMainThread([this, id, status] {
      MISTRA_LOG(kInfo, "setStatus :{}, staus: {}", id, status);
      // Without the check, operator[] would bring back a panel that has already been removed.
      if (panels_.contains(id)) panels_[id].setStatus(status);
    });
  }

  void AppendLog(const std::string& id, const std::string& log) override {
    runInMainThread([this, id, log] {
      MISTRA_LOG(kInfo, "appendLog: {}, log: {}", id, log);
      if (panels_.contains(id)) panels_[id].setLog(log);
    });
  }

 private:
  // Always posted, so that a change from the main thread does not overtake those from others.
  void runInMainThread(platform::task::Task change) {
    platform::task::MainRunner()->Post([this, change = std::move(change)]() mutable {
      change();
      if (window_) window_->reloadAllSubviewsIfNeeded();
    });
  }

  void createLayoutWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      MISTRA_LOG(kWarning, "The dashboard cannot be shown in a program without windows.");
      return;
    }
    window_ = new VykCDashboardLayoutWindow(panels_);
    // The window has no parent to delete it. Once it is gone the QPointer becomes null, and later
    // tasks skip it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window_, &QObject::deleteLater);
  }

  VykCDashboardLayoutWindow::Panels panels_;
  QPointer<VykCDashboardLayoutWindow> window_;
};

}  // namespace

DashboardManager* DashboardManager::GetInstance() {
  static auto* const instance = new DashboardManagerImplMac;
  return instance;
}

}  // namespace mistra::dashboard
