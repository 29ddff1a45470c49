#include "lite/application/Brisa/util/report/module_reporter.h"

#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Controller = CZuzQualityReportCoreController;

constexpr char kLogTag[] = "RualityReport";
constexpr size_t kMaxWaiting = 501;

}  // namespace

CRualityReportForMoudle::CRualityReportForMoudle(Controller* controller, const Rule& rule)
    : QObject(controller), controller_(controller), rule_(rule) {
  connect(&timer_, &QTimer::timeout, this, &CRualityReportForMoudle::OnTimerForReport);
  timer_.start(std::chrono::seconds(rule_.intervalSeconds));
}

void CRualityReportForMoudle::AddReportData(int level, Json::Value record) {
  if (level > rule_.allowedLevel)
    return ZUZ_LOG(kLogTag, "lost for level too low: level:{}  allowlevel:{}", level, rule_.allowedLevel);
  if (queue_.size() >= kMaxWaiting) return ZUZ_LOG(kLogTag, "lost for too many wait");
  queue_.push_back({level, std::move(record)});
}

void CRualityReportForMoudle::OnTimerForReport() {
  if (Zuz::Core::IsExitingApp()) return timer_.stop();
  if (queue_.empty() || rule_.batchSize <= 0) return;

  Json::Value batch(Json::arrayValue);
  for (int taken = 0; taken < rule_.batchSize && !queue_.empty(); ++taken, queue_.pop_front()) {
    // The allowed level may have been lowered while the record waited.
    if (queue_.front().level <= rule_.allowedLevel) batch.append(std::move(queue_.front().record));
  }
  Zuz::Net::CallWebCGIPostVersion(controller_, Controller::GetReportUrl(), controller_->Envelope(std::move(batch)),
                                  std::bind_front(&CRualityReportForMoudle::OnBatchReply, this), false, false, false);
}

void CRualityReportForMoudle::OnBatchReply(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  if (error.errorCode != 0) return;
  const Json::Value rootbase = platform::ParseJson(reply.toStdString()).value_or({});
  ZUZ_REQUIRE(rootbase.isObject());
  if (rule_.module == Controller::NONE) return ParseRspJsonObjectAndResetReport(rootbase);
  for (const Json::Value& config : Controller::SubRules(rootbase)) ParseRspJsonObjectAndResetReport(config);
}

void CRualityReportForMoudle::ParseRspJsonObjectAndResetReport(const Json::Value& config) {
  const std::optional<Rule> rule = Controller::ParseJsonAndGetReportParam(config);
  if (!ZUZ_CHECK_AS(AssertCheck, rule, "0") || rule->module != rule_.module) return;
  if (rule->intervalSeconds != rule_.intervalSeconds) timer_.start(std::chrono::seconds(rule->intervalSeconds));
  rule_ = *rule;
}
