#pragma once

#include <string>

namespace mistra::dashboard {

// The debug overlay: a status text and a running log for each stream. Any thread.
class DashboardManager {
 public:
  // Never destroyed.
  static DashboardManager* GetInstance();
  virtual ~DashboardManager() = default;

  virtual void ShowDashboard(bool show) = 0;
  virtual void AddDashboard(const std::string& id) = 0;
  virtual void RemoveDashboard(const std::string& id) = 0;
  virtual void RemoveAllDashboard() = 0;
  virtual void SetStatus(const std::string& id, const std::string& status) = 0;
  virtual void AppendLog(const std::string& id, const std::string& log) = 0;
};

}  // namespace mistra::dashboard
