#include "lite/application/Brisa/util/report/report_support.h"

#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "platform/base/json.h"

namespace Zuz::Report {

QString JsonLine(const Json::Value& value) { return QString::fromStdString(platform::WriteJson(value) + '\n'); }

bool IsEnabledByServer(const char* key) {
  QString value;
  return !CSC::GetCommonPairValue(key, value) || value == "1";
}

const char* PlatformCode() { return BaseLib::Base::IsCurPlatformType_Windows() ? "4" : "6"; }

}  // namespace Zuz::Report
