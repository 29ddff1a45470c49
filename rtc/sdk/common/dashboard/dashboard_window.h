#pragma once

#include <QWidget>
#include <map>

#include "rtc/sdk/common/dashboard/dashboard_info.h"

class QListWidget;
class QPlainTextEdit;

// The list of panels beside the status and the log of the chosen one.
class VykCDashboardLayoutWindow : public QWidget {
 public:
  using Panels = std::map<std::string, VykCDashboardInfo>;

  // The panels must outlive the window.
  explicit VykCDashboardLayoutWindow(const Panels& panels);

  void present(bool visible);
  // Catches up with the panels, unless the window is hidden.
  void reloadAllSubviewsIfNeeded();

 private:
  void reloadList();
  void reloadTexts();

  const Panels& panels_;
  std::string current_id_;
  std::string shown_log_;
  QListWidget* const list_;
  QPlainTextEdit* const status_;
  QPlainTextEdit* const log_;
};
