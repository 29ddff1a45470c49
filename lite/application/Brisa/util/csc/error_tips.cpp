#include "lite/application/Brisa/util/csc/error_tips.h"

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"
#include "platform/system/folders.h"

namespace Zuz::CSC {
namespace {

// The object under a name at the top of a document, or null.
Json::Value Section(const std::string& document, const char* name) {
  const auto root = platform::ParseJsonObject(document);
  if (!ZUZ_CHECK_AS(RequireCheck, root, "root.isObject()")) return {};
  const Json::Value& commonObj = platform::JsonMember(*root, name);
  ZUZ_REQUIRE(commonObj.isObject(), {});
  return commonObj;
}

std::optional<std::string> FindTip(const std::string& document, const QString& key) {
  return platform::JsonGet<std::string>(Section(document, "ErrorTips"), key.toStdString());
}

std::string ReadLocalTips() {
  const char* name = Core::IsAppForD12() ? "ConfigForD12/ErrorTipForD12.json" : "ConfigForZuz/ErrorTipForZuz.json";
  QFile file(QString::fromStdString(platform::system::ResourceFolder() / name));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

QString GetErrorTip(const QString& key) {
  std::string document;
  if (GetBuffer(CSCItem_ErrorTips, 0, document) && !document.empty()) {
    if (const auto tip = FindTip(document, key)) return QString::fromStdString(*tip);
    ZUZ_WARN("CSC::GetErrorTip {} 未定义", key);
  }
  return GetErrorTipFromLocalConfig(key);
}

QString GetErrorTipFromLocalConfig(const QString& key) {
  static std::string s_strValue;
  if (s_strValue.empty()) s_strValue = ReadLocalTips();
  if (!ZUZ_ASSERT(!s_strValue.empty())) return key;
  if (const auto tip = FindTip(s_strValue, key)) return QString::fromStdString(*tip);
  ZUZ_ERROR("LocalCSCConfig::GetErrorTip {} 未定义", key);
  return key;
}

bool IsTestEnvironment() {
  QString strValue;
  ZUZ_REQUIRE(Zuz::CSC::GetString(Zuz::CSC::CSCItem_Environment, 0, strValue) && !strValue.isEmpty(), false);
  return platform::JsonInt(Section(strValue.toStdString(), "environment"), "istestenv") != 0;
}

}  // namespace Zuz::CSC
