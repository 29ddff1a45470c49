#pragma once

#include <map>
#include <mutex>
#include <set>

#include "rtc/sdk/common/dashboard/dashboard_info.h"
#include "rtc/sdk/common/dashboard/dashboard_manager.h"
#include "rtc/sdk/common/dashboard/wavo_dashboard_log_manager.h"

namespace wavo {
struct WavoStats;
}

namespace mistra::wavo {

// Gives each user of a room a main panel, and an "aux" panel for a sub stream, for as long as there are streams to show
// in them. Lines for a panel that does not exist yet wait for it. Any thread.
class WavoDashboardManager final : public dashboard::WavoDashboardLogManager {
 public:
  using StreamType = ::wavo::StreamType;

  explicit WavoDashboardManager(dashboard::DashboardManager* view = dashboard::DashboardManager::GetInstance())
      : view_(view) {}

  void ShowDashboard(bool show) { view_->ShowDashboard(show); }
  void AddDashboard(const std::string& user_id, StreamType type);
  // kNone stands for all of the user's streams.
  void RemoveDashboard(const std::string& user_id, StreamType type);
  // Those of this room.
  void RemoveAllDashboard();
  void SetStatus(const ::wavo::WavoStats& stats);

  void AppendDashboardLog(const std::string& user_id, StreamType type, const std::string& text) override;
  std::string GetDashboardLocalUser() const override;

 private:
  struct DashboardUserInfo {
    std::set<StreamType> stream_types;
    std::set<std::string> dashboard_ids;
  };

  void RemovePanels(const DashboardUserInfo& user);

  dashboard::DashboardManager* const view_;
  std::mutex mutex_;
  std::map<std::string, DashboardUserInfo> users_;
  std::map<std::string, VykCDashboardInfo> pending_logs_;  // By panel, and bounded like a panel's log.
};

}  // namespace mistra::wavo
