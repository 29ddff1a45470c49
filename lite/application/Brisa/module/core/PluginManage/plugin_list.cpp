#include "lite/application/Brisa/module/core/PluginManage/plugin_list.h"

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace JsonReply = Zuz::JsonReply;

// The list writes numbers now as numbers and now as texts.
QString TextOrNumber(const Json::Value& entry, const char* key) {
  const auto number = platform::JsonGet<int64_t>(entry, key);
  return number ? QString::number(*number) : JsonReply::Text(entry, key);
}

bool IsOnePathComponent(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar::Null);
}

QString WithScheme(const QString& address) {
  QUrl url(address);
  if (!url.isValid() || !url.scheme().isEmpty()) return address;
  url.setScheme("https");
  return url.toString();
}

}  // namespace

QString ListedPlugin::RootFolder(const QString& name, bool shared) {
  return (shared ? BaseLib::Base::GetShareAppDataDir() : Zuz::Core::GetMyAppDataDir()) + name + '/';
}

std::optional<std::vector<ListedPlugin>> ParsePluginList(const QString& reply, bool forTeacher) {
  const Json::Value root = JsonReply::Parse(reply);
  const Json::Value& result = JsonReply::ResultOf(root);
  ZUZ_REQUIRE(JsonReply::Succeeded(root) && result.isObject(), std::nullopt);
  const Json::Value& entries = JsonReply::List(result, "plugins");
  ZUZ_CHECK(!entries.empty());

  std::vector<ListedPlugin> plugins;
  for (const Json::Value& entry : entries) {
    const QString name = JsonReply::Text(entry, "PluginName");
    if (!entry.isObject()) {
      ZUZ_INFO("Error: 必须指定一个json类型");
    } else if (!IsOnePathComponent(name)) {
      ZUZ_INFO("Error: 必须指定一个string类型的PluginName");
    } else {
      plugins.push_back(
          {.name = name,
           .url = WithScheme(JsonReply::Text(entry, "DownloadUrl")),
           .md5 = JsonReply::Text(entry, "MD5Expected"),
           .version = TextOrNumber(entry, "Version").toInt(),
           .autoDownload = TextOrNumber(entry, forTeacher ? "TeacherAutoDownload" : "StudentAutoDownload") == "1"});
    }
  }
  return plugins;
}
