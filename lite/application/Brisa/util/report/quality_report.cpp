#include "lite/application/Brisa/util/report/quality_report.h"

#include <QDir>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/report/quality_controller.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Report::Quality {
namespace {

std::string ProjectName() {
  if (!Core::IsAppForZuz()) return Core::IsAppForD12Teacher() ? "WinD12Tea" : "WinD12Stu";
  const std::string platform = BaseLib::Base::IsCurPlatformType_Windows() ? "Win" : "Mac";
  return platform + (Core::IsAppSubTypeForLite() ? "TarnLite" : "Tarn");
}

// Some texts are raw replies, and the envelope must stay valid UTF-8.
std::string AsText(const std::string& bytes) { return QString::fromStdString(bytes).toStdString(); }

Json::Value RecordOf(const Sample& sample) {
  const Json::UInt64 now = Core::GetServerTimeInMillisecond();
  Json::Value record;
  record["module"] = sample.module >= QualityModule::MAX_VALUE
                         ? "unknown"
                         : CZuzQualityReportCoreController::getQualityModuleString(sample.module);
  record["cmd"] = sample.cmd;
  record["ret_code"] = sample.retCode;
  record["result_code"] = sample.resultCode;
  record["err_msg"] = AsText(sample.errMsg);
  record["param"] = sample.param;
  record["log_level"] = sample.level;
  record["message"] =
      sample.message + ";client_ip:" + Misc::GetLocalIp(true) + ";pc:" + QDir::home().dirName().toStdString();
  record["msg_timestamp"] = now;
  record["log_timestamp"] = now;
  record["sub_cmd"] = sample.subCmd;
  record["report_state"] = sample.state;
  record["cost_time"] = sample.costTime;
  record["trace_id"] = sample.traceId;
  record["service_ip"] = "0.0.0.0";
  record["seq"] = sample.seq;
  record["event_name"] = sample.eventName;
  record["reliable_seq"] = sample.reliableSeq;
  record["is_push"] = sample.isPush;
  record["local_cost_time"] = sample.localCostTime;
  record["protocol_type"] = sample.protocolType;
  record["project"] = ProjectName();
  return record;
}

}  // namespace

void AddNetWorkStatuSampleForClientWeb(const Sample& sample) {
  if (ZuzRuntime::Instance()->IsAppForVideoDirectorStudio()) return;
  auto* pCT = Core::FindGlobalController<IZuzQualityReportCoreController>();
  ZUZ_REQUIRE(pCT);
  pCT->DoReport(RecordOf(sample), sample.time, sample.level, sample.module);
}

void AddNetWorkStatuSample(Sample sample) {
  const bool page = sample.module == QualityModule::WebLoadV2;
  if (page || sample.module == QualityModule::CGI) {
    size_t cut = sample.cmd.find('?');
    if (cut == std::string::npos) cut = sample.cmd.find('#');
    if (cut != std::string::npos) {
      if (page) sample.param = sample.cmd.substr(cut);
      sample.cmd.resize(cut);
    }
  }
  AddNetWorkStatuSampleForClientWeb(sample);
}

void OnQualityEvent(QualityModule module, ReportTime time, ReportLevel level, ReportState state, const std::string& cmd,
                    int retCode, const std::string& errMsg, const QString& message) {
  AddNetWorkStatuSampleForClientWeb({.module = module,
                                     .time = time,
                                     .level = level,
                                     .state = state,
                                     .cmd = cmd,
                                     .retCode = retCode,
                                     .errMsg = errMsg,
                                     .message = message.toStdString()});
}

void AddReliablePushReport(const std::string& cmd, const std::string& message, const std::string&, bool, int costTime) {
  AddNetWorkStatuSample({.module = QualityModule::Push,
                         .level = kLevelFailure,
                         .state = kStateSuccess,
                         .cmd = cmd,
                         .costTime = costTime,
                         .message = message});
}

void AddPushReport(const std::string& cmd, const ZuzProtoParse::PushExtInfo& info) {
  const bool urgent = cmd == "0x210_0xb9" || cmd == "0x210_0xc1" || cmd == "0x210_0xbf";
  AddNetWorkStatuSampleForClientWeb({.module = QualityModule::Push,
                                     .time = urgent ? kReportAtOnce : kReportBatched,
                                     .state = kStateSuccess,
                                     .cmd = cmd,
                                     .traceId = info.traceId,
                                     .eventName = "win_push_arrived",
                                     .message = info.fromTiny ? "tiny" : "sso",
                                     .seq = static_cast<uint64_t>(info.seq),
                                     .reliableSeq = info.RoomSeq() + info.PersonalSeq(),
                                     .isPush = info.pushFlag,
                                     .protocolType = "webscoket"});
}

}  // namespace Zuz::Report::Quality
