#include "lite/application/Brisa/util/report/quality_controller.h"

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/report/module_reporter.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/report/report_support.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

namespace {

using namespace Zuz::Report::Quality;
using Rule = CZuzQualityReportCoreController::Rule;

constexpr std::string_view kModuleNames[] = {"NONE",      "APPLanuch",     "AppLogin",      "EnterRoom",  "SSO",
                                             "CGI",       "AppCrash",      "AppNoResponse", "VedioAudio", "Push",
                                             "WebLoadV2", "LiveBroadcast", "LogicReport",   "tinysdk",    "Practice",
                                             "Vote",      "Credit",        "SignIn",        "TinyEvent",  "MAX_VALUE"};
static_assert(std::size(kModuleNames) == QualityModule::MAX_VALUE + 1);

// Commands that are too frequent to report, or that are reported in another way.
constexpr std::string_view kUnreportedCommands[] = {"0x3ab",
                                                    "0x40f",
                                                    "0x3a0",
                                                    "0x415",
                                                    "0x410",
                                                    "QosCtlRequest",
                                                    "EnterExitHeartbeat",
                                                    "ReportLiveStream",
                                                    "NimboProxy.NimboGetVorlPrivilegeHandler",
                                                    "EnterRoomAuth",
                                                    "PushLiveClassRoomSignaling",
                                                    "0x6ff_0x52a",
                                                    "0x2000",
                                                    "AdminQueryUserHandupList",
                                                    "RedEnvelope",
                                                    "LiveHeartbeat"};

// Serves every module for which the server has given no rule.
constexpr Rule kFallbackRule{
    .module = QualityModule::NONE, .batchSize = 10, .intervalSeconds = 30, .allowedLevel = kLevelLowest};
constexpr int kMaxRetries = 2;
constexpr int kMaxBatchSize = 100;
constexpr int kMinIntervalSeconds = 2;
constexpr int kMaxIntervalSeconds = 300;

bool IsReportingOn() {
  if (BaseLib::Debug::IsDebugKeyExist_WithCache()) return false;
  static const bool enabled = Zuz::Report::IsEnabledByServer(Zuz::CSC::kStrKeyEnableQualityReport);
  return enabled && !Zuz::VykZuzProto::IsNoLogicModeForPressureTest();
}

bool IsExcluded(int module, const std::string& cmd) {
  return (module == QualityModule::SSO || module == QualityModule::TinyEvent) &&
         std::ranges::count(kUnreportedCommands, cmd) > 0;
}

QString ChooseReportUrl() {
  if (!Zuz::Core::IsAppForZuz())
    return "https://" + Zuz::Hosts::ReportHost() + "/data_report/fulllink_report/client_web";
  const QString host = Zuz::Core::GetTestEvnType() ? Zuz::Hosts::ReportTestHost() : Zuz::Hosts::ReportHost();
  return "https://" + host + "/data_report/fulllink_report/client_pc_tarn";
}

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CZuzQualityReportCoreController, IZuzQualityReportCoreController);

void CZuzQualityReportCoreController::DoReport(Json::Value record, int time, int level, int module) {
  if (!IsReportingOn() || IsExcluded(module, platform::JsonString(record, "cmd"))) return;
  record["tid"] = termId_;
  if (Zuz::Core::IsAppForD12()) {
    record["cid"] = courseId_;
    record["lesson_id"] = lessonId_;
  } else {
    record["user_type"] = userType_;
  }

  if (time == kReportBatched) {
    const auto own = reporters_.find(module);
    auto* reporter = own != reporters_.end() ? own->second : CreateOrSetReportForModuleObject(kFallbackRule);
    reporter->AddReportData(level, std::move(record));
  } else if (time == kReportAtOnce) {
    Json::Value records;
    records.append(std::move(record));
    PostAtOnce(Envelope(std::move(records)), 0);
  }
}

void CZuzQualityReportCoreController::SetUserTypeAndTermid(unsigned termId, int userType) {
  termId_ = termId;
  userType_ = userType;
}

void CZuzQualityReportCoreController::SetCourseInfo(unsigned courseId, unsigned lessonId) {
  courseId_ = courseId;
  lessonId_ = lessonId;
}

QString CZuzQualityReportCoreController::Envelope(Json::Value records) const {
  Json::Value envelope;
  AddFixedFieldToReportJsonData(envelope, Zuz::Core::IsAppForD12());
  envelope["user_type"] = userType_;
  envelope["list"] = std::move(records);
  return Zuz::Report::JsonLine(envelope);
}

std::string CZuzQualityReportCoreController::getQualityModuleString(int module) {
  return module >= NONE && module <= MAX_VALUE ? std::string(kModuleNames[module]) : std::string();
}

int CZuzQualityReportCoreController::ConvertStringToQualityModule(const std::string& name) {
  if (name.empty()) return NONE;
  const auto found = std::ranges::find(kModuleNames, name);
  return found == std::end(kModuleNames) ? -1 : found - std::begin(kModuleNames);
}

void CZuzQualityReportCoreController::AddFixedFieldToReportJsonData(Json::Value& envelope, bool d12) {
  using namespace Zuz::Core;
  if (d12) {
    envelope["app_id"] = IsAppForZuz() ? 1000471 : 1000470;
  } else if (IsAppForZuz()) {
    envelope["biz_id"] = IsAppSubTypeForLite() ? "TarnLite" : "Tarn";
  } else {
    envelope["biz_id"] = IsAppForD12Teacher() ? "D12Tea" : "D12Stu";
  }
  envelope["uin"] = std::to_string(GetSelfTinyID());
  envelope["os"] = Zuz::Misc::GetWinVersion().toStdString();
  envelope["env"] = GetTestEvnType() ? "test" : "prod";
  envelope["ver"] = Ver_GetBuildVerString().toStdString();
  envelope["platform"] = Zuz::Report::PlatformCode();
  envelope["model"] = "";
}

QString CZuzQualityReportCoreController::GetReportUrl() {
  static const QString url = ChooseReportUrl();
  return url;
}

std::optional<Rule> CZuzQualityReportCoreController::ParseJsonAndGetReportParam(const Json::Value& config) {
  const auto batchSize = platform::JsonGet<int>(config, "upload_num");
  const auto interval = platform::JsonGet<int>(config, "interval_time");
  const int module = ConvertStringToQualityModule(platform::JsonString(config, "module"));
  if (!batchSize || !interval || module < 0) return std::nullopt;

  const int level = platform::JsonInt(config, "log_level", kLevelNormal);
  return Rule{.module = module,
              .batchSize = std::clamp(*batchSize, 0, kMaxBatchSize),
              .intervalSeconds = std::clamp(*interval, kMinIntervalSeconds, kMaxIntervalSeconds),
              .allowedLevel = level >= kLevelFailure && level <= kLevelLowest ? level : kLevelNormal};
}

std::vector<Json::Value> CZuzQualityReportCoreController::SubRules(const Json::Value& reply) {
  std::vector<Json::Value> configs;
  const Json::Value& rules = platform::JsonMember(reply, "sub_rule");
  if (!rules.isArray()) return configs;
  for (const Json::Value& rule : rules) {
    const Json::Value& item = platform::JsonMember(rule, "item");
    if (ZUZ_CHECK_AS(AssertCheck, platform::JsonMember(item, "module").isString(), "0")) configs.push_back(item);
  }
  return configs;
}

void CZuzQualityReportCoreController::PostAtOnce(const QString& body, int retry) {
  const auto onReply = std::bind_front(&CZuzQualityReportCoreController::OnReportRsp, this, body, retry);
  Zuz::Net::CallWebCGIPostVersion(this, GetReportUrl(), body, onReply, false, false, false);
}

void CZuzQualityReportCoreController::OnReportRsp(const QString& body, int retry, const Zuz::Net::NetErrorInfo& error,
                                                  const QString& reply) {
  if (error.errorCode != 0) {
    if (retry < kMaxRetries) PostAtOnce(body, retry + 1);
    return;
  }
  const Json::Value rootbase = platform::ParseJson(reply.toStdString()).value_or({});
  ZUZ_REQUIRE(rootbase.isObject());
  handleRspModuleInfo(rootbase);
  for (const Json::Value& config : SubRules(rootbase)) handleRspModuleInfo(config);
}

void CZuzQualityReportCoreController::handleRspModuleInfo(const Json::Value& config) {
  if (const std::optional<Rule> rule = ParseJsonAndGetReportParam(config)) CreateOrSetReportForModuleObject(*rule);
}

CRualityReportForMoudle* CZuzQualityReportCoreController::CreateOrSetReportForModuleObject(const Rule& rule) {
  CRualityReportForMoudle*& reporter = reporters_[rule.module];
  if (!reporter) reporter = new CRualityReportForMoudle(this, rule);
  return reporter;
}
