#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/encoding.h"
#include "platform/base/json.h"

namespace Zuz::DataReport {
namespace {

const char* TablePlatformCode() {
  const bool windows = BaseLib::Base::IsCurPlatformType_Windows();
  if (Core::IsAppSubTypeForLite()) return windows ? "9" : "10";
  return windows ? "5" : "6";
}

}  // namespace

CReportToSpecifiedGravikTable& CReportToSpecifiedGravikTable::JsonStr(const std::string& json) {
  m_json = json;
  return *this;
}

void CReportToSpecifiedGravikTable::Submit(CCoreControllerBase* controller) const {
  ZUZ_REQUIRE(controller);
  ZUZ_CHECK(!m_action.isEmpty());
  ZUZ_CHECK(!m_page.isEmpty());
  ZUZ_CHECK(!m_module.isEmpty());

  Json::Value names;
  Json::Value values;
  const auto add = [&](const char* name, const QString& value) {
    names.append(name);
    values.append(value.toStdString());
  };
  add("action", m_action);
  add("page", m_page);
  add("module", m_module);
  add("uin", QString::number(Core::GetSelfTinyID()));
  add("visitor_id", Core::GetVisitorID());
  add("platform", TablePlatformCode());
  if (!m_position.isEmpty()) add("position", m_position);
  if (!m_json.empty()) add("json", QString::fromStdString(m_json));
  if (!m_courseId.isEmpty()) add("courseid", m_courseId);
  add("app_version", Core::Ver_GetBuildVerString());

  const QString url = zuzSprintfSafeFmt(
      "https://{}/cgi-bin/activity_platform/gravik/"
      "report?retype=2&table=dc03514&pr_ip=clientip&pr_t=reporttime&fields={}&datas={}",
      Hosts::TableReportHost(), platform::PercentEncode(platform::WriteJson(names)),
      platform::PercentEncode('[' + platform::WriteJson(values) + ']'));
  Net::CallWebCGI(controller, url,
                  [](const Net::NetErrorInfo& error, const QString&) { ZUZ_CHECK(error.errorCode == 0); });
}

}  // namespace Zuz::DataReport
