#pragma once

#include <QTimer>
#include <deque>

#include "lite/application/Brisa/util/report/quality_controller.h"

// Queues one module's quality records and uploads them in batches. A child of the controller.
class CRualityReportForMoudle : public QObject {
 public:
  using Rule = CZuzQualityReportCoreController::Rule;

  CRualityReportForMoudle(CZuzQualityReportCoreController* controller, const Rule& rule);

  void AddReportData(int level, Json::Value record);

 private:
  struct Waiting {
    int level;
    Json::Value record;
  };

  void OnTimerForReport();
  void OnBatchReply(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  void ParseRspJsonObjectAndResetReport(const Json::Value& config);

  CZuzQualityReportCoreController* const controller_;
  Rule rule_;
  std::deque<Waiting> queue_;
  QTimer timer_{this};
};
